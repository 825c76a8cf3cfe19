// Destinations side panel: header, scroll box and lazily placed rows.
#include "source/ui/main/DestinationsSidePanel.h"

#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

#include "source/ui/common/GatewayText.h"

namespace {
// Shared with the logic so scroll positions and row numbers agree.
constexpr int kRowHeight = DestinationsPanelLogic::kRowHeight;
// Row width derives from the fixed panel width 228 set in the constructor.
constexpr int kRowWidth = 228 - 4 - 30;
// Dynamic property holding the row's list position on each box and label; eventFilter reads it
// back to tell which row was clicked.
const char* const kRowProperty = "destinationRow";
// Matched by the [current="true"] selectors of kRowsStyle.
const char* const kCurrentProperty = "current";

// One sheet for all rows: parsing a sheet per box costs more than building the box.
const QString kRowsStyle = QStringLiteral(
    "#DestinationRows { background: #202020; }"
    "QGroupBox { background: black; color: white; border: 1px solid #303030; margin-top: 8px; "
    "font-size: 7pt; }"
    "QGroupBox[current=\"true\"] { border: 2px outset yellow; }"
    "QGroupBox::title { subcontrol-origin: margin; left: 6px; color: white; }"
    "QLabel { background: black; color: white; font-size: 8pt; }"
    "QLabel[current=\"true\"] { color: yellow; font-size: 12pt; }");

// The sheet's rules are matched when a widget is polished; a new box is polished when first shown.
void Repolish(QWidget* widget) {
    // A widget not yet polished picks up the property when first polished, so nothing is needed
    // now.
    if (!widget->testAttribute(Qt::WA_WState_Polished)) {
        return;
    }
    // Unpolish then polish makes the style sheet re-evaluate its selectors against the new
    // property value.
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
    widget->update();
}
}  // namespace

DestinationsSidePanel::DestinationsSidePanel(const MainViewSource& source, QWidget* parent)
    : QFrame(parent), source_(source), logic_(source) {
    setObjectName("DestinationsPanel");
    setFixedWidth(228);
    setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    // The same text HeaderText gives when no radio is selected.
    header_ = new QLabel("No Radio Port Selected", this);
    header_->setObjectName("DestinationsHeader");
    header_->setTextFormat(Qt::PlainText);
    header_->setAlignment(Qt::AlignCenter);
    header_->setWordWrap(true);
    // Header mouse releases go to eventFilter as header clicks.
    header_->installEventFilter(this);
    layout->addWidget(header_);

    scroll_box_ = new QScrollArea(this);
    scroll_box_->setObjectName("DestinationsScrollBox");
    // Not resizable: UpdatePanel sets the rows widget's height to list length times kRowHeight,
    // which gives the scroll range.
    scroll_box_->setWidgetResizable(false);
    scroll_box_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_box_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Created without a parent; setWidget hands it to the scroll area.
    rows_widget_ = new QWidget;
    rows_widget_->setObjectName("DestinationRows");
    rows_widget_->setStyleSheet(kRowsStyle);
    // Releases on the rows widget's empty area reach eventFilter.
    rows_widget_->installEventFilter(this);
    rows_widget_->resize(kRowWidth + 10, 0);
    scroll_box_->setWidget(rows_widget_);
    layout->addWidget(scroll_box_, 1);
    // Hidden until a controllable port is selected.
    scroll_box_->hide();
}

void DestinationsSidePanel::UpdateSelection(int console_port) {
    // Nothing is redrawn when the console group did not change.
    if (!logic_.UpdateSelection(console_port)) {
        return;
    }
    const int q = logic_.SelectedRadio() - 1;
    if (q >= 0) {
        UpdatePanel(q);
        ScrollToCurrent(q);
    } else {
        // With no radio selected, UpdatePanel hides the scroll box and shows the no-selection
        // header for the clicked port.
        UpdatePanel(logic_.SelectedPort() - 1);
    }
}

int DestinationsSidePanel::VisibleRows() const {
    // Whole rows only: a viewport 260 pixels high holds 3.
    return scroll_box_->viewport()->height() / kRowHeight;
}

