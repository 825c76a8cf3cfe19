// The settings restore over FTP.
#include "source/maintenance/RestoreSettings.h"

#include <cstdio>

#include "source/maintenance/SettingsFileCheck.h"
#include "source/transfer/FtpClient.h"

std::string RestoreDialogFilter() {
    char filter[64];
    // snprintf writes into a 64-byte buffer, so a long extension is cut short rather than written
    // past the buffer.
    std::snprintf(filter, sizeof filter, "Controller Settings|*.%s|all|*.*", kBackupExtension);
    return filter;
}

std::string BackupFileNamePart(const std::string& path) {
    // Either separator counts: "C:\a/b.zra" gives "b.zra", and a path that ends in a separator
    // gives an empty name.
    const size_t separator = path.find_last_of("\\/");
    return separator == std::string::npos ? path : path.substr(separator + 1);
}

std::string RestoreQuestion(const std::string& file_name) {
    return "Are you sure you wish to restore settings using backup '" + file_name +
           "'?  Any unsaved changes will be lost.";
}

SettingsRestore::SettingsRestore(FtpClient& ftp, BackupRestoreHost& host, VerboseLog log)
    : ftp_(ftp), host_(host), log_(std::move(log)) {}

void SettingsRestore::Run() {
    // CloseGatewaySession runs after every outcome, including a failed connection, a cancelled
    // dialog, a refused file or a "No" answer.
    if (ConnectToGateway(ftp_, host_, log_)) {
        const auto file = host_.ChooseRestoreFile(RestoreDialogFilter());
        // An empty path counts as a cancelled dialog. The file is checked before the question is
        // asked, so a refused file never reaches the confirmation.
        if (file && !file->empty() && FileMayBeRestored(*file) &&
            host_.AskWarningYesNo(RestoreQuestion(BackupFileNamePart(*file)),
                                  kRestoreQuestionCaption)) {
            // The window stays disabled through the upload and the result message. It is enabled
            // again even when PutInPlace fails, after that function has shown its own message.
            host_.SetMainWindowEnabled(false);
            if (PutInPlace(*file)) {
                // The reload command is sent only once the file is in place. If sending fails, the
                // operator is still told that the file reached the gateway.
                host_.ShowMessage(host_.SendPlainText(kRestoreReloadCommand)
                                      ? kRestoredText
                                      : kRestoreNotLoadedText);
            }
            host_.SetMainWindowEnabled(true);
        }
    }
    CloseGatewaySession(ftp_);
}

bool SettingsRestore::FileMayBeRestored(const std::string& path) {
    const SettingsFileVerdict verdict = CheckSettingsFile(path);
    if (verdict.refusal) {
        host_.ShowMessage("'" + BackupFileNamePart(path) + "' was not restored. " +
                          *verdict.refusal);
        return false;
    }
    // Unknown names never refuse the file. They are only logged, and only when a log was given.
    if (log_ && verdict.unknown_names > 0) {
        log_(std::to_string(verdict.unknown_names) +
             " names in the settings file are not known to this console (a newer firmware's); "
             "the gateway reads them, the console ignores them.");
    }
    return true;
}

bool SettingsRestore::PutInPlace(const std::string& local_path) {
    // Runs a cleanup step, catching and logging an FtpError instead of letting it escape, and
    // returns whether the step succeeded. Exceptions of any other type still propagate.
    const auto quietly = [this](const auto& step) {
        try {
            step();
            return true;
        } catch (const FtpError& error) {
            if (log_) {
                log_(error.what());
            }
            return false;
        }
    };
    const CancellableOutcome upload =
        RunCancellable(ftp_, host_, "Restoring the gateway's settings...",
                       [this, &local_path] { ftp_.Upload(local_path, kRemoteSettingsIncoming); });
    // A failed or cancelled upload may leave a partial incoming file, so it is deleted. The live
    // settings file has not been touched yet at this point.
    if (upload.failure) {
        quietly([this] { ftp_.Delete(kRemoteSettingsIncoming); });
        host_.ShowMessage(upload.cancelled ? kRestoreCancelledText : *upload.failure);
        return false;
    }
    // No current file (a gateway never saved) is no reason to stop.
    const bool moved_aside =
        quietly([this] { ftp_.Rename(kRemoteSettingsFile, kRemoteSettingsBackup); });
    // If the final rename fails, the old file is moved back only if it was moved aside, and then
    // the incoming copy is removed. The gateway is left with its previous settings.
    try {
        ftp_.Rename(kRemoteSettingsIncoming, kRemoteSettingsFile);
    } catch (const FtpError& error) {
        if (moved_aside) {
            quietly([this] { ftp_.Rename(kRemoteSettingsBackup, kRemoteSettingsFile); });
        }
        quietly([this] { ftp_.Delete(kRemoteSettingsIncoming); });
        host_.ShowMessage(error.what());
        return false;
    }
    return true;
}
