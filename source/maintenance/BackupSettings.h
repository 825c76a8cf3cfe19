// File > Backup Settings...: copies the gateway's settings file byte for byte to a desktop file
// "<name>.zra" over FTP.
#pragma once

#include <string>

#include "source/maintenance/BackupRestoreHost.h"

inline constexpr const char* kBackupNoNameText = "You must enter a valid filename.";
inline constexpr const char* kBackupSavedText = "File Saved Successfully";
inline constexpr const char* kBackupFailedText =
    "Cannot access settings file.  Please save settings and try again.";
inline constexpr const char* kBackupCancelledText = "Backup cancelled: no file was written.";

// The desktop file for a chosen name: the name, a dot and "zra". A name that already ends in
// ".zra" (the dialog may add it) is not given the extension twice.
std::string BackupFilePath(const std::string& chosen_name);

class SettingsBackup {
public:
    SettingsBackup(FtpClient& ftp, BackupRestoreHost& host, VerboseLog log);

    // BackupSettings1Click. A cancelled save dialog cancels the backup. The download goes to a
    // temporary file beside the target that takes the target's name only once complete, and an
    // existing file of that name is never replaced.
    void Run();

private:
    enum class Outcome { kSaved, kFailed, kCancelled };
    Outcome Download(const std::string& target);

    FtpClient& ftp_;
    BackupRestoreHost& host_;
    VerboseLog log_;
};
