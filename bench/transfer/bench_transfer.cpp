// Transfer speed against the same peers the tests use, each beside a reference client on the
// same peer in the same run: YMODEM to lrzsz rb (reference: lrzsz sb -k) over a pty, an 8 MB FTP
// upload to pyftpdlib, and the DVR manager's download of a 64 MB recording from the gateway
// simulator's FTP server (reference for both: the curl command line), all in active mode.
#include <benchmark/benchmark.h>
#include <poll.h>
#include <pty.h>
#include <sys/time.h>
#include <termios.h>
#include <unistd.h>
#include <csignal>

#include <chrono>
#include <cstdio>
#include <map>

#include "PeerProcess.h"
#include "source/audio/DvrFtpSession.h"
#include "source/audio/DvrManager.h"
#include "source/transfer/FdBytePort.h"
#include "source/transfer/FtpClient.h"
#include "source/transfer/YmodemSender.h"

namespace {

// Sizes of the three payloads: 1 MiB for YMODEM, 8 MiB for the FTP upload and 64 MiB for the DVR
// download. Each run compares the received file's size against one of these to decide whether it
// succeeded.
constexpr std::size_t kYmodemBytes = 1024 * 1024;
constexpr std::size_t kFtpBytes = 8 * 1024 * 1024;
constexpr std::size_t kDvrBytes = 64 * 1024 * 1024;

using Clock = std::chrono::steady_clock;

// Mean seconds per run of each benchmark, for the ratios printed at the end.
std::map<std::string, double>& Means() {
    // Function-local static, filled by Record when a benchmark's loop finishes and read by main
    // after all benchmarks have run. A benchmark that skips with an error returns before Record,
    // so it leaves no entry here.
    static std::map<std::string, double> means;
    return means;
}

// A pseudo-terminal pair. The peer process gets the slave end and the sender uses the master end.
// openpty failing throws, and the destructor closes both descriptors.
struct Pty {
    Pty() {
        if (::openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) {
            throw std::runtime_error("openpty failed");
        }
        // Both ends are switched to raw mode so that no byte of the binary protocol is translated,
        // echoed or turned into a signal on either side.
        termios mode{};
        ::tcgetattr(slave, &mode);
        ::cfmakeraw(&mode);
        ::tcsetattr(slave, TCSANOW, &mode);
        ::tcgetattr(master, &mode);
        ::cfmakeraw(&mode);
        ::tcsetattr(master, TCSANOW, &mode);
    }
    ~Pty() {
        ::close(master);
        ::close(slave);
    }
    int master = -1;
    int slave = -1;
};

// The sender's side of the pty, read the way sb reads it: blocked in read() until an alarm
// signal ends the wait, rather than woken by poll() first. rb's exit flush reaches through the
// pty and discards an answer not yet read; a blocked reader takes it in time, a polling one
// loses that race about every other run and waits out the closing block's silence. A serial
// line has no such race, so this keeps the comparison about the protocol engines.
class BlockingPtyPort final : public BytePort {
public:
    // The handler does nothing, and without SA_RESTART a blocked read() returns -1 with EINTR when
    // SIGALRM arrives instead of being resumed. The handler is installed for the whole process and
    // stays after the port is destroyed.
    explicit BlockingPtyPort(int fd) : fd_(fd) {
        struct sigaction action {};
        action.sa_handler = [](int) {};  // only interrupts read(); no SA_RESTART
        ::sigemptyset(&action.sa_mask);
        ::sigaction(SIGALRM, &action, nullptr);
    }
    // A receiver that has gone leaves the pty full; a write must not wait for it for ever.
    void Write(const std::uint8_t* data, std::size_t size) override {
        // A pty write may take only part of the data, so this loops until every byte has gone out.
        // Each round waits up to 10 s for room before giving up.
        while (size > 0) {
            pollfd entry{fd_, POLLOUT, 0};
            // poll returns 0 on timeout and -1 on error; either case ends the transfer with
            // BytePortError.
            if (::poll(&entry, 1, 10000) != 1) {
                throw BytePortError("the receiver stopped reading");
            }
            const ssize_t written = ::write(fd_, data, size);
            if (written < 0) {
                throw BytePortError("write failed");
            }
            // Advances past the bytes the kernel accepted, so the next round writes only the
            // remainder.
            data += written;
            size -= static_cast<std::size_t>(written);
        }
    }
    std::optional<std::uint8_t> ReadByte(std::chrono::milliseconds timeout) override {
        // Bytes left over from the previous read() are served first, without a system call.
        if (next_ < got_) {
            return buffer_[next_++];
        }
        const auto deadline = Clock::now() + timeout;
        // The alarm repeats every 10 ms, so one that fires before read() starts is no hang.
        itimerval alarm{};
        // The first expiry and the interval are both 10 ms. A 1000 ms timeout therefore allows
        // about 100 interruptions, and after each one the loop checks the deadline again.
        alarm.it_interval.tv_usec = 10000;
        alarm.it_value.tv_usec = 10000;
        ::setitimer(ITIMER_REAL, &alarm, nullptr);
        ssize_t got = 0;
        // read() returns -1 on each alarm. It is retried until it yields data or the deadline
        // passes. If data arrives after the deadline it is still taken, because got > 0 ends the
        // loop first.
        while ((got = ::read(fd_, buffer_, sizeof buffer_)) <= 0 && Clock::now() < deadline) {
        }
        // The timer is stopped before returning, so no later SIGALRM interrupts other calls such
        // as the poll() in Write.
        const itimerval off{};
        ::setitimer(ITIMER_REAL, &off, nullptr);
        if (got <= 0) {
            return std::nullopt;
        }
        // After a fresh read, the buffer holds got bytes, next_ restarts at 0 and the first of
        // them is returned now.
        got_ = static_cast<std::size_t>(got);
        next_ = 0;
        return buffer_[next_++];
    }
    void DiscardInput() override {
        // Drops the locally buffered bytes first, then drains the kernel's input without blocking.
        // The zero-timeout poll stops the loop as soon as nothing more is readable.
        next_ = got_ = 0;
        pollfd entry{fd_, POLLIN, 0};
        while (::poll(&entry, 1, 0) == 1 && ::read(fd_, buffer_, sizeof buffer_) > 0) {
        }
    }

private:
    int fd_;
    std::uint8_t buffer_[4096];
    std::size_t next_ = 0;
    std::size_t got_ = 0;
};

// rb runs in the inbox directory with its stdin and stdout on the pty's slave end, so the file it
// receives lands in the inbox under the sent name.
std::unique_ptr<PeerProcess> StartRb(const Pty& pty, const std::filesystem::path& inbox) {
    PeerProcess::Options options;
    options.argv = {"rb"};
    options.working_dir = inbox;
    options.stdin_stdout_fd = pty.slave;
    return std::make_unique<PeerProcess>(options);
}

// Stores the mean seconds per run, for example a 2.5 s total over 5 runs gives 0.5 s. It also
// reports bytes times runs as the bytes processed.
void Record(benchmark::State& state, const std::string& name, double seconds_total, int runs,
            std::size_t bytes) {
    Means()[name] = seconds_total / runs;
    state.SetBytesProcessed(static_cast<int64_t>(bytes) * runs);
}

// Every run gets a new inbox and a new pty, so no leftover bytes or earlier file can carry over.
// The clock starts before rb is launched, so its start-up time is counted, as in the sb reference.
void BM_YmodemToRb_ZoraTovix(benchmark::State& state) {
    TempDir dir;
    WriteFile(dir / "image.bin", PatternBytes(kYmodemBytes));
    const YmodemTimings timings;  // as on the gateway's serial line
    double total = 0;
    int runs = 0;
    for (auto _ : state) {
        TempDir inbox;
        Pty pty;
        BlockingPtyPort port(pty.master);
        const auto start = Clock::now();
        auto rb = StartRb(pty, inbox.Path());
        YmodemSender sender(port, nullptr, timings);
        const auto result = sender.SendFile((dir / "image.bin").string());
        // Waiting for rb after SendFile returns means the run includes rb's exit. Its exit status
        // is part of the success check below.
        const int status = rb->Wait();
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        // Any failure (the sender's result, rb's exit status or a short file) skips the benchmark.
        // Record is then never reached, so main prints no ratio for it.
        if (result != YmodemResult::kSuccess || status != 0 ||
            std::filesystem::file_size(inbox / "image.bin") != kYmodemBytes) {
            const std::string why = std::string("YMODEM transfer failed: ") +
                                    YmodemResultText(result) + ", rb exit " +
                                    std::to_string(status);
            state.SkipWithError(why.c_str());
            return;
        }
        // With UseManualTime, this wall-clock measurement is the time the library reports for the
        // iteration.
        state.SetIterationTime(seconds);
        total += seconds;
        ++runs;
    }
    Record(state, "ymodem_zoratovix", total, runs, kYmodemBytes);
}

// The reference run puts sb on the pty's master end, where the other benchmark's sender sits. It
// waits for sb first and then for rb, so both exits fall inside the measured time.
void BM_YmodemToRb_LrzszSb(benchmark::State& state) {
    TempDir dir;
    WriteFile(dir / "image.bin", PatternBytes(kYmodemBytes));
    double total = 0;
    int runs = 0;
    for (auto _ : state) {
        TempDir inbox;
        Pty pty;
        const auto start = Clock::now();
        auto rb = StartRb(pty, inbox.Path());
        PeerProcess::Options options;
        options.argv = {"sb", "-k", (dir / "image.bin").string()};
        options.stdin_stdout_fd = pty.master;
        PeerProcess sb(options);
        const int sb_status = sb.Wait();
        const int rb_status = rb->Wait();
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        if (sb_status != 0 || rb_status != 0 ||
            std::filesystem::file_size(inbox / "image.bin") != kYmodemBytes) {
            state.SkipWithError("sb to rb failed");
            return;
        }
        state.SetIterationTime(seconds);
        total += seconds;
        ++runs;
    }
    Record(state, "ymodem_sb", total, runs, kYmodemBytes);
}

// One pyftpdlib server and one local 8 MiB file, shared by both upload benchmarks. Both therefore
// upload to the same server directory and overwrite the same update.bin.
struct FtpBench {
    TempDir server;
    TempDir local;
    FtpPeer peer;
    FtpBench() {
        peer = StartPyFtpd(server.Path());
        WriteFile(local / "update.bin", PatternBytes(kFtpBytes));
    }
};

// The static starts the server on the first call, and it stays running until the program exits.
FtpBench& SharedFtp() {
    static FtpBench bench;
    return bench;
}

void BM_FtpUpload8MB_ZoraTovix(benchmark::State& state) {
    FtpBench& ftp = SharedFtp();
    double total = 0;
    int runs = 0;
    for (auto _ : state) {
        // Connecting and logging in, the upload, and disconnecting all fall inside the measured
        // time, as with the curl process below.
        const auto start = Clock::now();
        NoEventPump pump;
        FtpClient client(pump);
        FtpConnectionSettings settings;
        settings.host = "127.0.0.1";
        settings.port = ftp.peer.port;
        settings.user = ftp.peer.user;
        settings.password = ftp.peer.password;
        client.Connect(settings);
        client.Upload((ftp.local / "update.bin").string(), "update.bin");
        client.Disconnect();
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        if (std::filesystem::file_size(ftp.server / "update.bin") != kFtpBytes) {
            state.SkipWithError("upload incomplete");
            return;
        }
        state.SetIterationTime(seconds);
        total += seconds;
        ++runs;
    }
    Record(state, "ftp_zoratovix", total, runs, kFtpBytes);
}

// curl's "-P -" selects active mode using the address of the control connection. -s silences
// progress output while -S still prints errors, and -T uploads the named file.
void BM_FtpUpload8MB_CurlCli(benchmark::State& state) {
    FtpBench& ftp = SharedFtp();
    double total = 0;
    int runs = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        PeerProcess::Options options;
        options.argv = {"curl",
                        "-s",
                        "-S",
                        "-P",
                        "-",
                        "-u",
                        ftp.peer.user + ":" + ftp.peer.password,
                        "-T",
                        (ftp.local / "update.bin").string(),
                        "ftp://127.0.0.1:" + std::to_string(ftp.peer.port) + "/update.bin"};
        PeerProcess curl(options);
        const int status = curl.Wait();
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        if (status != 0 || std::filesystem::file_size(ftp.server / "update.bin") != kFtpBytes) {
            state.SkipWithError("curl upload failed");
            return;
        }
        state.SetIterationTime(seconds);
        total += seconds;
        ++runs;
    }
    Record(state, "ftp_curl", total, runs, kFtpBytes);
}

