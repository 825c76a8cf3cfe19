// See FirmwareUpdateProgressForm.h.
#include "source/maintenance/ui/FirmwareUpdateProgressForm.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "source/ui/common/GatewayText.h"

namespace {

// The width is fixed. The height starts at the minimum, which leaves the detail memo out of view
// until the window is enlarged, up to the maximum.
constexpr int kWidth = 278;
constexpr int kMinimumHeight = 102;
constexpr int kMaximumHeight = 337;

// The fill runs from white at the top to the colour at the middle and below; red for
// ProgressColour::Red, blue for any other value.
QString BarStyle(ProgressColour colour) {
    const char* fill = colour == ProgressColour::Red ? "#d02020" : "#2050d0";
    return QStringLiteral(
               "QProgressBar { border: 1px solid #808080; text-align: center; }"
               "QProgressBar::chunk { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, "
               "stop:0 white, stop:0.5 %1, stop:1 %1); }")
        .arg(fill);
}

}  // namespace

// Qt::Window makes it a separate top-level window while it is still owned by the main window.
TFirmwareUpdateProgressForm::TFirmwareUpdateProgressForm(QWidget* main_window)
    : QWidget(main_window, Qt::Window | Qt::WindowStaysOnTopHint), main_window_(main_window) {
    setObjectName("FirmwareUpdateProgressForm");
    setWindowTitle("Firmware Update Progress");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    StatusLabel = new QLabel("Starting Firmware Update...", this);
    StatusLabel->setObjectName("StatusLabel");
    StatusLabel->setTextFormat(Qt::PlainText);
    StatusLabel->setFixedHeight(24);
    ProgressBar = new QProgressBar(this);
    ProgressBar->setObjectName("ProgressBar");
    ProgressBar->setRange(0, 100);
    ProgressBar->setValue(0);
    ProgressBar->setFixedHeight(24);
    FirmwareUpdateProgressMemo = new QPlainTextEdit(this);
    FirmwareUpdateProgressMemo->setObjectName("FirmwareUpdateProgressMemo");
    FirmwareUpdateProgressMemo->setReadOnly(true);
    FirmwareUpdateProgressMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // A long update writes many lines; the oldest go first.
    FirmwareUpdateProgressMemo->setMaximumBlockCount(5000);
    // Offered only while a transfer runs: once the gateway writes its flash nothing may stop it.
    btnCancel = new QPushButton("Cancel", this);
    btnCancel->setObjectName("btnCancel");
    btnCancel->setVisible(false);
    connect(btnCancel, &QPushButton::clicked, this, [this] {
        btnCancel->setEnabled(false);  // one cancel is enough
        if (cancel_) {
            cancel_();
        }
    });
    layout->addWidget(StatusLabel);
    layout->addWidget(ProgressBar);
    layout->addWidget(btnCancel, 0, Qt::AlignRight);
    // Stretch 1 gives the memo all the height added when the window is enlarged.
    layout->addWidget(FirmwareUpdateProgressMemo, 1);
    SetColour(ProgressColour::Blue);
    setFixedWidth(kWidth);
    setMinimumHeight(kMinimumHeight);
    setMaximumHeight(kMaximumHeight);
    resize(kWidth, kMinimumHeight);
}

void TFirmwareUpdateProgressForm::SetStatus(const std::string& text) {
    StatusLabel->setText(FromGatewayText(text));
}

QString TFirmwareUpdateProgressForm::StatusText() const {
    return StatusLabel->text();
}

void TFirmwareUpdateProgressForm::AddDetail(const std::string& text) {
    FirmwareUpdateProgressMemo->appendPlainText(FromGatewayText(text));
}

// Maps 0 to 100 onto the bar's current range with integer arithmetic: with a range of 0 to 200, 50
// gives 0 + 200 * 50 / 100 = 100.
void TFirmwareUpdateProgressForm::SetPercent(int percent) {
    ProgressBar->setValue(ProgressBar->minimum() +
                          (ProgressBar->maximum() - ProgressBar->minimum()) *
                              std::clamp(percent, 0, 100) / 100);
}

// Only the maximum changes; the minimum stays where it was.
void TFirmwareUpdateProgressForm::SetMaximum(int maximum) {
    ProgressBar->setMaximum(maximum);
}

// The flash phase counts seconds against a maximum of 200; a slow flash stays at full.
void TFirmwareUpdateProgressForm::SetUserValue(float value) {
    // The value is truncated toward zero: 250.7 against a maximum of 200 shows 200, and a negative
    // value shows 0.
    ProgressBar->setValue(std::clamp(static_cast<int>(value), 0, ProgressBar->maximum()));
}

void TFirmwareUpdateProgressForm::SetColour(ProgressColour colour) {
    colour_ = colour;
    ProgressBar->setStyleSheet(BarStyle(colour));
}

// The window is centred again each time it is shown, so it follows a main window that has moved.
void TFirmwareUpdateProgressForm::ShowWindow() {
    CentreOnMainWindow();
    show();
    raise();
}

void TFirmwareUpdateProgressForm::CloseWindow() {
    hide();
}

// Puts the window back in its constructed state so it can be reused for the next update.
void TFirmwareUpdateProgressForm::Reset() {
    WithdrawCancel();
    StatusLabel->setText("Starting Firmware Update...");
    ProgressBar->setRange(0, 100);
    ProgressBar->setValue(0);
    SetColour(ProgressColour::Blue);
    FirmwareUpdateProgressMemo->clear();
}

// The button is enabled again because a click disables it.
void TFirmwareUpdateProgressForm::OfferCancel(std::function<void()> cancel) {
    cancel_ = std::move(cancel);
    btnCancel->setEnabled(true);
    btnCancel->setVisible(true);
}

// Clearing cancel_ makes a click that is still queued do nothing.
void TFirmwareUpdateProgressForm::WithdrawCancel() {
    cancel_ = nullptr;
    btnCancel->setVisible(false);
}

void TFirmwareUpdateProgressForm::CentreOnMainWindow() {
    if (main_window_ != nullptr) {
        // Uses the main window's client geometry, and the form's local rect centre as the offset.
        move(main_window_->geometry().center() - rect().center());
    }
}
