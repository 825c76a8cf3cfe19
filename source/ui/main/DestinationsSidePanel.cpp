// Destinations side panel: header, scroll box and lazily placed rows.
#include "source/ui/main/DestinationsSidePanel.h"

#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {
constexpr int kRowHeight = DestinationsPanelLogic::kRowHeight;
const char* const kRowProperty = "destinationRow";

const QString kPlainRowStyle = QStringLiteral(
    "QGroupBox { background: black; color: white; border: 1px solid #303030; margin-top: 8px; "
    "font-size: 7pt; }"
    "QGroupBox::title { subcontrol-origin: margin; left: 6px; color: white; }");
const QString kCurrentRowStyle = QStringLiteral(
    "QGroupBox { background: black; color: white; border: 2px outset yellow; margin-top: 8px; "
    "font-size: 7pt; }"
    "QGroupBox::title { subcontrol-origin: margin; left: 6px; color: white; }");
const QString kPlainLabelStyle =
    QStringLiteral("QLabel { background: black; color: white; font-size: 8pt; }");
const QString kCurrentLabelStyle =
    QStringLiteral("QLabel { background: black; color: yellow; font-size: 12pt; }");
}  // namespace

DestinationsSidePanel::DestinationsSidePanel(const MainViewSource& source, QWidget* parent)
    : QFrame(parent), source_(source), logic_(source) {
    setObjectName("DestinationsPanel");
    setFixedWidth(228);
    setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    header_ = new QLabel("No Radio Port Selected", this);
    header_->setObjectName("DestinationsHeader");
    header_->setAlignment(Qt::AlignCenter);
    header_->setWordWrap(true);
    header_->installEventFilter(this);
    layout->addWidget(header_);

    scroll_box_ = new QScrollArea(this);
    scroll_box_->setObjectName("DestinationsScrollBox");
    scroll_box_->setWidgetResizable(false);
    scroll_box_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_box_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    rows_widget_ = new QWidget;
    rows_widget_->setObjectName("DestinationRows");
    rows_widget_->setStyleSheet("#DestinationRows { background: #202020; }");
    rows_widget_->installEventFilter(this);
    scroll_box_->setWidget(rows_widget_);
    layout->addWidget(scroll_box_, 1);
    scroll_box_->hide();

    const int width = 228 - 4 - 30;
    rows_widget_->resize(width + 10, 0);
    rows_.reserve(kMaxDestinations);
    for (int r = 0; r < kMaxDestinations; ++r) {
        auto* box = new QGroupBox(rows_widget_);
        box->setStyleSheet(kPlainRowStyle);
        box->setGeometry(5, r * kRowHeight, width, kRowHeight);
        box->setProperty(kRowProperty, r);
        box->installEventFilter(this);
        auto* label = new QLabel(box);
        label->setAlignment(Qt::AlignCenter);
        label->setStyleSheet(kPlainLabelStyle);
        label->setGeometry(6, 18, width - 12, kRowHeight - 26);
        label->setProperty(kRowProperty, r);
        label->installEventFilter(this);
        box->hide();
        rows_.push_back({box, label});
    }
}

void DestinationsSidePanel::UpdateSelection(int console_port) {
    if (!logic_.UpdateSelection(console_port)) {
        return;
    }
    const int q = logic_.SelectedRadio() - 1;
    if (q >= 0) {
        UpdatePanel(q);
        ScrollToCurrent(q);
    } else {
        UpdatePanel(logic_.SelectedPort() - 1);
    }
}

int DestinationsSidePanel::VisibleRows() const {
    return scroll_box_->viewport()->height() / kRowHeight;
}

void DestinationsSidePanel::UpdatePanel(int port0) {
    const bool selected = logic_.SelectedRadio() != 0;
    const bool controllable = selected && logic_.Controllable(port0);
    scroll_box_->setVisible(controllable);
    header_->setText(QString::fromStdString(logic_.HeaderText(port0)));
    if (controllable) {
        const int n = static_cast<int>(logic_.List(port0).size());
        rows_widget_->resize(rows_widget_->width(), n * kRowHeight);
        const int first = scroll_box_->verticalScrollBar()->value() / kRowHeight;
        RenderRows(port0, {first, std::min(first + VisibleRows() + 1, n - 1)});
    }
    emit sendPageVisibilityChanged(logic_.SendPageVisible());
}

void DestinationsSidePanel::ScrollToCurrent(int port0) {
    if (!logic_.Controllable(port0)) {
        return;
    }
    const auto rows = logic_.RowsAroundCurrent(port0, VisibleRows());
    if (!rows) {
        return;
    }
    RenderRows(port0, *rows);
    scroll_box_->verticalScrollBar()->setValue(rows->first * kRowHeight);
    UpdatePanel(port0);
}

void DestinationsSidePanel::RenderRows(int port0, RowRange range) {
    QScrollBar* bar = scroll_box_->verticalScrollBar();
    const int saved = bar->value();
    bar->setValue(0);
    const auto& list = logic_.List(port0);
    const int n = static_cast<int>(list.size());
    const int current = source_.CurrentDestination(port0);
    const int width = rows_widget_->width() - 10;
    for (int r = std::max(0, range.first); r <= range.last && r < n; ++r) {
        const int d = list[r];
        Row& row = rows_[r];
        const bool is_current = d == current;
        row.box->setTitle(QString::fromStdString(DestinationsPanelLogic::BoxCaption(d)));
        row.label->setText(QString::fromStdString(source_.DestinationDescription(d)));
        row.box->setStyleSheet(is_current ? kCurrentRowStyle : kPlainRowStyle);
        row.label->setStyleSheet(is_current ? kCurrentLabelStyle : kPlainLabelStyle);
        row.box->setGeometry(5, r * kRowHeight, width, kRowHeight);
        row.box->setVisible(true);
    }
    for (int r = n; r < kMaxDestinations; ++r) {
        if (!rows_[r].box->isHidden()) {
            rows_[r].box->hide();
        }
    }
    bar->setValue(saved);
}

void DestinationsSidePanel::FollowScroll() {
    QScrollBar* bar = scroll_box_->verticalScrollBar();
    if (bar->value() == last_scroll_position_ && bar->maximum() == last_scroll_range_) {
        return;
    }
    last_scroll_position_ = bar->value();
    last_scroll_range_ = bar->maximum();
    const int port0 = logic_.SelectedPort() - 1;
    if (!scroll_box_->isVisible() || port0 < 0) {
        return;
    }
    RenderRows(port0, logic_.RowsAtScroll(port0, bar->value(), VisibleRows()));
}

QString DestinationsSidePanel::HeaderText() const {
    return header_->text();
}

bool DestinationsSidePanel::ScrollBoxVisible() const {
    return !scroll_box_->isHidden();
}

bool DestinationsSidePanel::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::MouseButtonRelease) {
        return QFrame::eventFilter(watched, event);
    }
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (watched == header_) {
        if (ScrollBoxVisible()) {
            emit headerClicked();
        }
        return true;
    }
    if (watched == rows_widget_) {
        if (mouse->button() == Qt::RightButton) {
            emit emptyScrollBoxRightReleased();
        }
        return true;
    }
    const QVariant row = watched->property(kRowProperty);
    if (row.isValid()) {
        emit rowClicked(row.toInt(), mouse->button());
        return true;
    }
    return QFrame::eventFilter(watched, event);
}
