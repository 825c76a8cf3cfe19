// The password prompt. The typed password stays in the password box only while the prompt is
// open and is never logged or shown.
#include "source/access/ui/PasswordRequiredForm.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "source/ui/common/GatewayText.h"

TPasswordRequiredForm::TPasswordRequiredForm(QWidget* parent) : QDialog(parent) {
    setObjectName("PasswordRequiredForm");
    setWindowTitle("Authorization Required");
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setModal(true);

    AccessLevelLabel = new QLabel(this);
    AccessLevelLabel->setObjectName("AccessLevelLabel");
    ePassword = new QLineEdit(this);
    ePassword->setObjectName("ePassword");
    ePassword->setEchoMode(QLineEdit::Password);
    cbRememberPassword = new QCheckBox("Stay logged in for this session", this);
    cbRememberPassword->setObjectName("cbRememberPassword");
    bOK = new QPushButton("OK", this);
    bOK->setObjectName("bOK");
    // As the default button, OK is clicked by Enter in the password box.
    bOK->setDefault(true);
    bCancel = new QPushButton("Cancel", this);
    bCancel->setObjectName("bCancel");

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bOK);
    buttons->addWidget(bCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(AccessLevelLabel);
    layout->addWidget(ePassword);
    layout->addWidget(cbRememberPassword);
    layout->addLayout(buttons);

    connect(bOK, &QPushButton::clicked, this, &TPasswordRequiredForm::bOKClick);
    connect(bCancel, &QPushButton::clicked, this, &TPasswordRequiredForm::bCancelClick);
}

PasswordPromptOutcome TPasswordRequiredForm::Ask(AccessLevel level,
                                                 const PasswordChecker& checker) {
    // The level and checker are set before exec, because bOKClick reads them. checker_ is cleared
    // again once the prompt returns.
    level_ = level;
    checker_ = &checker;
    accepted_ = false;
    AccessLevelLabel->setText(level == AccessLevel::Admin ? "Password Required: ADMIN"
                                                          : "Password Required: USER");
    // Each prompt starts unchecked and empty, whatever the previous prompt left.
    cbRememberPassword->setChecked(false);
    ePassword->clear();
    ePassword->setFocus();
    // exec blocks until bOKClick accepts or the prompt is rejected. done empties the password box
    // on the way out.
    exec();
    checker_ = nullptr;
    // Stay logged in counts only with an accepted password. For example, a checked box followed by
    // Cancel yields false for both.
    return {accepted_, accepted_ && cbRememberPassword->isChecked()};
}

void TPasswordRequiredForm::ShowRefusal(std::string_view reason) {
    // The box is parented to the prompt's parent, so it can show while the prompt itself is
    // closed.
    QMessageBox box(QMessageBox::Information, windowTitle(), FromGatewayText(reason),
                    QMessageBox::Ok, parentWidget());
    box.setObjectName("AccessRefusalBox");
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

void TPasswordRequiredForm::bOKClick() {
    // A character the gateway's 8-bit text cannot hold matches no password.
    const auto typed = ToGatewayText(ePassword->text());
    // All three conditions must hold. A missing checker, or text that cannot become gateway text,
    // counts as a wrong password.
    if (checker_ != nullptr && typed && checker_->CheckPassword(level_, *typed)) {
        accepted_ = true;
        accept();
        return;
    }
    // A wrong password keeps the prompt open and selects the typed text, so the next typing
    // replaces it.
    accepted_ = false;
    QMessageBox::warning(this, windowTitle(), "Incorrect password. Please try again.");
    ePassword->selectAll();
    ePassword->setFocus();
}

void TPasswordRequiredForm::bCancelClick() {
    accepted_ = false;
    reject();
}

void TPasswordRequiredForm::done(int result) {
    // Any close without an accepted password also unchecks Stay logged in.
    if (!accepted_) {
        cbRememberPassword->setChecked(false);
    }
    // The password is not kept in the window once the prompt has closed.
    ePassword->clear();
    QDialog::done(result);
}
