// Button of the button panel with its drag and drop rules.
#include "source/ui/main/PatchButton.h"

#include <QDrag>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <utility>

#include "source/ui/main/ImageLists.h"

namespace {
// The drag payload is the kind's integer value and the index, separated by one space; for example,
// kind value K and index 3 give "K 3".
QByteArray Encode(port_groups::NodeKind kind, int index) {
    return QByteArray::number(static_cast<int>(kind)) + ' ' + QByteArray::number(index);
}
// Decoding succeeds only with exactly two space-separated parts whose first is the Port or Group
// kind value; on failure the outputs are left unwritten. The index is not range-checked, and a
// non-numeric index reads as 0 through toInt.
bool Decode(const QMimeData* data, port_groups::NodeKind* kind, int* index) {
    const QList<QByteArray> parts = data->data(PatchButton::MimeType()).split(' ');
    if (parts.size() != 2) {
        return false;
    }
    const int k = parts[0].toInt();
    if (k != static_cast<int>(port_groups::NodeKind::Port) &&
        k != static_cast<int>(port_groups::NodeKind::Group)) {
        return false;
    }
    *kind = static_cast<port_groups::NodeKind>(k);
    *index = parts[1].toInt();
    return true;
}
}  // namespace

PatchButton::PatchButton(Role role, int index, QWidget* parent)
    : QToolButton(parent), role_(role), index_(index) {
    // Timeout buttons are small icon-only buttons showing the time-out image; every other role
    // shows text beside a 40-pixel icon.
    setToolButtonStyle(role == Role::Timeout ? Qt::ToolButtonIconOnly
                                             : Qt::ToolButtonTextBesideIcon);
    setIconSize(role == Role::Timeout ? QSize(18, 18) : QSize(40, 40));
    setAutoRaise(false);
    // Only Group and AvailResources buttons accept drops, while only Port and Group buttons start
    // drags, so a Group button is both a source and a target.
    setAcceptDrops(role == Role::Group || role == Role::AvailResources);
    if (role == Role::Timeout) {
        setIcon(image_lists::TimeoutImage());
    }
}

const char* PatchButton::MimeType() {
    return "application/x-zoratovix-patch-button";
}

void PatchButton::SetImageIndex(int image_index) {
    // Repeated indices skip the setIcon call. The Port role uses the port image list, and every
    // other role uses the group list.
    if (image_index == image_index_) {
        return;
    }
    image_index_ = image_index;
    setIcon(role_ == Role::Port ? image_lists::PortButtonImage(image_index)
                                : image_lists::GroupButtonImage(image_index));
}

void PatchButton::SetBackground(const QColor& colour) {
    // An equal colour skips reapplying the style sheet, and an invalid colour clears it back to
    // the default look.
    if (colour == background_) {
        return;
    }
    background_ = colour;
    setStyleSheet(colour.isValid()
                      ? QStringLiteral("QToolButton { background-color: %1; border: 1px solid "
                                       "#404040; border-radius: 3px; }")
                            .arg(colour.name())
                      : QString());
}

void PatchButton::mousePressEvent(QMouseEvent* event) {
    // Each press clears the drag flag, but only a left press records the start point and arms a
    // drag.
    dragged_ = false;
    if (event->button() == Qt::LeftButton) {
        press_position_ = event->position().toPoint();
        left_down_ = true;
    }
    // Read afresh for every click, so a Ctrl-drag leaves nothing behind for the next one.
    ctrl_at_press_ = (event->modifiers() & Qt::ControlModifier) != 0;
    QToolButton::mousePressEvent(event);
}

void PatchButton::mouseMoveEvent(QMouseEvent* event) {
    // A drag starts once the pointer moves more than 6 pixels on either axis from the left-press
    // point while the left button is held. For example, a move of (7, 2) starts one and (5, 5)
    // does not.
    const QPoint d = event->position().toPoint() - press_position_;
    const bool draggable = role_ == Role::Port || role_ == Role::Group;
    if (draggable && left_down_ && (event->buttons() & Qt::LeftButton) &&
        (std::abs(d.x()) > 6 || std::abs(d.y()) > 6)) {
        // Disarming first stops later move events from starting a second drag. dragged_ marks the
        // coming release as not a click, and setDown(false) clears the pressed look before the
        // drag takes over.
        left_down_ = false;
        dragged_ = true;
        setDown(false);
        auto* data = new QMimeData;
        data->setData(MimeType(), Encode(role_ == Role::Port ? port_groups::NodeKind::Port
                                                             : port_groups::NodeKind::Group,
                                         index_));
        auto* drag = new QDrag(this);
        drag->setMimeData(data);
        drag->setPixmap(icon().pixmap(32, 32));
        // exec blocks until the drop ends. The QDrag is parented to this button, and this move
        // event is not passed on to QToolButton.
        drag->exec(Qt::MoveAction);
        return;
    }
    QToolButton::mouseMoveEvent(event);
}

void PatchButton::mouseReleaseEvent(QMouseEvent* event) {
    left_down_ = false;
    QToolButton::mouseReleaseEvent(event);
    // A release that ends a drag is not a click.
    if (std::exchange(dragged_, false)) {
        return;
    }
    // The signal carries the released mouse button and whether Ctrl was held at press time, not at
    // release.
    emit released(event->button(), ctrl_at_press_);
}

void PatchButton::dragEnterEvent(QDragEnterEvent* event) {
    port_groups::NodeKind kind;
    int index;
    // A drag is accepted on entry only when its payload parses as a Port or Group, so data of
    // other kinds is refused before any drop.
    if (event->mimeData()->hasFormat(MimeType()) && Decode(event->mimeData(), &kind, &index)) {
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
}

void PatchButton::dropEvent(QDropEvent* event) {
    port_groups::NodeKind kind;
    int index;
    // The payload is decoded again on drop, and the kind and index go out through dropped without
    // any check on the index.
    if (!Decode(event->mimeData(), &kind, &index)) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    emit dropped(kind, index);
}
