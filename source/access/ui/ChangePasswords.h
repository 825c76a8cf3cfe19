// "Manage Passwords": changes the user or the administrator password on the gateway.
#pragma once

#include <QDialog>
#include <functional>

#include "source/access/AccessControl.h"

class CommandEncoder;
class QLineEdit;
class QPushButton;

class TChangePasswords final : public QDialog {
    Q_OBJECT

public:
    // gateway_connected: whether a command sent now reaches the gateway.
    TChangePasswords(const PasswordChecker& checker, CommandEncoder& encoder,
                     std::function<bool()> gateway_connected, QWidget* parent = nullptr);

    void bUserChangeClick();
    void bAdminChangeClick();
    void bDoneClick();

protected:
    void done(int result) override;

private:
    // These are the three password boxes of one group. They are null until MakeLevelGroup fills
    // them in during construction, and Change and EmptyAllBoxes rely on them being set.
    struct LevelBoxes {
        QLineEdit* old_password;
        QLineEdit* new_password;
        QLineEdit* retyped_password;
    };

    // Builds one titled group and sets boxes and change_button through the references. It returns
    // the group for the caller to place in its layout.
    QWidget* MakeLevelGroup(const QString& title, const QString& prefix, LevelBoxes& boxes,
                            QPushButton*& change_button);
    void Change(AccessLevel level, const LevelBoxes& boxes);
    void EmptyAllBoxes();

    const PasswordChecker& checker_;
    CommandEncoder& encoder_;
    // This may be empty. Change then treats the gateway as not connected.
    std::function<bool()> gateway_connected_;
    LevelBoxes user_{};
    LevelBoxes admin_{};
    QPushButton* bUserChange = nullptr;
    QPushButton* bAdminChange = nullptr;
    QPushButton* bDone = nullptr;
};
