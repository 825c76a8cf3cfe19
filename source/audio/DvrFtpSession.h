// One of the DVR manager's two FTP connections, as the manager uses it: the operations of the
// transfer component's FtpClient behind an interface, so the manager's rules run against fakes.
// Failures throw FtpError carrying the client's own text.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "source/transfer/EventPump.h"
#include "source/transfer/FtpClient.h"

// What a connection reports while it works.
class DvrFtpEvents {
public:
    virtual ~DvrFtpEvents() = default;
    // The connection's own status ("Connecting to ...", "Connected", "Disconnected", failures).
    virtual void DvrFtpStatus(const std::string& text) = 0;
    // Every reply line of the server.
    virtual void DvrFtpReply(const std::string& line) = 0;
    virtual void DvrFtpProgress(std::uint64_t done) = 0;
    virtual void DvrFtpTransferEnded() = 0;
};

class DvrFtpSession {
public:
    virtual ~DvrFtpSession() = default;
    virtual void SetEvents(DvrFtpEvents* events) = 0;

    virtual void Connect(const FtpConnectionSettings& settings) = 0;
    virtual bool Connected() const = 0;
    // Never throws: a connection already lost is simply closed.
    virtual void Disconnect() = 0;
    // Ends a running operation (it then fails with FtpError).
    virtual void Abort() = 0;

    virtual void ChangeDir(const std::string& dir) = 0;
    virtual void ChangeDirUp() = 0;
    virtual std::string CurrentDir() const = 0;
    virtual std::vector<std::string> List() = 0;
    // Fails when local_path exists; a failed download leaves no local file.
    virtual void Download(const std::string& remote_name, const std::string& local_path) = 0;
    virtual void Upload(const std::string& local_path, const std::string& remote_name) = 0;
    virtual void Rename(const std::string& from, const std::string& to) = 0;
    virtual void Delete(const std::string& name) = 0;
    virtual void MakeDir(const std::string& name) = 0;
    virtual void RemoveDir(const std::string& name) = 0;
    // The server's last reply line on this connection.
    virtual std::string LastReply() const = 0;
};

// The real connection: an FtpClient whose transfers run the given event pump, so the window
// stays alive while a file moves.
std::unique_ptr<DvrFtpSession> MakeDvrFtpClientSession(EventPump& pump);
