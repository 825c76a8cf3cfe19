// "Access Level Settings": which protected actions anybody may run, which need the user password
// and which the administrator password. Every close sends both masks.
#pragma once

#include <QDialog>

#include "source/access/AccessSettings.h"

class CommandEncoder;
class QListWidget;
class QPushButton;
class TChangePasswords;

class TAccessLevelSettingsForm final : public QDialog {
    Q_OBJECT

public:
    TAccessLevelSettingsForm(AccessSettings& settings, CommandEncoder& encoder,
                             TChangePasswords& change_passwords, QWidget* parent = nullptr);

    void bAnybodyToUsersClick();
    void bUsersToAnybodyClick();
    void bUsersToAdministratorClick();
    void bAdministratorToUsersClick();
    void bChangePasswordsClick();
    void bDoneClick();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void FillLists();
    void SaveLevels();
    void OnlySelectionIn(QListWidget* list);

    AccessSettings& settings_;
    CommandEncoder& encoder_;
    TChangePasswords& change_passwords_;
    QListWidget* lstAnybody;
    QListWidget* lstUsers;
    QListWidget* lstAdministrator;
    bool lists_filled_ = false;
};