// The gateway simulator with a 64 MB recording on its RAM disk.
struct DvrBench {
    // The simulator's state directory. The recording is written under it at dvr/ramdisk/, which is
    // the path the remote name points to.
    TempDir state;
    TempDir work;
    std::unique_ptr<PeerProcess> simulator;
    int port = 0;
    const std::string password = "bench-Pw#64";
    const std::string remote = "/dvr/ramdisk/long_recording.wav";

    DvrBench() {
        // The password reaches the simulator through a file in the work directory, and Settings()
        // logs in with the same string.
        WriteFile(work / "password", std::vector<std::uint8_t>(password.begin(), password.end()));
        PeerProcess::Options options;
        options.argv = {Python(),
                        ZT_SIMULATOR_SCRIPT,
                        "--state-dir",
                        state.Path().string(),
                        "--password-file",
                        (work / "password").string(),
                        "--heartbeat-seconds",
                        "0"};
        // The simulator's stdout is piped so the constructor can read its start-up lines.
        options.pipe_stdio = true;
        simulator = std::make_unique<PeerProcess>(options);
        // Reads lines until one starts with LISTENING and contains " ftp=". The port is parsed
        // from the digits after that marker, because stoi stops at the first non-digit: "LISTENING
        // ftp=2121 web=80" gives 2121.
        while (port == 0) {
            const std::string line = simulator->ReadLine();
            const auto ftp = line.find(" ftp=");
            if (line.rfind("LISTENING", 0) == 0 && ftp != std::string::npos) {
                port = std::stoi(line.substr(ftp + 5));
            }
        }
        // The recording is written only after the simulator reports that it is listening.
        WriteFile(state / "dvr/ramdisk/long_recording.wav", PatternBytes(kDvrBytes, 7));
    }

