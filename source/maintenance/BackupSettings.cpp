// The settings backup over FTP.
#include "source/maintenance/BackupSettings.h"

#include <filesystem>
#include <system_error>

#include "source/transfer/FtpClient.h"

namespace fs = std::filesystem;

std::string BackupFilePath(const std::string& chosen_name) {
    const std::string suffix = std::string(".") + kBackupExtension;
    if (chosen_name.size() > suffix.size() &&
        chosen_name.compare(chosen_name.size() - suffix.size(), suffix.size(), suffix) == 0) {
        return chosen_name;
    }
    return chosen_name + suffix;
}

namespace {

// A name beside the target that nothing uses yet.
std::string PartialFilePath(const std::string& target) {
    std::string candidate = target + ".part";
    for (int n = 1; fs::exists(candidate); ++n) {
        candidate = target + ".part" + std::to_string(n);
    }
    return candidate;
}

// Gives the complete download its name without ever replacing a file that appeared meanwhile:
// a hard link fails when the name exists.
bool MoveIntoPlace(const std::string& partial, const std::string& target) {
    std::error_code error;
    fs::create_hard_link(partial, target, error);
    if (error) {
        // File systems without hard links: the same, with a small window between test and move.
        if (fs::exists(target)) {
            return false;
        }
        fs::rename(partial, target, error);
        return !error;
    }
    fs::remove(partial, error);
    return true;
}

}  // namespace

SettingsBackup::SettingsBackup(FtpClient& ftp, BackupRestoreHost& host, VerboseLog log)
    : ftp_(ftp), host_(host), log_(std::move(log)) {}

void SettingsBackup::Run() {
    if (ConnectToGateway(ftp_, host_, log_)) {
        const auto name = host_.ChooseBackupName();
        if (!name) {
            if (log_) {
                log_("Backup cancelled.");
            }
        } else if (name->empty()) {
            host_.ShowMessage(kBackupNoNameText);
        } else if (Download(BackupFilePath(*name))) {
            host_.ShowMessage(kBackupSavedText);
        } else {
            host_.ShowMessage(kBackupFailedText);
        }
    }
    CloseGatewaySession(ftp_);
}

bool SettingsBackup::Download(const std::string& target) {
    if (fs::exists(target)) {
        return false;
    }
    const std::string partial = PartialFilePath(target);
    try {
        ftp_.Download(kRemoteSettingsFile, partial);
    } catch (const FtpError& error) {
        if (log_) {
            log_(error.what());
        }
        return false;
    }
    if (!MoveIntoPlace(partial, target)) {
        std::error_code ignored;
        fs::remove(partial, ignored);
        return false;
    }
    return true;
}
