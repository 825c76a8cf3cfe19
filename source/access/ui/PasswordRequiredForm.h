// The "Authorization Required" prompt: asks for the USER or ADMIN password before a protected
// action runs, and offers to remember the login for this session.
#pragma once

#include <QDialog>

#include "source/access/AccessControl.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TPasswordRequiredForm final : public QDialog, public PasswordPrompt {
    Q_OBJECT

public:
    explicit TPasswordRequiredForm(QWidget* parent = nullptr);

    PasswordPromptOutcome Ask(AccessLevel level, const PasswordChecker& checker) override;
    void ShowRefusal(std::string_view reason) override;

    void bOKClick();
    void bCancelClick();

protected:
    void done(int result) override;

private:
    QLabel* AccessLevelLabel;
    QLineEdit* ePassword;
    QCheckBox* cbRememberPassword;
    QPushButton* bOK;
    QPushButton* bCancel;

    AccessLevel level_ = AccessLevel::User;
    const PasswordChecker* checker_ = nullptr;
    bool accepted_ = false;
};