    FtpConnectionSettings Settings() const {
        FtpConnectionSettings settings;
        settings.host = "127.0.0.1";
        settings.port = port;
        settings.user = "root";
        settings.password = password;
        return settings;
    }
};

// Shared by the three DVR benchmarks. The simulator starts on the first call and the recording is
// generated once.
DvrBench& SharedDvr() {
    static DvrBench bench;
    return bench;
}

// The error_code overload does not throw. A missing or unreadable file sets error and counts as
// incomplete, and so does any size other than exactly 64 MiB.
bool Complete(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::file_size(path, error) == kDvrBytes && !error;
}

// As the DVR manager's connection does it, login included: connect, download, disconnect.
void BM_DvrDownload64MB_ZoraTovix(benchmark::State& state) {
    // Each run opens a new session, so connecting and logging in are timed together with the
    // transfer.
    DvrBench& dvr = SharedDvr();
    double total = 0;
    int runs = 0;
    for (auto _ : state) {
        TempDir local;
        NoEventPump pump;
        const auto start = Clock::now();
        auto session = MakeDvrFtpClientSession(pump);
        session->Connect(dvr.Settings());
        session->Download(dvr.remote, (local / "copy.wav").string());
        session->Disconnect();
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        if (!Complete(local / "copy.wav")) {
            state.SkipWithError("download incomplete");
            return;
        }
        state.SetIterationTime(seconds);
        total += seconds;
        ++runs;
    }
    Record(state, "dvr_zoratovix", total, runs, kDvrBytes);
}

