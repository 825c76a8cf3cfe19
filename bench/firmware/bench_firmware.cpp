// The firmware update against the gateway simulator, each road beside a reference client on the
// same server in the same run:
// - network road, 14 MB image: the whole update (upload, save, flash, reboot, reconnect) and its
//   FTP part, beside the curl command line uploading the same file to the same FTP server in
//   active mode;
// - serial road: the YMODEM send of the firmware steps into the boot loader's "loady" receiver
//   over the simulator's pty (unpaced), beside lrzsz sb sending the same file to it.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <QCoreApplication>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>

#include "source/maintenance/FirmwareUpdate.h"
#include "source/maintenance/LegacyImageHeader.h"
#include "source/transfer/FdBytePort.h"
#include "tests/integration/ConsoleCore.h"
#include "tests/support/GatewaySimulator.h"
#include "tests/support/LegacyImage.h"
#include "tests/transfer/PeerProcess.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::size_t kNetworkImageBytes = 14'000'000;
// 1 MiB, that is 1048576 bytes, for the serial road, whose YMODEM send is far slower per byte than
// FTP.
constexpr std::size_t kSerialImageBytes = 1024 * 1024;

// Mean seconds per run, keyed by name; the benchmarks fill it and main reads it after all runs to
// print the speed ratios. A function-local static, so every benchmark and main share one map.
std::map<std::string, double>& Means() {
    static std::map<std::string, double> means;
    return means;
}

// A boot-loader image of `size` bytes in all, made by mkimage.
void WriteImage(const std::filesystem::path& path, std::size_t size, const char* version) {
    // The payload is the requested size minus the header, so the finished file is exactly `size`
    // bytes; for the network image that is 14'000'000 minus kLegacyImageHeaderBytes.
    std::string data(size - kLegacyImageHeaderBytes, '\0');
    for (std::size_t i = 0; i < data.size(); ++i) {
        // Bytes come only from the index, so every run writes the same varied content rather than
        // a run of zeros.
        data[i] = static_cast<char>(((i + 64) * 2654435761u) >> 13);
    }
    // A failure is only reported; the benchmarks go on and then fail on the upload outcome, the
    // flash size or the transfer check.
    if (!WriteLegacyImage(path, data, "ZORA firmware " + std::string(version))) {
        std::fprintf(stderr, "mkimage could not make the benchmark's image\n");
    }
}

// Drops every progress call, so no window work falls inside the timed runs.
class NullProgress final : public FirmwareProgressView {
public:
    void SetStatus(const std::string&) override {}
    void AddDetail(const std::string&) override {}
    void SetPercent(int) override {}
    void SetMaximum(int) override {}
    void SetUserValue(float) override {}
    void SetColour(ProgressColour) override {}
    void ShowWindow() override {}
    void CloseWindow() override {}
    void Reset() override {}
    void OfferCancel(std::function<void()>) override {}
    void WithdrawCancel() override {}
};

// ChooseImage returns the fixed path whatever it is asked, so the update takes the benchmark's
// image with no prompt; messages go to stderr so failures stay visible.
class FixedDialogs final : public FirmwareDialogs {
public:
    explicit FixedDialogs(std::string path) : path_(std::move(path)) {}
    std::optional<std::string> ChooseImage(const std::string&, const std::string&) override {
        return path_;
    }
    void ShowMessage(const std::string& text, const std::string&) override {
        std::fprintf(stderr, "message: %s\n", text.c_str());
    }
    void CloseAboutWindow() override {}

private:
    std::string path_;
};

// Wraps the pty descriptor in a BytePort for the length of one transfer; fd stays -1 until the
// serial benchmark sets it.
class FdLine final : public FirmwareSerialLine {
public:
    int fd = -1;
    void WithLine(const std::function<void(BytePort&)>& transfer) override {
        NoEventPump pump;
        FdBytePort port(fd, pump);
        transfer(port);
    }
};

