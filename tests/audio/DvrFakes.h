// Stand-ins for the DVR manager's FTP connections and window: an in-memory gateway directory
// tree that records every command, and a window that records what it was told and answers the
// questions from queues.
#pragma once

#include <deque>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "source/audio/DvrManager.h"

// Keeps the gateway's directory tree in a map from absolute path to listing lines, records every
// command as an FTP-like line, and throws FtpError to act out failures; transfers and MakeDir
// leave the tree unchanged.
class FakeDvrFtp final : public DvrFtpSession {
public:
    // Directories that exist, with the listing lines each one answers.
    std::map<std::string, std::vector<std::string>> dirs;
    // Makes Connect record the attempt and then throw a login failure.
    bool refuse_connect = false;
    // Makes Download and Upload throw a disk-full error after recording the command.
    bool fail_transfers = false;
    bool connected = false;
    // Reset to "/root" on each successful connect.
    std::string cwd = "/root";
    std::vector<std::string> calls;
    int connects = 0;
    int aborts = 0;
    // Stored and never called.
    DvrFtpEvents* events = nullptr;
    // Run inside the next operation, as the window's events would run while it waits.
    std::function<void()> during_next_operation;

    void SetEvents(DvrFtpEvents* e) override { events = e; }
    void Connect(const FtpConnectionSettings& settings) override {
        ++connects;
        calls.push_back("CONNECT " + settings.user + "@" + settings.host);
        if (refuse_connect) {
            throw FtpError("Connect failed: 530 Login incorrect.", "530 Login incorrect.", 67);
        }
        connected = true;
        cwd = "/root";
    }
    bool Connected() const override { return connected; }
    void Disconnect() override {
        // QUIT is recorded only when connected, so repeated disconnects record it once.
        if (connected) {
            calls.push_back("QUIT");
        }
        connected = false;
    }
    // Only counts calls; whatever is running is not interrupted.
    void Abort() override { ++aborts; }
    void ChangeDir(const std::string& dir) override {
        const std::string target = Absolute(dir);
        // Recorded before the existence check, so a failed change still appears in `calls`, and
        // the working directory is left as it was.
        Operation("CWD " + target);
        if (dirs.count(target) == 0) {
            throw FtpError("ChangeDir " + target + " failed: 550 No such directory.",
                           "550 No such directory.", 9);
        }
        cwd = target;
    }
    void ChangeDirUp() override {
        // "/mnt/usb" goes up to "/mnt", and "/root" to "/"; at "/" it stays at "/", which must be
        // a key in `dirs`.
        const size_t slash = cwd.rfind('/');
        ChangeDir(slash == 0 ? "/" : cwd.substr(0, slash));
    }
    std::string CurrentDir() const override { return cwd; }
    std::vector<std::string> List() override {
        Operation("LIST " + cwd);
        // operator[] answers an empty listing for a directory that has none recorded.
        return dirs[cwd];
    }
    void Download(const std::string& remote_name, const std::string& local_path) override {
        Operation("RETR " + Absolute(remote_name) + " > " + local_path);
        Fail();
    }
    void Upload(const std::string& local_path, const std::string& remote_name) override {
        Operation("STOR " + local_path + " > " + Absolute(remote_name));
        Fail();
    }
    void Rename(const std::string& from, const std::string& to) override {
        Operation("RNFR " + Absolute(from) + " RNTO " + Absolute(to));
        // Only the old name leaves the listing; the new name is not added.
        Forget(Absolute(from));
    }
    void Delete(const std::string& name) override {
        Operation("DELE " + Absolute(name));
        Forget(Absolute(name));
    }
    // Records the command only; the new directory is neither listed nor entered into `dirs`.
    void MakeDir(const std::string& name) override { Operation("MKD " + Absolute(name)); }
    void RemoveDir(const std::string& name) override {
        Operation("RMD " + Absolute(name));
        Forget(Absolute(name));
    }
    std::string LastReply() const override { return "226 Transfer complete."; }

