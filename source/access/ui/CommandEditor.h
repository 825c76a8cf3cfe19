// "Command Editor": the name, security level and allowed receivers of one gateway command. Every
// edit is sent at once; the window shows what the mirror holds.
#pragma once

#include <QDialog>

#include "source/access/CommandSettingsSource.h"
#include "source/mirror/MirrorObserver.h"

class CommandEncoder;
class CommandSink;
class QComboBox;
class QLineEdit;
class QToolButton;

class TCommandEditor final : public QDialog, public MirrorObserver {
    Q_OBJECT

public:
    // The sink is the link whose sending is switched off while the window redraws.
    TCommandEditor(const CommandSettingsSource& commands, CommandEncoder& encoder,
                   CommandSink& sink, QWidget* parent = nullptr);

    // Redraws from the mirror; only while visible.
    void Fill();
    int CommandNumber() const { return command_number_; }

    // After each remote-logging block in which the gateway caught up.
    void RefreshCommandSettings() override { Fill(); }

    void eCmdNumChange(const QString& text);
    void eCmdNumExit();
    void UpDownCmdNumClick(int step);
    void eNameChange(const QString& text);
    void eNameExit();
    void eAllowForRXEnter();
    void eAllowForRXCommit();
    void eAllowForRXExit();
    void drpdwnSecurityLevelSelect(int index);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool NameKeyAccepted(char key);

    const CommandSettingsSource& commands_;
    CommandEncoder& encoder_;
    CommandSink& sink_;

    QLineEdit* eCmdNum;
    QToolButton* UpDownCmdNumUp;
    QToolButton* UpDownCmdNumDown;
    QLineEdit* eName;
    QLineEdit* eAllowForRX;
    QComboBox* drpdwnSecurityLevel;

    int command_number_ = 0;
    QString accepted_number_text_ = "0";
    bool filling_ = false;
    bool editing_receivers_ = false;
};