// Times the FTP part of the update; everything else goes straight through.
class TimedSteps final : public FirmwareUpdateSteps {
public:
    // Holds a reference only, so the FirmwareUpdate must outlive this object.
    explicit TimedSteps(FirmwareUpdate& steps) : steps_(steps) {}
    bool ChooseFirmwareImage() override { return steps_.ChooseFirmwareImage(); }
    void CloseAboutWindow() override {}
    std::uint64_t ImageBytes() const override { return steps_.ImageBytes(); }
    void ProgressSetStatus(const std::string& t) override { steps_.ProgressSetStatus(t); }
    void ProgressAddDetail(const std::string& t) override { steps_.ProgressAddDetail(t); }
    void ProgressSetPercent(int p) override { steps_.ProgressSetPercent(p); }
    void ProgressSetMaximum(int m) override { steps_.ProgressSetMaximum(m); }
    void ProgressSetUserValue(float v) override { steps_.ProgressSetUserValue(v); }
    void ProgressSetColour(ProgressColour c) override { steps_.ProgressSetColour(c); }
    // Showing, closing and resetting the progress window are dropped rather than passed on.
    void ProgressShow() override {}
    void ProgressClose() override {}
    void ProgressReset() override {}
    void StartYmodemTransmit() override { steps_.StartYmodemTransmit(); }
    int ProtocolStatus() const override { return steps_.ProtocolStatus(); }
    bool TransferSucceeded() const override { return steps_.TransferSucceeded(); }
    bool TransferCancelled() const override { return steps_.TransferCancelled(); }
    // Times only the upload and keeps its outcome for the check after the run; ftp_seconds is
    // overwritten on each call, so it holds the latest upload.
    FtpUploadOutcome UploadFirmwareImage() override {
        const auto start = Clock::now();
        outcome = steps_.UploadFirmwareImage();
        ftp_seconds = std::chrono::duration<double>(Clock::now() - start).count();
        return outcome;
    }

    double ftp_seconds = 0;
    // Starts as NoConnection, so a run in which the upload is never reached fails the Succeeded
    // check.
    FtpUploadOutcome outcome = FtpUploadOutcome::NoConnection;

private:
    FirmwareUpdate& steps_;
};

// ---- network road ---------------------------------------------------------------------------

struct NetworkBench {
    TempDir local;
    GatewaySimulator gateway;
    std::unique_ptr<integration::ConsoleCore> console;
    bool ready = false;

    // Writes the image, starts the simulator with a one-second flash, then connects the console
    // and waits up to 60 s; ready stays false if any step fails.
    NetworkBench() {
        WriteImage(local / "zora-firmware.bin", kNetworkImageBytes, "V3.19");
        // On this return console stays null, and the benchmarks test ready before touching it.
        if (!gateway.Start({"--flash-seconds", "1"})) {
            std::fprintf(stderr, "simulator: %s\n", gateway.Error().c_str());
            return;
        }
        console = std::make_unique<integration::ConsoleCore>(gateway.TelnetPort(),
                                                             gateway.DevicePassword());
        console->StartConnecting();
        ready = integration::RunEventsUntil([this] { return console->IsConnected(); }, 60000);
    }
};

// A function-local static, so the simulator starts once and both network benchmarks upload to the
// same server.
NetworkBench& Network() {
    static NetworkBench bench;
    return bench;
}

void BM_NetworkRoad14MB_ZoraTovix(benchmark::State& state) {
    NetworkBench& net = Network();
    if (!net.ready) {
        state.SkipWithError("no connection to the simulator");
        return;
    }
    NullProgress progress;
    FixedDialogs dialogs((net.local / "zora-firmware.bin").string());
    FdLine line;
    NoEventPump pump;
    FirmwareUpdateOptions options;
    options.ftp_port = net.gateway.FtpPort();
    // The update runs on the stubs above plus the console's own settings, with the FTP port taken
    // from the simulator.
    FirmwareUpdate update({progress, dialogs, line, net.console->settings, pump, {}}, options);
    TimedSteps steps(update);
    net.console->manager.SetFirmwareUpdateSteps(&steps);
    double ftp_total = 0;
    double total = 0;
    int runs = 0;
    for (auto _ : state) {
        // The number of states recorded before the dispatch; the run counts as back only once the
        // console is connected again and more than two new states have appeared.
        const std::size_t first = net.console->status.states.size();
        const auto start = Clock::now();
        net.console->manager.Dispatch(START_FIRMWARE_UPDATE);
        const bool back = integration::RunEventsUntil(
            [&] {
                const auto& states = net.console->status.states;
                return net.console->IsConnected() && states.size() > first + 2;
            },
            120000);
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        // The simulator's flash partition file; its size must equal the image's for the run to
        // count.
        const QString flash = net.gateway.StateDirectory() + "/dev/mtdblock3";
        if (!back || steps.outcome != FtpUploadOutcome::Succeeded ||
            std::filesystem::file_size(flash.toStdString()) != kNetworkImageBytes) {
            state.SkipWithError("the update did not complete");
            break;
        }
        // Benchmarks registered with UseManualTime report this figure, not the library's own
        // clock.
        state.SetIterationTime(seconds);
        total += seconds;
        ftp_total += steps.ftp_seconds;
        ++runs;
    }
    // Cleared before steps is destroyed, so the manager keeps no dangling pointer.
    net.console->manager.SetFirmwareUpdateSteps(nullptr);
    if (runs > 0) {
        Means()["network_update"] = total / runs;
        Means()["ftp_zoratovix"] = ftp_total / runs;
        state.counters["ftp_part_s"] = ftp_total / runs;
        // For example, three runs give 42'000'000 bytes.
        state.SetBytesProcessed(static_cast<int64_t>(kNetworkImageBytes) * runs);
    }
}

