// The image lists are drawn with QPainter: a radio for ports, linked circles for groups, a
// gateway box for the root, colour coded for receive (green), transmit (red) and both (orange).
#include "source/ui/main/ImageLists.h"

#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <array>

#include "source/ui/main/PortGroupLogic.h"

namespace image_lists {
namespace {

// One palette for every picture: kReceive, kTransmit and kBoth also colour the wave arcs and the
// disabled-group cross, so a change here changes tree nodes and buttons together.
const QColor kIdle(120, 130, 140);
const QColor kReceive(30, 170, 60);
const QColor kTransmit(215, 40, 40);
const QColor kBoth(240, 140, 20);
const QColor kConsole(40, 110, 220);
const QColor kDisabled(175, 175, 175);

// Each picture starts from a fully transparent square, so only the painted shapes show over the
// tree or button background.
QPixmap Canvas(int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

// A hand-held radio with an antenna; receive and transmit draw waves on either side.
QIcon Radio(QColor body, bool waves_in, bool waves_out, int size = 32) {
    QPixmap pixmap = Canvas(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // Shapes are laid out on a 32-unit grid and scaled to the requested size: at 40 pixels each
    // unit becomes 1.25 pixels, so button copies keep the tree's proportions.
    p.scale(size / 32.0, size / 32.0);
    p.setPen(QPen(Qt::black, 1.2));
    p.setBrush(body);
    p.drawRoundedRect(QRectF(11, 11, 10, 18), 2, 2);
    p.drawLine(QPointF(18, 11), QPointF(18, 3));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(13, 14, 6, 4));
    p.setBrush(Qt::NoBrush);
    if (waves_in) {
        p.setPen(QPen(kReceive, 2));
        // Qt takes arc angles in sixteenths of a degree: these arcs start at 100 degrees and sweep
        // 160, bending round the left of the body; the transmit arcs start at -80 and mirror them
        // on the right.
        p.drawArc(QRectF(2, 8, 10, 12), 100 * 16, 160 * 16);
        p.drawArc(QRectF(5, 11, 6, 6), 100 * 16, 160 * 16);
    }
    if (waves_out) {
        p.setPen(QPen(kTransmit, 2));
        p.drawArc(QRectF(20, 8, 10, 12), -80 * 16, 160 * 16);
        p.drawArc(QRectF(21, 11, 6, 6), -80 * 16, 160 * 16);
    }
    return QIcon(pixmap);
}

// Three linked circles; a cross when the group is disabled.
QIcon Group(QColor colour, bool crossed, int size = 32) {
    QPixmap pixmap = Canvas(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 32.0, size / 32.0);
    p.setPen(QPen(Qt::black, 1.2));
    p.drawLine(QPointF(9, 22), QPointF(16, 9));
    p.drawLine(QPointF(16, 9), QPointF(23, 22));
    p.drawLine(QPointF(9, 22), QPointF(23, 22));
    p.setBrush(colour);
    // The circles are drawn after the three connecting lines, so their filled bodies cover the
    // line ends.
    for (QPointF c : {QPointF(16, 9), QPointF(9, 22), QPointF(23, 22)}) {
        p.drawEllipse(c, 5, 5);
    }
    if (crossed) {
        p.setPen(QPen(kTransmit, 2.5));
        p.drawLine(QPointF(4, 4), QPointF(28, 28));
    }
    return QIcon(pixmap);
}

QIcon Gateway() {
    // Unlike the other drawings this one takes no size and is not scaled: it is always 32 pixels,
    // also where it appears among the 40-pixel group buttons.
    QPixmap pixmap = Canvas(32);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1.2));
    p.setBrush(QColor(60, 60, 70));
    p.drawRoundedRect(QRectF(3, 10, 26, 14), 2, 2);
    p.setPen(Qt::NoPen);
    // Six lights alternate yellow (even i) and green (odd i), 3.6 units apart from x = 7, so the
    // last sits at x = 25.
    for (int i = 0; i < 6; ++i) {
        p.setBrush(i % 2 ? kReceive : QColor(250, 210, 40));
        p.drawEllipse(QPointF(7 + i * 3.6, 17), 1.3, 1.3);
    }
    p.setPen(QPen(Qt::black, 1.2));
    p.drawLine(QPointF(24, 10), QPointF(26, 3));
    return QIcon(pixmap);
}

// A headset for the console's own port.
QIcon Console(int size = 32) {
    QPixmap pixmap = Canvas(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 32.0, size / 32.0);
    p.setPen(QPen(kConsole, 3));
    p.drawArc(QRectF(6, 5, 20, 20), 0, 180 * 16);
    p.setPen(QPen(Qt::black, 1.2));
    p.setBrush(kConsole);
    p.drawRoundedRect(QRectF(4, 14, 6, 10), 2, 2);
    p.drawRoundedRect(QRectF(22, 14, 6, 10), 2, 2);
    p.setPen(QPen(kConsole, 2));
    p.drawLine(QPointF(25, 24), QPointF(18, 28));
    return QIcon(pixmap);
}

QIcon Hourglass() {
    QPixmap pixmap = Canvas(20);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1.2));
    p.setBrush(QColor(250, 200, 40));
    // The outline crosses itself at (10, 10), giving the two filled triangles of the glass; the
    // canvas is 20 pixels, not 32.
    QPainterPath path;
    path.moveTo(4, 2);
    path.lineTo(16, 2);
    path.lineTo(10, 10);
    path.lineTo(16, 18);
    path.lineTo(4, 18);
    path.lineTo(10, 10);
    path.closeSubpath();
    p.drawPath(path);
    return QIcon(pixmap);
}

}  // namespace

const QIcon& TreeImage(int index) {
    using namespace port_groups;
    // Built once on the first call and kept for the program's life, so the returned reference
    // stays valid; the position in the initialiser list is the image index.
    static const std::array<QIcon, kTreeImageCount> images = {
        Gateway(),                      // root
        Group(kReceive, false),         // group enabled
        Group(kTransmit, false),        // group with a transmitting member
        Radio(kIdle, false, false),     // port idle
        Radio(kReceive, true, false),   // receiving
        Radio(kTransmit, false, true),  // transmitting
        Console(),                      // console port
        Group(kDisabled, true),         // group disabled
        Radio(kBoth, true, true),       // receiving and transmitting
    };
    // The modulo keeps any index inside the array: with nine images, index 10 gives image 1. A
    // negative index becomes a huge unsigned value first and also lands on some valid image.
    return images[static_cast<std::size_t>(index) % images.size()];
}

const QIcon& PortButtonImage(int index) {
    // Six 40-pixel port pictures; indices 0 and 4 both show the idle radio and index 3 is the
    // console headset.
    static const std::array<QIcon, port_groups::kPortButtonImageCount> images = {
        Radio(kIdle, false, false, 40),    Radio(kReceive, true, false, 40),
        Radio(kTransmit, false, true, 40), Console(40),
        Radio(kIdle, false, false, 40),    Radio(kBoth, true, true, 40),
    };
    return images[static_cast<std::size_t>(index) % images.size()];
}

const QIcon& GroupButtonImage(int index) {
    static const std::array<QIcon, port_groups::kGroupButtonImageCount> images = {
        Group(kIdle, false, 40), Group(kReceive, false, 40), Gateway(), Group(kDisabled, true, 40)};
    return images[static_cast<std::size_t>(index) % images.size()];
}

const QIcon& TimeoutImage() {
    // Drawn on the first call only; later calls return the same icon.
    static const QIcon image = Hourglass();
    return image;
}

}  // namespace image_lists
