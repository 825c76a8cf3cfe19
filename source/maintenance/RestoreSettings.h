// File > Restore Settings...: puts a desktop backup in place of the gateway's settings file over
// FTP and tells the gateway to take it up ("!207 2 \r").
#pragma once

#include <string>

#include "source/maintenance/BackupRestoreHost.h"

inline constexpr const char* kRestoreQuestionCaption = "Confirm Restore Settings.";
inline constexpr const char* kRestoredText = "Settings Restored Successfully";
inline constexpr const char* kRestoreReloadCommand = "!207 2 \r";
inline constexpr const char* kRestoreNotLoadedText =
    "The settings file was put on the gateway, but the command to load it could not be sent: "
    "the connection to the gateway is down. The gateway takes the file up at its next restart, "
    "or restore again once the console shows Connected.";
inline constexpr const char* kRestoreCancelledText =
    "Restore cancelled: the gateway's settings were not changed.";

// "Controller Settings|*.zra|all|*.*"
std::string RestoreDialogFilter();
// The part of a path after its last folder separator.
std::string BackupFileNamePart(const std::string& path);
std::string RestoreQuestion(const std::string& file_name);

class SettingsRestore {
public:
    SettingsRestore(FtpClient& ftp, BackupRestoreHost& host, VerboseLog log);

    // RestoreSettings1Click. The chosen file is read first and refused, with the reason, unless
    // it reads as a gateway settings file (SettingsFileCheck). The main window is disabled from
    // the confirmation until the result was acknowledged. The upload goes to a temporary remote
    // name first: the settings file is moved aside to ".bak" and replaced only once the upload is
    // complete, and moved back when that replacement fails. A failure shows the FTP client's error
    // and sends nothing.
    void Run();

private:
    bool FileMayBeRestored(const std::string& path);
    bool PutInPlace(const std::string& local_path);

    FtpClient& ftp_;
    BackupRestoreHost& host_;
    VerboseLog log_;
};
