// Starts and stops the independent peers the transfer tests talk to (FTP and HTTP servers,
// lrzsz), all on loopback or a pty. The destructor always ends the peer.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// A temporary folder, removed with everything in it.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& Path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

class PeerProcess {
public:
    struct Options {
        std::vector<std::string> argv;
        std::filesystem::path working_dir;
        int stdin_stdout_fd = -1;           // both standard streams on this descriptor (a pty)
        bool pipe_stdio = false;            // else: stdin and stdout pipes to the test
        std::filesystem::path stderr_path;  // empty: /dev/null
    };

    explicit PeerProcess(const Options& options);
    ~PeerProcess();
    PeerProcess(const PeerProcess&) = delete;
    PeerProcess& operator=(const PeerProcess&) = delete;

    // Reads one line of the peer's stdout; throws when none arrives in time.
    std::string ReadLine(std::chrono::milliseconds timeout = std::chrono::seconds(20));
    void Signal(int signal_number);
    // Waits for the peer to end; returns its exit status (128 + signal when killed).
    int Wait();
    // True once the peer has ended (reaps it without waiting).
    bool Exited();
    pid_t Pid() const { return pid_; }

private:
    pid_t pid_ = -1;
    int stdin_write_ = -1;
    int stdout_read_ = -1;
    std::string pending_;
    bool reaped_ = false;
    int status_ = 0;
};

std::filesystem::path TestSourceDir();
std::string Python();

// A loopback port nobody listens on at the moment of asking.
int UnusedLoopbackPort();

void WriteFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);
std::vector<std::uint8_t> ReadFile(const std::filesystem::path& path);
// Deterministic content that exercises every byte value, line ends included.
std::vector<std::uint8_t> PatternBytes(std::size_t size, unsigned seed = 1);

struct FtpPeer {
    std::unique_ptr<PeerProcess> process;
    int port = 0;
    std::string user;
    std::string password;
    // Folder on disk that the login directory maps to, and the login directory's name in FTP.
    std::filesystem::path writable_dir;
    std::string remote_dir;
};

// pyftpdlib serving root for user/password; rate > 0 throttles the data connections.
FtpPeer StartPyFtpd(const std::filesystem::path& root, long rate = 0);
// vsftpd in anonymous-write mode (no system account needed), folder pub/ under root.
FtpPeer StartVsftpd(const std::filesystem::path& work);