void BM_NetworkRoad14MB_CurlCliUpload(benchmark::State& state) {
    NetworkBench& net = Network();
    if (!net.ready) {
        state.SkipWithError("no simulator");
        return;
    }
    // The password goes to curl in a file, not on its command line.
    const auto netrc = net.local / "netrc";
    // A temporary stream, so the file is flushed and closed before curl starts.
    std::ofstream(netrc) << "machine 127.0.0.1 login root password " << net.gateway.DevicePassword()
                         << "\n";
    double total = 0;
    int runs = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        PeerProcess::Options options;
        // Silent except for errors, active mode via "-P -", credentials from the netrc file, and
        // an upload of the same image to update.bin on the simulator's FTP port.
        options.argv = {"curl",
                        "-s",
                        "-S",
                        "-P",
                        "-",
                        "--netrc-file",
                        netrc.string(),
                        "-T",
                        (net.local / "zora-firmware.bin").string(),
                        "ftp://127.0.0.1:" + std::to_string(net.gateway.FtpPort()) + "/update.bin"};
        PeerProcess curl(options);
        const int status = curl.Wait();
        // The time includes starting the curl process, which the reference pays on each upload.
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        if (status != 0) {
            state.SkipWithError("curl upload failed");
            break;
        }
        state.SetIterationTime(seconds);
        total += seconds;
        ++runs;
    }
    if (runs > 0) {
        Means()["ftp_curl"] = total / runs;
        state.SetBytesProcessed(static_cast<int64_t>(kNetworkImageBytes) * runs);
    }
}

// ---- serial road ----------------------------------------------------------------------------

struct SerialBench {
    TempDir local;
    GatewaySimulator gateway;
    int fd = -1;
    std::string received;

    // Starts the simulator with a pty serial line and its boot loader, then opens that pty; fd
    // stays -1 if the start fails.
    SerialBench() {
        WriteImage(local / "zora-firmware.bin", kSerialImageBytes, "V3.19");
        if (!gateway.Start({"--serial-pty", "--boot-loader", "--flash-seconds", "0.1"}) ||
            gateway.SerialDevice().empty()) {
            return;
        }
        // O_NOCTTY keeps the pty from becoming the process's controlling terminal.
        fd = ::open(gateway.SerialDevice().c_str(), O_RDWR | O_NOCTTY);
        // Raw mode turns off echo, line editing and CR/LF translation, which would otherwise alter
        // YMODEM blocks.
        termios mode{};
        ::tcgetattr(fd, &mode);
        ::cfmakeraw(&mode);
        ::tcsetattr(fd, TCSANOW, &mode);
    }
    ~SerialBench() {
        if (fd >= 0) {
            ::close(fd);
        }
    }
    void Write(const std::string& text) const {
        if (::write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
            std::fprintf(stderr, "pty write failed\n");
        }
    }
    // Collects pty input into received in 50 ms polls until the marker appears or the deadline
    // passes; on success it drops everything up to the end of the marker. For example "ab bfin> x"
    // with marker "bfin>" leaves " x".
    bool ReadUntil(const std::string& marker, int timeout_ms = 60000) {
        const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
        // The buffer is checked first, so a marker that is already held returns at once.
        while (received.find(marker) == std::string::npos) {
            if (Clock::now() > deadline) {
                return false;
            }
            pollfd entry{fd, POLLIN, 0};
            if (::poll(&entry, 1, 50) == 1) {
                char buffer[4096];
                const ssize_t got = ::read(fd, buffer, sizeof buffer);
                if (got > 0) {
                    received.append(buffer, static_cast<std::size_t>(got));
                }
            }
        }
        received.erase(0, received.find(marker) + marker.size());
        return true;
    }
    // The boot loader waits for a file; its banner and first 'C' are left for the sender,
    // which passes over the text to the 'C'.
    bool StartReceiver() {
        // Send a blank line, wait for the prompt, flush stale input, then start "loady"; the call
        // does not wait for the receiver's 'C', which the sender reads itself.
        received.clear();
        Write(" \r");
        if (!ReadUntil("bfin>")) {
            return false;
        }
        ::usleep(200000);
        ::tcflush(fd, TCIFLUSH);
        received.clear();
        Write("loady 0x1000000\r");
        ::usleep(100000);
        return true;
    }
    // A sender may have read the boot loader's closing lines with the last answer: a blank line
    // brings its prompt back.
    bool ReceiverDone() {
        // The returned prompt confirms the boot loader has left its receiver; both serial
        // benchmarks time this step, so they stay comparable.
        Write(" \r");
        return ReadUntil("bfin>");
    }
};

