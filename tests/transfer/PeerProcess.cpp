// Peer processes for the transfer tests; see PeerProcess.h.
#include "PeerProcess.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <thread>

#ifndef ZT_TRANSFER_TEST_DIR
// The build may define where the test scripts live; without it, the current directory is used.
#define ZT_TRANSFER_TEST_DIR "."
#endif
#ifndef ZT_PYTHON_PATH
// The Python interpreter's path, also overridable by the build.
#define ZT_PYTHON_PATH "/usr/bin/python3"
#endif

std::filesystem::path TestSourceDir() {
    return ZT_TRANSFER_TEST_DIR;
}
std::string Python() {
    return ZT_PYTHON_PATH;
}

TempDir::TempDir() {
    // mkdtemp rewrites the trailing XXXXXX in place, so the string's own buffer is passed and then
    // kept as the path.
    std::string pattern = (std::filesystem::temp_directory_path() / "zt-transfer-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("mkdtemp failed");
    }
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ignored;
    // The error_code overload keeps the destructor from throwing; a failed removal is ignored.
    std::filesystem::remove_all(path_, ignored);
}

PeerProcess::PeerProcess(const Options& options) {
    int in_pipe[2] = {-1, -1};
    int out_pipe[2] = {-1, -1};
    // O_CLOEXEC closes the original pipe ends at exec; only the dup2 copies on 0 and 1 survive,
    // because dup2 does not copy the flag.
    if (options.pipe_stdio &&
        (::pipe2(in_pipe, O_CLOEXEC) != 0 || ::pipe2(out_pipe, O_CLOEXEC) != 0)) {
        throw std::runtime_error("pipe failed");
    }
    // The pointers refer into options.argv and are prepared before fork, together with the stderr
    // path, so the child only calls system functions; execvp needs the null terminator.
    std::vector<char*> argv;
    for (const auto& arg : options.argv) {
        argv.push_back(const_cast<char*>(arg.c_str()));
    }
    argv.push_back(nullptr);
    const std::string stderr_path =
        options.stderr_path.empty() ? "/dev/null" : options.stderr_path.string();
    pid_ = ::fork();
    if (pid_ < 0) {
        throw std::runtime_error("fork failed");
    }
    // setsid makes the child lead a new session and process group, which lets the destructor kill
    // all its helpers through the negative pid.
    if (pid_ == 0) {
        ::setsid();
        // A given descriptor serves as both stdin and stdout and takes precedence over the pipes.
        if (options.stdin_stdout_fd >= 0) {
            ::dup2(options.stdin_stdout_fd, 0);
            ::dup2(options.stdin_stdout_fd, 1);
        } else if (options.pipe_stdio) {
            ::dup2(in_pipe[0], 0);
            ::dup2(out_pipe[1], 1);
        }
        // stderr goes to the requested file, truncated on each start, or to /dev/null.
        const int err = ::open(stderr_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (err >= 0) {
            ::dup2(err, 2);
        }
        // Exit codes 126 and 127 let Wait tell a failed chdir from a failed exec.
        if (!options.working_dir.empty() && ::chdir(options.working_dir.c_str()) != 0) {
            ::_exit(126);
        }
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    // The parent closes the child's ends so that ReadLine sees end-of-file once the child exits.
    if (options.pipe_stdio) {
        ::close(in_pipe[0]);
        ::close(out_pipe[1]);
        stdin_write_ = in_pipe[1];
        stdout_read_ = out_pipe[0];
    }
}

PeerProcess::~PeerProcess() {
    if (!reaped_) {
        // The peer leads its own session: its helpers (vsftpd's session processes) go too.
        ::kill(-pid_, SIGKILL);
        ::kill(pid_, SIGKILL);
        // Wait reaps the killed child so no zombie remains.
        Wait();
    }
    if (stdin_write_ >= 0) {
        ::close(stdin_write_);
    }
    if (stdout_read_ >= 0) {
        ::close(stdout_read_);
    }
}

// A line may arrive across several reads, or several lines in one read; pending_ keeps whatever
// follows the last returned newline for the next call, and only the '\n' is stripped.
std::string PeerProcess::ReadLine(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        const size_t end = pending_.find('\n');
        if (end != std::string::npos) {
            std::string line = pending_.substr(0, end);
            pending_.erase(0, end + 1);
            return line;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        // The deadline covers the whole call, not each poll; a negative stdout_read_ means no pipe
        // was requested.
        if (left.count() <= 0 || stdout_read_ < 0) {
            throw std::runtime_error("peer printed no line in time");
        }
        pollfd entry{stdout_read_, POLLIN, 0};
        // A poll timeout or interruption loops back to recompute the time left; once it reaches
        // zero, the next pass throws.
        if (::poll(&entry, 1, static_cast<int>(left.count())) <= 0) {
            continue;
        }
        char buffer[256];
        const ssize_t got = ::read(stdout_read_, buffer, sizeof buffer);
        if (got <= 0) {
            throw std::runtime_error("peer closed its output");
        }
        pending_.append(buffer, static_cast<size_t>(got));
    }
}

// After reaping, the pid may belong to another process, so signals are sent only before that.
void PeerProcess::Signal(int signal_number) {
    if (!reaped_) {
        ::kill(pid_, signal_number);
    }
}

// waitpid is retried on EINTR, and the status is cached so later calls return it again; death by a
// signal maps to 128 plus its number, e.g. SIGKILL 9 gives 137.
int PeerProcess::Wait() {
    if (!reaped_) {
        int status = 0;
        while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        reaped_ = true;
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    return status_;
}

// A non-blocking check that caches the status for Wait once the child is reaped.
bool PeerProcess::Exited() {
    if (!reaped_) {
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            reaped_ = true;
            status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
    }
    return reaped_;
}

// Binding port 0 lets the kernel pick a port, and getsockname reads it back; the socket is closed
// before returning, so another process can take the port first, which StartVsftpd retries for.
int UnusedLoopbackPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(fd);
        throw std::runtime_error("cannot bind a loopback port");
    }
    ::close(fd);
    return ntohs(address.sin_port);
}

void WriteFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::uint8_t> ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The same seed always gives the same bytes, so tests can regenerate expected content; the first
// up to seven bytes are then fixed, and a shorter buffer gets only a prefix of them.
std::vector<std::uint8_t> PatternBytes(std::size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::vector<std::uint8_t> bytes(size);
    for (auto& byte : bytes) {
        byte = static_cast<std::uint8_t>(random());
    }
    // Line ends and CP/M end-of-file bytes must survive untouched.
    const std::uint8_t specials[] = {'\r', '\n', '\r', 0x1A, 0x18, 0x18, 0x00};
    for (size_t i = 0; i < size && i < sizeof specials; ++i) {
        bytes[i] = specials[i];
    }
    return bytes;
}

// The script's first stdout line must be its port number; stoi throws if it is not a number.
FtpPeer StartPyFtpd(const std::filesystem::path& root, long rate) {
    FtpPeer peer;
    peer.user = "root";
    peer.password = "zora-test-secret";
    peer.writable_dir = root;
    peer.remote_dir = "/";
    PeerProcess::Options options;
    options.argv = {Python(),      (TestSourceDir() / "ftp_server.py").string(),
                    root.string(), peer.user,
                    peer.password, std::to_string(rate)};
    options.pipe_stdio = true;
    peer.process = std::make_unique<PeerProcess>(options);
    peer.port = std::stoi(peer.process->ReadLine());
    return peer;
}

namespace {

// True only if a connection to the loopback port is accepted, meaning something is listening.
bool Accepts(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return ok;
}

}  // namespace

FtpPeer StartVsftpd(const std::filesystem::path& work) {
    // vsftpd refuses a writable anonymous root, so uploads go to pub/, owned by the ftp user.
    const auto root = work / "root";
    const auto empty = work / "empty";
    std::filesystem::create_directories(root / "pub");
    std::filesystem::create_directories(empty);
    // The root and the secure chroot folder stay unwritable by others, while pub/ is opened to
    // everyone.
    std::filesystem::permissions(root, std::filesystem::perms(0755));
    std::filesystem::permissions(empty, std::filesystem::perms(0755));
    std::filesystem::permissions(root / "pub", std::filesystem::perms(0777));
    // If no ftp user exists, pub/ keeps its current owner and relies on its 0777 mode.
    if (const passwd* ftp = ::getpwnam("ftp"); ftp != nullptr) {
        if (::chown((root / "pub").c_str(), ftp->pw_uid, ftp->pw_gid) != 0) {
            throw std::runtime_error("cannot hand pub/ to the ftp user");
        }
    }
    FtpPeer peer;
    peer.user = "anonymous";
    peer.password = "tester@";
    peer.writable_dir = root / "pub";
    peer.remote_dir = "/pub";
    // vsftpd cannot report a port it chose, so it gets one that was free a moment ago; a
    // lost race is retried.
    for (int attempt = 0; attempt < 5; ++attempt) {
        peer.port = UnusedLoopbackPort();
        const auto config = work / "vsftpd.conf";
        // The config is rewritten on every attempt so it carries that attempt's port.
        std::ofstream(config) << "listen=YES\nlisten_ipv6=NO\nlisten_address=127.0.0.1\n"
                              << "listen_port=" << peer.port << "\n"
                              << "background=NO\nanonymous_enable=YES\nlocal_enable=NO\n"
                                 "write_enable=YES\nanon_upload_enable=YES\n"
                                 "anon_mkdir_write_enable=YES\nanon_other_write_enable=YES\n"
                                 "anon_world_readable_only=NO\nanon_umask=022\n"
                                 "no_anon_password=YES\n"
                              << "anon_root=" << root.string() << "\n"
                              << "secure_chroot_dir=" << empty.string() << "\n"
                              << "connect_from_port_20=NO\npasv_enable=YES\nport_enable=YES\n"
                                 "pasv_address=127.0.0.1\nseccomp_sandbox=NO\nisolate=NO\n"
                                 "isolate_network=NO\nxferlog_enable=NO\nsyslog_enable=NO\n"
                                 "dual_log_enable=NO\nuse_localtime=YES\n";
        PeerProcess::Options options;
        options.argv = {"vsftpd", config.string()};
        options.stderr_path = work / "vsftpd.err";
        peer.process = std::make_unique<PeerProcess>(options);
        // Up to 200 probes 25 ms apart, about five seconds, before the attempt is abandoned.
        for (int wait = 0; wait < 200; ++wait) {
            if (Accepts(peer.port)) {
                return peer;
            }
            if (peer.process->Exited()) {
                break;  // it died: port taken or bad config
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
        // Resetting the process kills vsftpd if it is still running, before the next port is
        // tried.
        peer.process.reset();
    }
    throw std::runtime_error("vsftpd did not start");
}
