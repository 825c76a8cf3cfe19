// The connection status window: a fixed left column (states, connection info, buttons) and the log
// panel to its right, shown by "<< Details".
#include "source/link/ui/ConnectionStatusForm.h"

#include <QCheckBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

#include "source/ui/common/GatewayText.h"

namespace {

// The log panel starts where the narrowest window ends, so at kMinimumWidth it lies outside the
// window and only the left column shows.
constexpr int kLogPanelLeft = 248;
// Space kept between the log panel and the window's right edge.
constexpr int kLogPanelMargin = 5;

}  // namespace

// A top-level window even with a parent, kept above other windows; minimum and maximum heights are
// equal, so the operator can change only the width, from 248 to 920.
TConnectionStatusForm::TConnectionStatusForm(Actions actions, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint), actions_(std::move(actions)) {
    setObjectName("TConnectionStatusForm");
    setWindowTitle("Communications Status");
    setMinimumSize(kMinimumWidth, kFixedHeight);
    setMaximumSize(kMaximumWidth, kFixedHeight);
    resize(kMinimumWidth, kFixedHeight);

    ConnectionStateRadio1 = new QGroupBox("Connection State", this);
    ConnectionStateRadio1->setObjectName("ConnectionStateRadio1");
    ConnectionStateRadio1->setGeometry(4, 4, 236, 300);
    auto* states = new QVBoxLayout(ConnectionStateRadio1);
    states->setSpacing(0);
    states->setContentsMargins(6, 2, 2, 2);
    // One radio button per state, indexed by state number, which ShowState relies on; sharing the
    // group box makes them exclusive, so checking one clears the last.
    for (int number = 0; number < kConnectionStateCount; ++number) {
        const std::string_view name = ConnectionStateName(ConnectionState{number});
        auto* item =
            new QRadioButton(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())),
                             ConnectionStateRadio1);
        // The list shows the machine's state; clicking it changes nothing.
        item->setAttribute(Qt::WA_TransparentForMouseEvents);
        // No focus either, so the keyboard cannot change the shown state.
        item->setFocusPolicy(Qt::NoFocus);
        states->addWidget(item);
        state_items_[static_cast<std::size_t>(number)] = item;
    }

    GroupBox1 = new QGroupBox("Connection Info", this);
    GroupBox1->setObjectName("GroupBox1");
    GroupBox1->setGeometry(4, 308, 236, 62);
    auto* type_caption = new QLabel("Type:", GroupBox1);
    type_caption->setGeometry(8, 18, 60, 18);
    auto* location_caption = new QLabel("Location:", GroupBox1);
    location_caption->setGeometry(8, 38, 60, 18);
    LMDLEDLabel1 = new QLabel(GroupBox1);
    LMDLEDLabel1->setObjectName("LMDLEDLabel1");
    // Plain text, so any markup characters in the shown text appear as they are.
    LMDLEDLabel1->setTextFormat(Qt::PlainText);
    LMDLEDLabel1->setGeometry(70, 18, 160, 18);
    LMDLEDLabel2 = new QLabel(GroupBox1);
    LMDLEDLabel2->setObjectName("LMDLEDLabel2");
    LMDLEDLabel2->setTextFormat(Qt::PlainText);  // the address or port as the operator typed it
    LMDLEDLabel2->setGeometry(70, 38, 160, 18);

    RetryButton = new QPushButton("Reconnect", this);
    RetryButton->setObjectName("RetryButton");
    RetryButton->setGeometry(4, 378, 116, 28);
    SettingsButton = new QPushButton("Settings", this);
    SettingsButton->setObjectName("SettingsButton");
    SettingsButton->setGeometry(124, 378, 116, 28);
    DetailsButton = new QPushButton("<< Details", this);
    DetailsButton->setObjectName("DetailsButton");
    DetailsButton->setGeometry(4, 412, 236, 28);

    // Its geometry and that of its children are set by FormResize, not here.
    log_panel_ = new QWidget(this);
    log_panel_->setObjectName("LogPanel");
    ConnectionStatusMemo = new QPlainTextEdit(log_panel_);
    ConnectionStatusMemo->setObjectName("ConnectionStatusMemo");
    ConnectionStatusMemo->setReadOnly(true);
    ConnectionStatusMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
    ConnectionStatusMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The rows are padded into columns.
    ConnectionStatusMemo->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // Past the limit the oldest rows are dropped; the note below states the number, so change both
    // together.
    ConnectionStatusMemo->setMaximumBlockCount(kLogRowLimit);
    log_limit_note_ = new QLabel("Only the newest 2,000 rows are kept.", log_panel_);
    log_limit_note_->setObjectName("LogLimitNote");
    ClearButton = new QPushButton("Clear", log_panel_);
    ClearButton->setObjectName("ClearButton");
    StopScrollingCheckBox = new QCheckBox("Stop Scrolling", log_panel_);
    StopScrollingCheckBox->setObjectName("StopScrollingCheckBox");
    StayOpenAfterConnectingCheckBox = new QCheckBox("Stay Open After Connecting", log_panel_);
    StayOpenAfterConnectingCheckBox->setObjectName("StayOpenAfterConnectingCheckBox");

    connect(RetryButton, &QPushButton::clicked, this, &TConnectionStatusForm::RetryButtonClick);
    connect(SettingsButton, &QPushButton::clicked, this,
            &TConnectionStatusForm::SettingsButtonClick);
    connect(DetailsButton, &QPushButton::clicked, this, &TConnectionStatusForm::DetailsButtonClick);
    connect(ClearButton, &QPushButton::clicked, this, &TConnectionStatusForm::ClearButtonClick);
    // Lays out the log panel for the starting width.
    FormResize();
}

