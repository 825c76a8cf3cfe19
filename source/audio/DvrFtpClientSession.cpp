// The DVR manager's FTP connection on the transfer component's FtpClient.
#include <cctype>

#include "source/audio/DvrFtpSession.h"

namespace {

// A reply line starts with three digits, such as "226 Transfer complete"; "Connected" is not one.
// The chars are cast to unsigned char because isdigit is undefined for negative values.
bool IsReplyLine(const std::string& text) {
    return text.size() >= 3 && std::isdigit(static_cast<unsigned char>(text[0])) &&
           std::isdigit(static_cast<unsigned char>(text[1])) &&
           std::isdigit(static_cast<unsigned char>(text[2]));
}

// Wraps FtpClient and receives its callbacks as its FtpObserver, sorting the status text into
// replies and plain status for the manager's events.
class DvrFtpClientSession final : public DvrFtpSession, private FtpObserver {
public:
    // client_ is declared after events_ and last_reply_, which its callbacks touch, so both exist
    // before it and outlive it.
    explicit DvrFtpClientSession(EventPump& pump) : client_(pump, this) {}

    void SetEvents(DvrFtpEvents* events) override { events_ = events; }
    void Connect(const FtpConnectionSettings& settings) override { client_.Connect(settings); }
    bool Connected() const override { return client_.Connected(); }
    // Swallows FtpError so Disconnect never throws, as the interface requires.
    void Disconnect() override {
        try {
            client_.Disconnect();
        } catch (const FtpError&) {
            // The connection was already gone; it is closed now either way.
        }
    }
    void Abort() override { client_.Abort(); }
    void ChangeDir(const std::string& dir) override { client_.ChangeDir(dir); }
    void ChangeDirUp() override { client_.ChangeDirUp(); }
    std::string CurrentDir() const override { return client_.CurrentDir(); }
    std::vector<std::string> List() override { return client_.List(); }
    void Download(const std::string& remote_name, const std::string& local_path) override {
        client_.Download(remote_name, local_path);
    }
    void Upload(const std::string& local_path, const std::string& remote_name) override {
        client_.Upload(local_path, remote_name);
    }
    void Rename(const std::string& from, const std::string& to) override {
        client_.Rename(from, to);
    }
    void Delete(const std::string& name) override { client_.Delete(name); }
    void MakeDir(const std::string& name) override { client_.MakeDir(name); }
    void RemoveDir(const std::string& name) override { client_.RemoveDir(name); }
    // Kept across operations: one that needed no exchange (a change to the directory the server
    // is already in) leaves the previous reply standing.
    std::string LastReply() const override { return last_reply_; }

private:
    // Reply lines are remembered for LastReply even when no events sink is set.
    void FtpStatusText(const std::string& text) override {
        const bool reply = IsReplyLine(text);
        if (reply) {
            last_reply_ = text;
        }
        if (events_ == nullptr) {
            return;
        }
        if (reply) {
            events_->DvrFtpReply(text);
        } else {
            events_->DvrFtpStatus(text);
        }
    }
    // Only the bytes done so far are passed on; the total is dropped.
    void FtpProgress(FtpDirection, std::uint64_t done, std::uint64_t) override {
        if (events_ != nullptr) {
            events_->DvrFtpProgress(done);
        }
    }
    // The success flag is dropped; the manager learns of a failure through FtpError.
    void FtpTransferEnded(FtpDirection, bool) override {
        if (events_ != nullptr) {
            events_->DvrFtpTransferEnded();
        }
    }

    DvrFtpEvents* events_ = nullptr;
    std::string last_reply_;
    FtpClient client_;
};

}  // namespace

// The session runs its transfers on the given pump, which must outlive the returned object.
std::unique_ptr<DvrFtpSession> MakeDvrFtpClientSession(EventPump& pump) {
    return std::make_unique<DvrFtpClientSession>(pump);
}
