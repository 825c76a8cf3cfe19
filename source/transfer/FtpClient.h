// One FTP session to a server (the gateway's settings, firmware and DVR files), on libcurl.
// The object keeps its control connection between operations; a second object is a second
// session. Operations block until done and run the event pump meanwhile (see CurlTransfer), so
// they must be called from the thread that owns the pump; a call made from inside the pump
// while one is running fails with FtpError.
#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "source/transfer/EventPump.h"

class CurlTransfer;

struct FtpConnectionSettings {
    std::string host;
    int port = 21;
    std::string user;
    std::string password;
    // The gateway expects active mode (the server connects back for data).
    bool passive = false;
    long connect_timeout_seconds = 15;
    long response_timeout_seconds = 30;
    // A transfer slower than one byte per second for this long is given up.
    long stall_timeout_seconds = 60;
    // Every operation also ends at a deadline that grows with the bytes it has moved: this long,
    // plus a second for every min_average_bytes_per_second bytes. A server that trickles just
    // fast enough to pass the stall limit cannot hold an operation for good.
    long deadline_base_seconds = 120;
    long min_average_bytes_per_second = 4096;
};

// Carries the server's reply text when there is one, else libcurl's description.
class FtpError : public std::runtime_error {
public:
    FtpError(const std::string& message, std::string reply_text, int curl_code)
        : std::runtime_error(message), reply_text_(std::move(reply_text)), curl_code_(curl_code) {}
    const std::string& ReplyText() const { return reply_text_; }
    int CurlCode() const { return curl_code_; }

private:
    std::string reply_text_;
    int curl_code_;
};

enum class FtpDirection { kUpload, kDownload };

// Bounds of one directory listing: no gateway folder comes near them.
inline constexpr std::size_t kMaxListingBytes = 1024 * 1024;
inline constexpr std::size_t kMaxListingEntries = 10000;

// What an operation was, for the success/failure notifications.
enum class FtpOperation {
    kConnect,
    kChangeDir,
    kMakeDir,
    kDelete,
    kRemoveDir,
    kList,
    kRename,
    kDownload,
    kUpload,
};

// "ChangeDir", "MakeDir", "Delete", "RemoveDir", "List", "Rename", "Download", "Upload" ...
const char* FtpOperationName(FtpOperation operation);

// Why an operation failed, in plain words: a cancel and a time-out name themselves; then the
// server's last reply when it is an error; then a transfer that ended short; only then libcurl's
// error buffer (which may hold an earlier, unrelated text) or its own text for the code.
std::string FtpFailureReason(int curl_code, const std::string& last_reply,
                             const std::string& error_buffer);

class FtpObserver {
public:
    virtual ~FtpObserver() = default;
    // Own status texts and every reply line of the server; the password never appears.
    virtual void FtpStatusText(const std::string& /*text*/) {}
    virtual void FtpTransferStarted(FtpDirection /*direction*/, std::uint64_t /*total*/) {}
    // Bytes moved so far and the expected total (0 when the server did not tell it).
    virtual void FtpProgress(FtpDirection /*direction*/, std::uint64_t /*done*/,
                             std::uint64_t /*total*/) {}
    virtual void FtpTransferEnded(FtpDirection /*direction*/, bool /*succeeded*/) {}
    virtual void FtpConnectionChanged(bool /*connected*/) {}
    // After every operation that reached the server.
    virtual void FtpOperationFinished(FtpOperation /*operation*/, bool /*succeeded*/) {}
};

class FtpClient {
public:
    explicit FtpClient(EventPump& pump, FtpObserver* observer = nullptr);
    ~FtpClient();
    FtpClient(const FtpClient&) = delete;
    FtpClient& operator=(const FtpClient&) = delete;

    void SetObserver(FtpObserver* observer) { observer_ = observer; }

    // Opens the control connection and logs in; the current directory becomes the login
    // directory. Throws FtpError (login refused, host unreachable ...).
    void Connect(const FtpConnectionSettings& settings);
    bool Connected() const { return connected_; }
    // Ends the session (QUIT). Throws FtpError after closing when the control connection had
    // already been lost, so a caller can tell a clean end from a dropped one.
    void Disconnect();

    // Remote names are relative to the current directory unless they start with "/".
    void ChangeDir(const std::string& dir);
    void ChangeDirUp();
    const std::string& CurrentDir() const { return current_dir_; }
    // The detailed listing (LIST) of the current directory, one text per line. A listing past
    // kMaxListingBytes or kMaxListingEntries is stopped and fails as "listing too large".
    std::vector<std::string> List();

    // Never overwrites: fails when local_path exists. The bytes arrive in a part file beside it
    // ("<name>.part") that takes the name only once complete; a failed download leaves no file.
    void Download(const std::string& remote_name, const std::string& local_path);
    // For names taken from a listing: refuses a name that is not a plain file name before it
    // becomes a local path, then downloads it into local_folder.
    void DownloadListedFile(const std::string& listed_name, const std::string& local_folder);
    // Replaces the remote file; image (binary) mode.
    void Upload(const std::string& local_path, const std::string& remote_name);
    void Rename(const std::string& from, const std::string& to);
    void Delete(const std::string& name);
    void MakeDir(const std::string& name);
    void RemoveDir(const std::string& name);

    // The last reply line of the server ("226 Transfer complete.").
    const std::string& LastReply() const { return last_reply_; }

    // Ends the running operation with FtpError; callable from the pump or an observer.
    void Abort();

    // Absolute, normalised form of a remote name against the current directory.
    std::string RemotePath(const std::string& name) const;

private:
    struct Operation;
    void Prepare(Operation& operation, const std::string& url);
    void Run(Operation& operation, FtpOperation kind, const std::string& what);
    void RunCommands(const std::vector<std::string>& commands, FtpOperation kind,
                     const std::string& what);
    std::string BaseUrl() const;
    std::string UrlFor(const std::string& absolute_path, bool directory) const;
    void RequireConnected() const;
    bool DeadlinePassed(const Operation& operation, long long bytes_moved) const;
    void Status(const std::string& text);

    static size_t OnHeader(char* data, size_t size, size_t count, void* self);
    static int OnProgress(void* operation, long long dl_total, long long dl_now, long long ul_total,
                          long long ul_now);

    EventPump& pump_;
    FtpObserver* observer_;
    std::unique_ptr<CurlTransfer> curl_;
    FtpConnectionSettings settings_;
    bool connected_ = false;
    std::string current_dir_ = "/";
    std::string last_reply_;
    // An observer's exception cannot cross libcurl's C frames; it is carried past them.
    std::exception_ptr callback_error_;
};