void DestinationsSidePanel::UpdatePanel(int port_index) {
    const bool selected = logic_.SelectedRadio() != 0;
    // With no radio selected the scroll box hides whatever the port.
    const bool controllable = selected && logic_.Controllable(port_index);
    scroll_box_->setVisible(controllable);
    header_->setText(FromGatewayText(logic_.HeaderText(port_index)));
    if (controllable) {
        const int n = static_cast<int>(logic_.List(port_index).size());
        // The height sets the scroll range, so the scroll bar matches the list length.
        rows_widget_->resize(rows_widget_->width(), n * kRowHeight);
        const int first = scroll_box_->verticalScrollBar()->value() / kRowHeight;
        // min with n - 1 keeps the range inside the list; an empty list gives last -1 and no rows.
        RenderRows(port_index, {first, std::min(first + VisibleRows() + 1, n - 1)});
    }
    // Emitted on every update, changed or not.
    emit sendPageVisibilityChanged(logic_.SendPageVisible());
}

void DestinationsSidePanel::ScrollToCurrent(int port_index) {
    if (!logic_.Controllable(port_index)) {
        return;
    }
    const auto rows = logic_.RowsAroundCurrent(port_index, VisibleRows());
    if (!rows) {
        return;
    }
    // Puts the range's first row at the top of the view before the rows are rendered for it.
    scroll_box_->verticalScrollBar()->setValue(rows->first * kRowHeight);
    RenderRows(port_index, *rows);
    // UpdatePanel then renders again from the new scroll value and refreshes header and signal.
    UpdatePanel(port_index);
}

// Rows of the range within a screen of the view get a box; boxes further away, or showing
// another port's rows, are freed for the next rows scrolled to.
void DestinationsSidePanel::RenderRows(int port_index, RowRange range) {
    const auto& list = logic_.List(port_index);
    const int n = static_cast<int>(list.size());
    // Example: visible rows 3 and top row 10 give screen 5 and keep rows 5 to 20; boxes outside
    // that are freed.
    const int top = scroll_box_->verticalScrollBar()->value() / kRowHeight;
    const int screen = VisibleRows() + 2;
    const int keep_first = std::max(0, top - screen);
    const int keep_last = std::min(n - 1, top + 2 * screen);
    // rows_port_ remembers whose rows the boxes show, so a port change frees every box.
    const bool same_port = port_index == rows_port_;
    rows_port_ = port_index;
    for (Row& row : rows_) {
        if (row.row >= 0 && (!same_port || row.row < keep_first || row.row > keep_last)) {
            Release(row);
        }
    }
    const int current = source_.CurrentDestination(port_index);
    // Boxes are filled only inside the keep window, so rows requested outside it stay without a
    // box.
    const int last = std::min(range.last, keep_last);
    for (int r = std::max(range.first, keep_first); r <= last; ++r) {
        // r lies within 0..n-1 because keep_first is at least 0 and keep_last at most n - 1.
        const int d = list[r];
        Row& row = BoxForRow(r);
        row.box->setTitle(FromGatewayText(DestinationsPanelLogic::BoxCaption(d)));
        row.label->setText(FromGatewayText(source_.DestinationDescription(d)));
        // SetCurrent repolishes only when the flag changes.
        SetCurrent(row, d == current);
        row.box->setVisible(true);
    }
}

const DestinationsSidePanel::Row* DestinationsSidePanel::Find(int row) const {
    for (const Row& r : rows_) {
        if (r.row == row) {
            return &r;
        }
    }
    return nullptr;
}

