// Connecting to and leaving the gateway's FTP server for the backup and the restore.
#include "source/maintenance/BackupRestoreHost.h"

#include "source/transfer/FtpClient.h"

// Host, port and password come straight from the account; the user name and the transfer mode are
// fixed here and cannot be changed through the account.
FtpConnectionSettings GatewayFtpSettings(const GatewayFtpAccount& account) {
    FtpConnectionSettings settings;
    settings.host = account.host;
    settings.port = account.port;
    settings.user = "root";
    settings.password = account.password;
    settings.passive = false;
    return settings;
}

bool ConnectToGateway(FtpClient& ftp, BackupRestoreHost& host, const VerboseLog& log) {
    if (log) {
        log("Connecting ftp...");
    }
    try {
        // A thrown FtpError ends the attempt with the client's own text. A Connect that returns
        // without throwing is still checked below.
        ftp.Connect(GatewayFtpSettings(host.FtpAccount()));
    } catch (const FtpError& error) {
        host.ShowMessage(error.what());
        return false;
    }
    // Covers a Connect that returned without an error but left no session open. The operator gets
    // the fixed text instead.
    if (!ftp.Connected()) {
        host.ShowMessage(kFtpConnectFailedText);
        return false;
    }
    return true;
}

void CloseGatewaySession(FtpClient& ftp) {
    try {
        ftp.Disconnect();
    } catch (const FtpError&) {
        // The session is closed either way.
    }
}

CancellableOutcome RunCancellable(FtpClient& ftp, BackupRestoreHost& host, const std::string& what,
                                  const std::function<void()>& transfer) {
    CancellableOutcome outcome;
    // The cancel callback captures ftp and outcome by reference. It is meant to run only while
    // transfer() runs, between TransferStarted and TransferEnded.
    host.TransferStarted(what, [&ftp, &outcome] {
        outcome.cancelled = true;
        ftp.Abort();
    });
    try {
        transfer();
    } catch (const FtpError& error) {
        outcome.failure = error.what();
    }
    // Reached after both success and FtpError, so the Cancel is taken away in both cases before
    // the outcome is returned.
    host.TransferEnded();
    return outcome;
}