// The manager's "<<<<" on the RAM disk's listing, with the window's connections already open.
class NoDvrWindow final : public DvrWindow {
public:
    // Every message is collected. The benchmarks treat any message at all as a failure.
    void ShowMessage(const std::string& text) override { messages.push_back(text); }
    // Every question is answered no and every prompt is cancelled, so nothing waits for a user.
    bool Confirm(const std::string&, const std::string&) override { return false; }
    std::optional<std::string> PromptText(const std::string&, const std::string&,
                                          const std::string&) override {
        return std::nullopt;
    }
    std::optional<int> PromptNumber(const std::string&, const std::string&, int) override {
        return std::nullopt;
    }
    void ShowScreen(const DvrScreen&) override {}
    void ShowDriveItems(const std::vector<DvrDriveItem>&) override {}
    void ShowTrackItems(const std::vector<DvrTrackItem>&) override {}
    void ShowClientStatus(const std::string&) override {}
    void ShowLastReply(const std::string&) override {}
    void ShowProgress(DvrBar, std::uint64_t, std::uint64_t) override {}
    void RereadLocalFolder() override {}
    void ShowBusy(bool) override {}
    bool StartProgram(const std::string&, const std::optional<std::string>&) override {
        return false;
    }
    std::optional<std::string> ChooseExecutable() override { return std::nullopt; }

    std::vector<std::string> messages;
};