void TConnectionStatusForm::ShowWindow() {
    if (!shown_once_ && parentWidget() != nullptr && !testAttribute(Qt::WA_Moved)) {
        // Centred on the main window the first time, unless it was already put back where the
        // operator left it last run; afterwards where the operator left it.
        const QRect owner = parentWidget()->window()->frameGeometry();
        move(owner.center() - QPoint(width() / 2, height() / 2));
    }
    // Only the first call can centre; shown_once_ is set on every path, so later shows keep the
    // last position.
    shown_once_ = true;
    show();
    // raise brings an already visible window in front of others.
    raise();
}

void TConnectionStatusForm::ShowState(ConnectionState state) {
    const int number = StateNumber(state);
    // A number outside the list leaves the previous button checked.
    if (number >= 0 && number < kConnectionStateCount) {
        state_items_[static_cast<std::size_t>(number)]->setChecked(true);
    }
}

void TConnectionStatusForm::SetConnectionInfo(const std::string& type,
                                              const std::string& location) {
    LMDLEDLabel1->setText(FromGatewayText(type));
    LMDLEDLabel2->setText(FromGatewayText(location));
}

void TConnectionStatusForm::AppendLogRow(const std::string& row) {
    // Rows go in as plain text, so nothing in a row is read as markup.
    ConnectionStatusMemo->appendPlainText(FromGatewayText(row));
}

bool TConnectionStatusForm::StopScrollingChecked() const {
    return StopScrollingCheckBox->isChecked();
}

bool TConnectionStatusForm::StayOpenAfterConnectingChecked() const {
    return StayOpenAfterConnectingCheckBox->isChecked();
}

void TConnectionStatusForm::RetryButtonClick() {
    // A refusing authorizer cancels the reconnect; with no authorizer, or one that agrees,
    // reconnect runs if set.
    if (actions_.authorize_reconnect && !actions_.authorize_reconnect()) {
        return;
    }
    if (actions_.reconnect) {
        actions_.reconnect();
    }
}

void TConnectionStatusForm::SettingsButtonClick() {
    if (actions_.show_settings) {
        actions_.show_settings();
    }
}

void TConnectionStatusForm::DetailsButtonClick() {
    // Toggles: at or below 248 it widens to 675; any wider, say 900 after a drag, it goes back to
    // 248, hiding the log.
    resize(width() <= kMinimumWidth ? kDetailsWidth : kMinimumWidth, kFixedHeight);
}

void TConnectionStatusForm::ClearButtonClick() {
    ConnectionStatusMemo->clear();
}

void TConnectionStatusForm::resizeEvent(QResizeEvent* event) {
    // The base handler runs first, then the log panel follows the new width.
    QWidget::resizeEvent(event);
    FormResize();
}

// The log panel takes the width right of the left column, never less than its minimum.
void TConnectionStatusForm::FormResize() {
    // At 675 wide, 675 - 248 - 5 = 422 is below 450, so the panel is 450 wide; at 920 it is 667.
    const int panel_width =
        std::max(kLogPanelMinimumWidth, width() - kLogPanelLeft - kLogPanelMargin);
    // The panel is 450 high inside the fixed 458; the memo leaves its bottom 54 pixels for the
    // note at 398 and the buttons at 418 to 446.
    log_panel_->setGeometry(kLogPanelLeft, 4, panel_width, kFixedHeight - 8);
    ConnectionStatusMemo->setGeometry(0, 0, panel_width, kFixedHeight - 62);
    log_limit_note_->setGeometry(0, kFixedHeight - 60, panel_width, 18);
    ClearButton->setGeometry(0, kFixedHeight - 40, 80, 28);
    StopScrollingCheckBox->setGeometry(90, kFixedHeight - 40, 120, 28);
    // The row spans 0 to 435, within the minimum panel width of 450.
    StayOpenAfterConnectingCheckBox->setGeometry(215, kFixedHeight - 40, 220, 28);
}
