// What the settings backup and restore need from the main window and the device link: the
// gateway's FTP account, the two file dialogs, message boxes, the window's enabling and the plain
// send. Both operations run on the user-interface thread and block it while the FTP client works.
#pragma once

#include <functional>
#include <optional>
#include <string>

class FtpClient;
struct FtpConnectionSettings;

// The gateway's settings file and the copy a restore keeps of its predecessor.
inline constexpr const char* kRemoteSettingsFile = "/mnt/permanent/settings/zora_persistent_copy1";
inline constexpr const char* kRemoteSettingsBackup =
    "/mnt/permanent/settings/zora_persistent_copy1.bak";
// A restore's upload lands here first, so a broken upload never replaces the settings file.
inline constexpr const char* kRemoteSettingsIncoming =
    "/mnt/permanent/settings/zora_persistent_copy1.incoming";
inline constexpr const char* kBackupExtension = "zra";

inline constexpr const char* kFtpConnectFailedText =
    "Error Connecting to FTP Client.  Please try again.";

// The connection settings' address and device password; user "root", active mode.
struct GatewayFtpAccount {
    std::string host;
    std::string password;
    int port = 21;
};

class BackupRestoreHost {
public:
    virtual ~BackupRestoreHost() = default;

    virtual GatewayFtpAccount FtpAccount() const = 0;
    // SaveDialog1: the name chosen (may be empty), nothing when the dialog was cancelled.
    virtual std::optional<std::string> ChooseBackupName() = 0;
    // OpenDialog1 with the given filter: the chosen file's full path, nothing when cancelled.
    virtual std::optional<std::string> ChooseRestoreFile(const std::string& filter) = 0;
    // Modal message box with an OK button.
    virtual void ShowMessage(const std::string& text) = 0;
    // Modal Yes/No question with a warning icon; true for Yes.
    virtual bool AskWarningYesNo(const std::string& text, const std::string& caption) = 0;
    virtual void SetMainWindowEnabled(bool enabled) = 0;
    // The device link's plain send, outside the command encoder; false when no link took it.
    virtual bool SendPlainText(const std::string& text) = 0;
    // Shows that a file transfer runs, with a Cancel that calls cancel (from inside the
    // transfer's event processing); TransferEnded takes it away again.
    virtual void TransferStarted(const std::string& what, std::function<void()> cancel) = 0;
    virtual void TransferEnded() = 0;
};

using VerboseLog = std::function<void(const std::string&)>;

// Logs "Connecting ftp..." and connects with login. False after telling the operator why: the FTP
// client's own error text when the attempt failed, else the documented message.
bool ConnectToGateway(FtpClient& ftp, BackupRestoreHost& host, const VerboseLog& log);
// Closes the session whatever state it is in; a dropped connection is not worth a message here.
void CloseGatewaySession(FtpClient& ftp);

// How a transfer run with the host's Cancel on offer ended.
struct CancellableOutcome {
    std::optional<std::string> failure;  // the FTP client's error text, if it failed
    bool cancelled = false;              // the operator clicked Cancel (counts only on failure)
};
// Runs transfer (an FTP client call that throws FtpError) while the host shows what runs and
// offers Cancel, which aborts ftp.
CancellableOutcome RunCancellable(FtpClient& ftp, BackupRestoreHost& host, const std::string& what,
                                  const std::function<void()>& transfer);
FtpConnectionSettings GatewayFtpSettings(const GatewayFtpAccount& account);
