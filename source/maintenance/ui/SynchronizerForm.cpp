// See SynchronizerForm.h.
#include "source/maintenance/ui/SynchronizerForm.h"

#include <QCloseEvent>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "source/ui/common/GatewayText.h"

// The form is a separate top-level window (Qt::Window) that stays on top. It is owned by the main
// window when one is given, and that window also serves as the parent for its message boxes.
TSynchronizerForm::TSynchronizerForm(Actions actions, QWidget* main_window)
    : QWidget(main_window, Qt::Window | Qt::WindowStaysOnTopHint),
      actions_(std::move(actions)),
      main_window_(main_window) {
    setObjectName("SynchronizerForm");
    setWindowTitle("SynchronizerForm");
    auto* layout = new QVBoxLayout(this);
    StatusMemo = new QPlainTextEdit(this);
    StatusMemo->setObjectName("StatusMemo");
    StatusMemo->setReadOnly(true);
    StatusMemo->setFrameShape(QFrame::NoFrame);
    // This text is shown until ClearMemo and AddMemoLine replace it.
    StatusMemo->setPlainText("Firmware Update Needed\n  Firmware: Vx.x\n  Tovix     : Vx.x");
    StatusMemo->setFixedHeight(70);
    FirmwareUpdateButton = new QPushButton("Update Firmware", this);
    FirmwareUpdateButton->setObjectName("FirmwareUpdateButton");
    CheckOnlineButton = new QPushButton("Check Online For Latest Version", this);
    CheckOnlineButton->setObjectName("CheckOnlineButton");
    btnContinue = new QPushButton("Continue Without Updating", this);
    btnContinue->setObjectName("btnContinue");
    layout->addWidget(StatusMemo);
    layout->addWidget(FirmwareUpdateButton);
    layout->addWidget(CheckOnlineButton);
    layout->addWidget(btnContinue);
    connect(FirmwareUpdateButton, &QPushButton::clicked, this,
            &TSynchronizerForm::FirmwareUpdateButtonClick);
    connect(CheckOnlineButton, &QPushButton::clicked, this,
            &TSynchronizerForm::CheckOnlineButtonClick);
    connect(btnContinue, &QPushButton::clicked, this, &TSynchronizerForm::btnContinueClick);
    // The online-check button stays hidden until SetCheckOnlineButtonVisible(true) is called.
    CheckOnlineButton->setVisible(false);
    // This is the default message: a modal information box, shown as plain text so gateway text is
    // never read as markup. It belongs to the main window when there is one, and to this form
    // otherwise.
    show_message_ = [this](const std::string& text) {
        QMessageBox box(QMessageBox::Information, QStringLiteral("ZoraTovix"),
                        FromGatewayText(text), QMessageBox::Ok,
                        main_window_ != nullptr ? main_window_ : this);
        box.setTextFormat(Qt::PlainText);
        box.exec();
    };
    resize(300, 200);
}

void TSynchronizerForm::ShowWindow() {
    if (main_window_ != nullptr) {
        // The window is centred over the main window's current geometry on every call, not only
        // the first.
        move(main_window_->geometry().center() - rect().center());
    }
    show();
    // raise() brings the window to the front even when it was already shown and only covered.
    raise();
}

void TSynchronizerForm::ClearMemo() {
    StatusMemo->clear();
}

void TSynchronizerForm::AddMemoLine(const std::string& line) {
    // Each call adds a new paragraph, so one call is one line of the memo.
    StatusMemo->appendPlainText(FromGatewayText(line));
}

void TSynchronizerForm::SetUpdateFirmwareButtonVisible(bool visible) {
    FirmwareUpdateButton->setVisible(visible);
}

void TSynchronizerForm::SetCheckOnlineButtonVisible(bool visible) {
    CheckOnlineButton->setVisible(visible);
}

void TSynchronizerForm::ShowMessage(const std::string& text) {
    // SetMessageShower can install an empty function. In that case the message is dropped.
    if (show_message_) {
        show_message_(text);
    }
}

// The window goes first, so the file dialog of the update does not open under it.
void TSynchronizerForm::FirmwareUpdateButtonClick() {
    close();
    if (actions_.update_firmware) {
        actions_.update_firmware();
    }
}

// Unlike the other two buttons, this one leaves the window open.
void TSynchronizerForm::CheckOnlineButtonClick() {
    if (actions_.check_online) {
        actions_.check_online();
    }
}

void TSynchronizerForm::btnContinueClick() {
    close();
}

// Any close (a button or the window frame) counts: the operator has seen the offer.
void TSynchronizerForm::closeEvent(QCloseEvent* event) {
    // Set on every close, including CloseWindow and the window frame. Nothing here clears it.
    closed_once_ = true;
    QWidget::closeEvent(event);
}