// The manager connects and lists the RAM disk once, outside the timed loop. Only DownloadFromDrive
// is measured.
void BM_DvrDownload64MB_DvrManagerConnected(benchmark::State& state) {
    DvrBench& dvr = SharedDvr();
    NoEventPump pump;
    auto a = MakeDvrFtpClientSession(pump);
    auto b = MakeDvrFtpClientSession(pump);
    NoDvrWindow window;
    std::string editor;
    // Two sessions over the same pump, plus an empty editor string. The settings callback returns
    // the shared simulator's settings each time it is called.
    DvrManager manager({*a, *b, window, [&] { return dvr.Settings(); }, editor, nullptr});
    manager.Reconnect();
    manager.SelectView(DvrViewKind::kControllerRam);
    int row = -1;
    // Finds the recording's row in the listing. If the name occurred more than once, the last
    // match would win.
    for (size_t i = 0; i < manager.DriveItems().size(); ++i) {
        if (manager.DriveItems()[i].name == "long_recording.wav") {
            row = static_cast<int>(i);
        }
    }
    // A missing row, or any message shown while reconnecting or listing, means the setup failed.
    // The benchmark stops before timing anything.
    if (row < 0 || !window.messages.empty()) {
        state.SkipWithError("the RAM disk listing has no recording");
        return;
    }
    double total = 0;
    int runs = 0;
    for (auto _ : state) {
        TempDir local;
        const auto start = Clock::now();
        // The target is a directory, and the file keeps its listed name there, which is the name
        // checked below.
        manager.DownloadFromDrive({row}, local.Path().string());
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        if (!Complete(local / "long_recording.wav") || !window.messages.empty()) {
            state.SkipWithError("download failed");
            return;
        }
        state.SetIterationTime(seconds);
        total += seconds;
        ++runs;
    }
    Record(state, "dvr_manager", total, runs, kDvrBytes);
}

void BM_DvrDownload64MB_CurlCli(benchmark::State& state) {
    DvrBench& dvr = SharedDvr();
    double total = 0;
    int runs = 0;
    for (auto _ : state) {
        TempDir local;
        const auto start = Clock::now();
        PeerProcess::Options options;
        // curl's FTP paths are relative to the login directory. An encoded slash ("%2F") followed
        // by the remote path without its first character makes the path absolute:
        // "/%2Fdvr/ramdisk/long_recording.wav".
        options.argv = {
            "curl",
            "-s",
            "-S",
            "-P",
            "-",
            "-u",
            "root:" + dvr.password,
            "-o",
            (local / "copy.wav").string(),
            "ftp://127.0.0.1:" + std::to_string(dvr.port) + "/%2F" + dvr.remote.substr(1)};
        PeerProcess curl(options);
        const int status = curl.Wait();
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        if (status != 0 || !Complete(local / "copy.wav")) {
            state.SkipWithError("curl download failed");
            return;
        }
        state.SetIterationTime(seconds);
        total += seconds;
        ++runs;
    }
    Record(state, "dvr_curl", total, runs, kDvrBytes);
}

}  // namespace

// rb stalls either sender for seconds now and then (see YmodemTimings); several runs each
// keep one stall from deciding the ratio.
BENCHMARK(BM_YmodemToRb_ZoraTovix)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_YmodemToRb_LrzszSb)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
// Each comparison pair is registered with the same settings: manual time, exactly five iterations,
// and results in milliseconds.
BENCHMARK(BM_FtpUpload8MB_ZoraTovix)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FtpUpload8MB_CurlCli)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DvrDownload64MB_ZoraTovix)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DvrDownload64MB_DvrManagerConnected)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DvrDownload64MB_CurlCli)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

// Runs every benchmark first, then prints one ratio per pair from the means that Record stored.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    auto& means = Means();
    auto ratio = [&](const char* reference, const char* ours) {
        // A pair is skipped if either side has no mean, either because it failed or was filtered
        // out, or if the local mean is not positive. The ratio is reference over ours, so a
        // reference of 0.8 s against 0.4 s prints 2.000, meaning twice as fast.
        if (means.count(reference) == 0 || means.count(ours) == 0 || means[ours] <= 0) {
            return;
        }
        std::printf("speed ratio %-18s %.3f (reference %.3f s, ZoraTovix %.3f s per run)\n", ours,
                    means[reference] / means[ours], means[reference], means[ours]);
    };
    ratio("ymodem_sb", "ymodem_zoratovix");
    ratio("ftp_curl", "ftp_zoratovix");
    ratio("dvr_curl", "dvr_zoratovix");
    ratio("dvr_curl", "dvr_manager");
    return 0;
}