// Shared by both serial benchmarks, which take turns on the same pty and simulator.
SerialBench& Serial() {
    static SerialBench bench;
    return bench;
}

void BM_SerialRoadYmodem1MB_ZoraTovix(benchmark::State& state) {
    SerialBench& serial = Serial();
    if (serial.fd < 0) {
        state.SkipWithError("no simulator pty");
        return;
    }
    NullProgress progress;
    FixedDialogs dialogs((serial.local / "zora-firmware.bin").string());
    FdLine line;
    // Transfers go straight over the benchmark's open pty.
    line.fd = serial.fd;
    NoEventPump pump;
    integration::TestConnectionSettings settings(integration::SerialDevice("pty"), "");
    FirmwareUpdate update({progress, dialogs, line, settings, pump, {}}, {});
    // Picks the image once, before the loop; FixedDialogs answers with the path, and the result is
    // not checked.
    update.ChooseFirmwareImage();
    double total = 0;
    int runs = 0;
    for (auto _ : state) {
        if (!serial.StartReceiver()) {
            state.SkipWithError("no boot loader prompt");
            break;
        }
        const auto start = Clock::now();
        update.StartYmodemTransmit();
        // ReceiverDone runs only when the send succeeded, so a failed send is not followed by a
        // prompt wait.
        const bool done = update.TransferSucceeded() && serial.ReceiverDone();
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        if (!done) {
            state.SkipWithError("YMODEM send failed");
            break;
        }
        state.SetIterationTime(seconds);
        total += seconds;
        ++runs;
    }
    if (runs > 0) {
        Means()["ymodem_zoratovix"] = total / runs;
        state.SetBytesProcessed(static_cast<int64_t>(kSerialImageBytes) * runs);
    }
}

void BM_SerialRoadYmodem1MB_LrzszSb(benchmark::State& state) {
    SerialBench& serial = Serial();
    if (serial.fd < 0) {
        state.SkipWithError("no simulator pty");
        return;
    }
    double total = 0;
    int runs = 0;
    for (auto _ : state) {
        if (!serial.StartReceiver()) {
            state.SkipWithError("no boot loader prompt");
            break;
        }
        const auto start = Clock::now();
        PeerProcess::Options options;
        // sb sends the same file with 1024-byte blocks (-k), reading and writing the pty as its
        // stdin and stdout.
        options.argv = {"sb", "-k", (serial.local / "zora-firmware.bin").string()};
        options.stdin_stdout_fd = serial.fd;
        PeerProcess sb(options);
        const int status = sb.Wait();
        // A zero exit status alone is not enough; the boot loader must also show its prompt again.
        const bool done = status == 0 && serial.ReceiverDone();
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        if (!done) {
            state.SkipWithError("sb failed");
            break;
        }
        state.SetIterationTime(seconds);
        total += seconds;
        ++runs;
    }
    if (runs > 0) {
        Means()["ymodem_sb"] = total / runs;
        state.SetBytesProcessed(static_cast<int64_t>(kSerialImageBytes) * runs);
    }
}

}  // namespace

// Every benchmark reports manual time over exactly three runs; the network road is shown in
// seconds, the others in milliseconds.
BENCHMARK(BM_NetworkRoad14MB_ZoraTovix)->UseManualTime()->Iterations(3)->Unit(benchmark::kSecond);
BENCHMARK(BM_NetworkRoad14MB_CurlCliUpload)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SerialRoadYmodem1MB_ZoraTovix)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SerialRoadYmodem1MB_LrzszSb)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    auto& means = Means();
    // Prints reference over ours, so a value above 1 means ZoraTovix was faster; for example curl
    // at 2.0 s and ours at 1.6 s gives 1.250. It prints nothing when either mean is missing, as
    // after a skipped or filtered benchmark, or when ours is not positive.
    auto ratio = [&](const char* reference, const char* ours, const char* what) {
        if (means.count(reference) == 0 || means.count(ours) == 0 || means[ours] <= 0) {
            return;
        }
        std::printf("speed ratio %-28s %.3f (reference %.3f s, ZoraTovix %.3f s per run)\n", what,
                    means[reference] / means[ours], means[reference], means[ours]);
    };
    ratio("ftp_curl", "ftp_zoratovix", "network road FTP part");
    ratio("ymodem_sb", "ymodem_zoratovix", "serial road YMODEM");
    // The end-to-end time is printed only when the network update ran at least once.
    if (means.count("network_update") != 0) {
        std::printf("network road end to end %.3f s per update (FTP part %.3f s)\n",
                    means["network_update"], means["ftp_zoratovix"]);
    }
    return 0;
}
