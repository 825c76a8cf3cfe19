// Dialogs and boxes of the settings backup and restore.
#include "source/maintenance/ui/BackupRestoreWindows.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QStringList>

#include "source/maintenance/BackupSettings.h"
#include "source/maintenance/RestoreSettings.h"
#include "source/ui/common/TransferProgressWindow.h"

// Turns "Text|*.txt;*.log|All|*.*" into "Text (*.txt *.log);;All (*)". A last name with no pattern
// after it is dropped.
QString QtNameFilters(const std::string& filter) {
    const QStringList parts = QString::fromStdString(filter).split('|');
    QStringList filters;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(';', ' ');
        if (patterns == "*.*") {
            patterns = "*";
        }
        filters << QString("%1 (%2)").arg(parts[i], patterns);
    }
    return filters.join(";;");
}

// Both file dialogs have the main window as parent. Qt deletes them with it.
BackupRestoreWindows::BackupRestoreWindows(QWidget& main_window, Hooks hooks)
    : main_window_(main_window),
      hooks_(std::move(hooks)),
      SaveDialog1(new QFileDialog(&main_window)),
      OpenDialog1(new QFileDialog(&main_window)),
      transfer_window_(new TransferProgressWindow(&main_window)) {
    SaveDialog1->setObjectName("SaveDialog1");
    SaveDialog1->setWindowTitle("Backup Controller Settings");
    SaveDialog1->setAcceptMode(QFileDialog::AcceptSave);
    // The filter names the files a backup writes.
    SaveDialog1->setNameFilter(QString("Controller Settings (*.%1)").arg(kBackupExtension));
    // An existing file is never replaced: the backup says so instead of this dialog asking.
    SaveDialog1->setOption(QFileDialog::DontConfirmOverwrite);
    SaveDialog1->setOption(QFileDialog::DontUseNativeDialog);
    OpenDialog1->setObjectName("OpenDialog1");
    OpenDialog1->setWindowTitle("Restore Controller Settings");
    OpenDialog1->setAcceptMode(QFileDialog::AcceptOpen);
    OpenDialog1->setFileMode(QFileDialog::ExistingFile);
    OpenDialog1->setOption(QFileDialog::DontUseNativeDialog);
}

// The transfer window has no parent (it must stay clickable while the main window is disabled).
BackupRestoreWindows::~BackupRestoreWindows() {
    delete transfer_window_;
}

void BackupRestoreWindows::BackupSettings1Click() {
    if (busy_) {
        return;  // a second click while the transfer lets window messages run
    }
    busy_ = true;
    // SettingsBackup uses this object for its dialogs, boxes and transfer window, and runs until
    // the backup ends.
    SettingsBackup(IdFTP1, *this, hooks_.log).Run();
    // Cleared only after Run returns.
    busy_ = false;
}

void BackupRestoreWindows::RestoreSettings1Click() {
    if (busy_) {
        return;
    }
    busy_ = true;
    // Guarded by the same busy_ flag as the backup, so a backup and a restore never overlap.
    SettingsRestore(IdFTP1, *this, hooks_.log).Run();
    busy_ = false;
}

GatewayFtpAccount BackupRestoreWindows::FtpAccount() const {
    // With no hook, a default account is returned.
    return hooks_.account ? hooks_.account() : GatewayFtpAccount{};
}

std::optional<std::string> BackupRestoreWindows::ChooseBackupName() {
    if (SaveDialog1->exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    const QStringList files = SaveDialog1->selectedFiles();
    // Cancelling gives nothing. An accepted dialog with no file gives an empty name, so the caller
    // can tell the two apart.
    return files.isEmpty() ? std::string() : files.first().toStdString();
}

std::optional<std::string> BackupRestoreWindows::ChooseRestoreFile(const std::string& filter) {
    // The filters are rebuilt from the caller's text on each call.
    OpenDialog1->setNameFilters(QtNameFilters(filter).split(";;"));
    // Cancelling and accepting with no file selected both give nothing.
    if (OpenDialog1->exec() != QDialog::Accepted || OpenDialog1->selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return OpenDialog1->selectedFiles().first().toStdString();
}

QWidget* BackupRestoreWindows::BoxParent() const {
    // While the main window is disabled, as during a transfer, a box has no parent.
    return main_window_.isEnabled() ? &main_window_ : nullptr;
}

void BackupRestoreWindows::ShowMessage(const std::string& text) {
    QMessageBox box(QMessageBox::NoIcon, QApplication::applicationName(),
                    QString::fromStdString(text), QMessageBox::Ok, BoxParent());
    box.setObjectName("BackupRestoreMessage");
    // Plain text, so file and gateway texts are never read as rich text.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

bool BackupRestoreWindows::AskWarningYesNo(const std::string& text, const std::string& caption) {
    QMessageBox box(QMessageBox::Warning, QString::fromStdString(caption),
                    QString::fromStdString(text), QMessageBox::Yes | QMessageBox::No, BoxParent());
    box.setObjectName("ConfirmRestoreSettings");
    box.setTextFormat(Qt::PlainText);
    // True only for Yes.
    return box.exec() == QMessageBox::Yes;
}

void BackupRestoreWindows::SetMainWindowEnabled(bool enabled) {
    main_window_.setEnabled(enabled);
}

bool BackupRestoreWindows::SendPlainText(const std::string& text) {
    // False when no send_plain hook is set.
    return hooks_.send_plain && hooks_.send_plain(text);
}

void BackupRestoreWindows::TransferStarted(const std::string& what, std::function<void()> cancel) {
    // The cancel action goes to the progress window, which shows the transfer until TransferEnded.
    transfer_window_->Start(QString::fromStdString(what), std::move(cancel));
}

void BackupRestoreWindows::TransferEnded() {
    transfer_window_->End();
}
