// File > Backup Settings... and Restore Settings... on the main window: its two file dialogs,
// its message boxes and its FTP client (IdFTP1), around the backup and restore logic.
#pragma once

#include <QString>
#include <functional>
#include <string>

#include "source/maintenance/BackupRestoreHost.h"
#include "source/transfer/FtpClient.h"
#include "source/transfer/qt/QtEventPump.h"

class QFileDialog;
class QWidget;
class TransferProgressWindow;

class BackupRestoreWindows final : public BackupRestoreHost {
public:
    struct Hooks {
        // The connection settings' address and device password.
        std::function<GatewayFtpAccount()> account;
        // The device link's plain send.
        std::function<bool(const std::string&)> send_plain;
        // The terminal's verbose log.
        VerboseLog log;
    };

    BackupRestoreWindows(QWidget& main_window, Hooks hooks);
    ~BackupRestoreWindows() override;

    void BackupSettings1Click();
    void RestoreSettings1Click();

    QFileDialog* SaveDialog() const { return SaveDialog1; }
    QFileDialog* OpenDialog() const { return OpenDialog1; }
    FtpClient& Ftp() { return IdFTP1; }

    // BackupRestoreHost
    GatewayFtpAccount FtpAccount() const override;
    std::optional<std::string> ChooseBackupName() override;
    std::optional<std::string> ChooseRestoreFile(const std::string& filter) override;
    void ShowMessage(const std::string& text) override;
    bool AskWarningYesNo(const std::string& text, const std::string& caption) override;
    void SetMainWindowEnabled(bool enabled) override;
    bool SendPlainText(const std::string& text) override;
    void TransferStarted(const std::string& what, std::function<void()> cancel) override;
    void TransferEnded() override;

    TransferProgressWindow* TransferWindow() const { return transfer_window_; }

private:
    // Boxes belong to the main window unless it is disabled (a restore), where they stand alone
    // so that they can still be answered.
    QWidget* BoxParent() const;

    QWidget& main_window_;
    Hooks hooks_;
    QtEventPump pump_;
    FtpClient IdFTP1{pump_};
    QFileDialog* SaveDialog1;
    QFileDialog* OpenDialog1;
    TransferProgressWindow* transfer_window_;
    bool busy_ = false;
};

// "Text|*.a|all|*.*" (a file dialog filter of the other toolkit) as "Text (*.a);;all (*)".
QString QtNameFilters(const std::string& filter);
