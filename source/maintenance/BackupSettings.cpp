// The settings backup over FTP.
#include "source/maintenance/BackupSettings.h"

#include <filesystem>
#include <system_error>

#include "source/transfer/FtpClient.h"

namespace fs = std::filesystem;

// The suffix check is case-sensitive. "a.zra" is returned as it is, but "a.ZRA" becomes
// "a.ZRA.zra". A bare ".zra" is not longer than the suffix, so it becomes ".zra.zra".
std::string BackupFilePath(const std::string& chosen_name) {
    const std::string suffix = std::string(".") + kBackupExtension;
    if (chosen_name.size() > suffix.size() &&
        chosen_name.compare(chosen_name.size() - suffix.size(), suffix.size(), suffix) == 0) {
        return chosen_name;
    }
    return chosen_name + suffix;
}

SettingsBackup::SettingsBackup(FtpClient& ftp, BackupRestoreHost& host, VerboseLog log)
    : ftp_(ftp), host_(host), log_(std::move(log)) {}

// The session is closed on every path, including a failed connect, a cancelled dialog, an empty
// name and any download outcome.
void SettingsBackup::Run() {
    if (ConnectToGateway(ftp_, host_, log_)) {
        const auto name = host_.ChooseBackupName();
        if (!name) {
            if (log_) {
                log_("Backup cancelled.");
            }
        } else if (name->empty()) {
            host_.ShowMessage(kBackupNoNameText);
        } else {
            // Each of the three outcomes maps to exactly one message box.
            switch (Download(BackupFilePath(*name))) {
                case Outcome::kSaved:
                    host_.ShowMessage(kBackupSavedText);
                    break;
                case Outcome::kFailed:
                    host_.ShowMessage(kBackupFailedText);
                    break;
                case Outcome::kCancelled:
                    host_.ShowMessage(kBackupCancelledText);
                    break;
            }
        }
    }
    CloseGatewaySession(ftp_);
}

// The FTP client writes a part file and gives it the name only when complete, never over a file.
SettingsBackup::Outcome SettingsBackup::Download(const std::string& target) {
    // An existing target is reported as an ordinary failure, with the same text as an unreadable
    // settings file, and nothing is downloaded.
    if (fs::exists(target)) {
        return Outcome::kFailed;
    }
    const CancellableOutcome outcome =
        RunCancellable(ftp_, host_, "Backing up the gateway's settings...",
                       [this, &target] { ftp_.Download(kRemoteSettingsFile, target); });
    // No failure text means the download finished, even if Cancel was clicked too late to stop it.
    // The cancelled flag only decides between the two failure messages.
    if (!outcome.failure) {
        return Outcome::kSaved;
    }
    if (log_) {
        log_(*outcome.failure);
    }
    return outcome.cancelled ? Outcome::kCancelled : Outcome::kFailed;
}