    // The recorded commands other than connecting, directory changes and listings.
    std::vector<std::string> Changes() const {
        std::vector<std::string> changes;
        for (const auto& call : calls) {
            if (call.rfind("CWD ", 0) != 0 && call.rfind("LIST ", 0) != 0 &&
                call.rfind("CONNECT ", 0) != 0 && call != "QUIT") {
                changes.push_back(call);
            }
        }
        return changes;
    }

private:
    // A deleted, removed or renamed entry leaves its directory's listing.
    void Forget(const std::string& path) {
        // "/mnt/usb/a.wav" removes every line ending in " a.wav" from the "/mnt/usb" listing, and
        // a top-level name such as "/x" edits the "/" listing.
        const size_t slash = path.rfind('/');
        auto& lines = dirs[slash == 0 ? "/" : path.substr(0, slash)];
        const std::string ending = " " + path.substr(slash + 1);
        std::erase_if(lines, [&](const std::string& line) {
            return line.size() >= ending.size() &&
                   line.compare(line.size() - ending.size(), ending.size(), ending) == 0;
        });
    }
    std::string Absolute(const std::string& name) const {
        // A name with a leading slash is kept as it is; otherwise "x" becomes "/x" at "/" and
        // "/dvr/x" in "/dvr".
        if (!name.empty() && name[0] == '/') {
            return name;
        }
        return (cwd == "/" ? "" : cwd) + "/" + name;
    }
    void Operation(const std::string& call) {
        // Every operation fails while disconnected, before anything is recorded.
        if (!connected) {
            throw FtpError("Not connected", "", 0);
        }
        calls.push_back(call);
        if (during_next_operation) {
            // The hook is moved out and cleared before it runs, so it runs once even when it
            // starts another operation.
            auto run = std::move(during_next_operation);
            during_next_operation = nullptr;
            run();
        }
    }
    void Fail() {
        if (fail_transfers) {
            throw FtpError("Transfer failed: 552 Disk full.", "552 Disk full.", 25);
        }
    }
};

// Records what the manager shows and answers its questions from queues: confirmations default to
// Yes, while text and number prompts give nothing once their queues run out.
class FakeDvrWindow final : public DvrWindow {
public:
    std::vector<std::string> messages;
    std::vector<std::string> questions;  // "caption: text"
    std::deque<bool> answers;            // Confirm; Yes when empty
    // A queued nullopt answers a prompt as cancelled.
    std::deque<std::optional<std::string>> texts;
    std::deque<std::optional<int>> numbers;
    std::vector<std::string> prompts;
    DvrScreen screen;
    int screens_shown = 0;
    std::vector<DvrDriveItem> drive;
    std::vector<DvrTrackItem> tracks;
    std::string status;
    std::vector<std::string> started;  // "program argument"
    std::optional<std::string> chosen_executable;
    std::vector<bool> busy_changes;
    int local_rereads = 0;

    void ShowMessage(const std::string& text) override { messages.push_back(text); }
    bool Confirm(const std::string& caption, const std::string& text) override {
        questions.push_back(caption + ": " + text);
        if (answers.empty()) {
            return true;
        }
        const bool answer = answers.front();
        answers.pop_front();
        return answer;
    }
    std::optional<std::string> PromptText(const std::string& caption, const std::string& text,
                                          const std::string& initial) override {
        // Records "caption: text [initial]", so a test can check the suggested value as well.
        prompts.push_back(caption + ": " + text + " [" + initial + "]");
        return Take(texts);
    }
    std::optional<int> PromptNumber(const std::string& caption, const std::string& text,
                                    int initial) override {
        prompts.push_back(caption + ": " + text + " [" + std::to_string(initial) + "]");
        return Take(numbers);
    }
    void ShowScreen(const DvrScreen& s) override {
        screen = s;
        // Keeps only the last screen but counts every call.
        ++screens_shown;
    }
    void ShowDriveItems(const std::vector<DvrDriveItem>& items) override { drive = items; }
    void ShowTrackItems(const std::vector<DvrTrackItem>& items) override { tracks = items; }
    void ShowClientStatus(const std::string& text) override { status = text; }
    void ShowLastReply(const std::string&) override {}
    // Progress is ignored.
    void ShowProgress(DvrBar, std::uint64_t, std::uint64_t) override {}
    void RereadLocalFolder() override { ++local_rereads; }
    void ShowBusy(bool busy) override { busy_changes.push_back(busy); }
    bool StartProgram(const std::string& program,
                      const std::optional<std::string>& argument) override {
        started.push_back(program + " " + argument.value_or("<none>"));
        return true;
    }
    std::optional<std::string> ChooseExecutable() override { return chosen_executable; }

private:
    template <typename T>
    static std::optional<T> Take(std::deque<std::optional<T>>& queue) {
        if (queue.empty()) {
            return std::nullopt;
        }
        auto value = queue.front();
        queue.pop_front();
        return value;
    }
};

// "-rw-r--r--   1 root root 1234 Dec 13 05:47 name", as pyftpdlib and BusyBox list a file.
inline std::string FileLine(const std::string& name, int size = 1234) {
    // The name follows the time field, which is why deleting matches on a space followed by the
    // name.
    return "-rw-r--r--   1 root     root     " + std::to_string(size) + " Dec 13 05:47 " + name;
}
inline std::string DirLine(const std::string& name) {
    // Directory lines differ only in the leading 'd', the permissions, the link count and the
    // size.
    return "drwxr-xr-x   2 root     root     4096 Dec 13 05:47 " + name;
}