// Returns the box already showing the row, else the first free one, else a new one; boxes are
// never deleted, only released and reused.
DestinationsSidePanel::Row& DestinationsSidePanel::BoxForRow(int row) {
    Row* free = nullptr;
    for (Row& r : rows_) {
        if (r.row == row) {
            return r;
        }
        if (r.row < 0 && free == nullptr) {
            free = &r;
        }
    }
    if (free == nullptr) {
        Row made;
        // Owned by the rows widget, which the scroll area owns.
        made.box = new QGroupBox(rows_widget_);
        // Box and label both report releases, since a click can land on either.
        made.box->installEventFilter(this);
        // Kept hidden until RenderRows has filled it and shows it.
        made.box->hide();
        made.label = new QLabel(made.box);
        made.label->setTextFormat(Qt::PlainText);  // a description is never markup
        made.label->setAlignment(Qt::AlignCenter);
        // Leaves room at the top for the group box title.
        made.label->setGeometry(6, 18, kRowWidth - 12, kRowHeight - 26);
        made.label->installEventFilter(this);
        rows_.push_back(made);
        free = &rows_.back();
    }
    free->row = row;
    // Set on both box and label so eventFilter finds the row whichever was clicked.
    free->box->setProperty(kRowProperty, row);
    free->label->setProperty(kRowProperty, row);
    // Example: row 4 is placed at y 300.
    free->box->setGeometry(5, row * kRowHeight, kRowWidth, kRowHeight);
    return *free;
}

// The box is kept for reuse; its current flag stays, so SetCurrent can skip an unneeded repolish
// later.
void DestinationsSidePanel::Release(Row& row) {
    row.row = -1;
    row.box->hide();
}

// Comparing with the cached flag avoids repolishing, which re-evaluates the style sheet.
void DestinationsSidePanel::SetCurrent(Row& row, bool current) {
    if (row.current == current) {
        return;
    }
    row.current = current;
    row.box->setProperty(kCurrentProperty, current);
    row.label->setProperty(kCurrentProperty, current);
    Repolish(row.box);
    Repolish(row.label);
}

QGroupBox* DestinationsSidePanel::RowBox(int row) const {
    const Row* r = Find(row);
    return r != nullptr ? r->box : nullptr;
}

QLabel* DestinationsSidePanel::RowLabel(int row) const {
    const Row* r = Find(row);
    return r != nullptr ? r->label : nullptr;
}

bool DestinationsSidePanel::RowShown(int row) const {
    const Row* r = Find(row);
    // isHidden reports the box's own flag, so a row counts as shown even while the panel is not on
    // screen.
    return r != nullptr && !r->box->isHidden();
}

void DestinationsSidePanel::FollowScroll() {
    QScrollBar* bar = scroll_box_->verticalScrollBar();
    // Nothing is rendered unless the scroll position or the range changed; a range change alone,
    // after a resize, renders again.
    if (bar->value() == last_scroll_position_ && bar->maximum() == last_scroll_range_) {
        return;
    }
    // The position is recorded before the visibility check, so a hidden panel does not render
    // later for a scroll it already saw.
    last_scroll_position_ = bar->value();
    last_scroll_range_ = bar->maximum();
    // Uses the clicked port, not the selected radio.
    const int port_index = logic_.SelectedPort() - 1;
    if (!scroll_box_->isVisible() || port_index < 0) {
        return;
    }
    RenderRows(port_index, logic_.RowsAtScroll(port_index, bar->value(), VisibleRows()));
}

QString DestinationsSidePanel::HeaderText() const {
    return header_->text();
}

bool DestinationsSidePanel::ScrollBoxVisible() const {
    // isHidden gives the scroll box's own flag, independent of whether the panel is shown.
    return !scroll_box_->isHidden();
}

bool DestinationsSidePanel::eventFilter(QObject* watched, QEvent* event) {
    // Only mouse releases are handled; presses and moves go on as usual.
    if (event->type() != QEvent::MouseButtonRelease) {
        return QFrame::eventFilter(watched, event);
    }
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (watched == header_) {
        // A header click is reported only while the list is shown; the release is consumed either
        // way.
        if (ScrollBoxVisible()) {
            emit headerClicked();
        }
        return true;
    }
    if (watched == rows_widget_) {
        // Only the right button is reported for the empty area, but any release there is consumed.
        if (mouse->button() == Qt::RightButton) {
            emit emptyScrollBoxRightReleased();
        }
        return true;
    }
    const QVariant row = watched->property(kRowProperty);
    if (row.isValid()) {
        // The value is the row's position in the port's list, not the destination index.
        emit rowClicked(row.toInt(), mouse->button());
        return true;
    }
    return QFrame::eventFilter(watched, event);
}
