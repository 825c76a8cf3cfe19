// Device link throughput, end to end: a gateway stream of prompts, chatter, a full report and
// incremental remote-logging blocks (correct CRCs) fed in 4096-byte reads, to a consumer that
// does nothing and to the real device mirror. And a hostile stream: 256 MiB of start markers that
// never end, against the same bytes without markers, with the memory it takes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "source/link/LinkEvents.h"
#include "source/link/SerialCommClass.h"
#include "zir_345/crc.h"

#ifdef ZT_BENCH_WITH_MIRROR
#include "source/app/MirrorLinkAdaptor.h"
#include "source/mirror/DeviceMirror.h"
#endif

namespace {

class NullPort final : public LinkPort {
public:
    void SetListener(LinkPortListener*) override {}
    bool Open(const LinkPortSettings&) override { return true; }
    bool Close() override { return true; }
    bool IsOpen() const override { return true; }
    bool Write(std::string_view) override { return true; }
};

class SerialSettings final : public ConnectionSettingsSource {
public:
    LinkPortSettings PortSettings() const override { return {}; }
    std::string ComPortText() const override { return "COM1"; }
    std::string DevicePassword() const override { return {}; }
};

class NoWait final : public WaitClock {
public:
    void WaitProcessingEvents(int) override {}
    void Sleep(int) override {}
};

class CountingSink final : public LinkEventSink {
public:
    void Dispatch(int event) override {
        ++events;
        if (event == FORCE_RESYNC) {
            ++resyncs;
        }
    }
    int CommandSource() const override { return 13; }
    long events = 0;
    long resyncs = 0;
};

class NoOpMirror final : public MirrorHooks {
public:
    void ReadPersistentText(const char* text, std::size_t length) override {
        benchmark::DoNotOptimize(text);
        benchmark::DoNotOptimize(length);
    }
    void RefreshOpenWindows(std::uint32_t, int, std::uint16_t) override {}
    bool CommandsCaughtUp(int, std::uint16_t) override { return false; }
    void FrequencyImportCaughtUp() override {}
    std::string GatewayFirmwareVersion() const override { return "V3.18"; }
};

std::string ReadFile(const char* path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string CrcTail(const crc_t& crc) {
    char tail[32];
    std::snprintf(tail, sizeof tail, "RemoteCRC 0x%08X\n", crc.value());
    return tail;
}

// One connection's worth of traffic: the full report, then incremental blocks answering pings.
std::string BuildStream() {
    std::string report = ReadFile(ZT_FULL_REPORT_PATH);
    report.erase(std::min(report.find("RemoteCRC"), report.size()));  // its placeholder CRC line
    crc_t crc;
    std::string stream = "\r\nroot:/> client no-carriage-returns\nZORA>(telnet 1).\nZORA>";
    // The gateway starts a full report with its clear line; the fixture's header line goes.
    report.erase(0, std::min(report.find("Clear Remote CRC"), report.size()));
    crc.add_bytes_skipping_carriage_returns(report.substr(16));
    stream += "{Start Remote Logging}" + report + CrcTail(crc) + "{End Remote Logging}\nZORA>";
    for (int i = 0; i < 200; ++i) {
        std::string body;
        for (int line = 0; line < 20; ++line) {
            char text[64];
            std::snprintf(text, sizeof text, "<port_active=0x%04X>\n<cor_active=0x%04X>\n",
                          (i + line) & 0x0FFF, (i * line) & 0x0FFF);
            body += text;
        }
        body += "[per_cmd_source_sync_value]\ni[13]=" + std::to_string(i) + "\n";
        crc.add_bytes_skipping_carriage_returns(body);
        stream += "ZORA>N223 \n{Start Remote Logging}" + body + CrcTail(crc) +
                  "{End Remote Logging}\nZORA>";
    }
    return stream;
}

void FeedStream(benchmark::State& state, MirrorHooks& mirror) {
    static const std::string stream = BuildStream();
    NullPort port;
    SerialSettings settings;
    NoWait clock;
    CountingSink sink;
    SerialCommClass link(port, port, settings, clock);
    link.SetEventSink(&sink);
    link.SetMirrorHooks(&mirror);
    link.OpenLink();
    for (auto _ : state) {
        for (std::size_t at = 0; at < stream.size(); at += SerialCommClass::kMaxReadSize) {
            const std::size_t length = std::min(SerialCommClass::kMaxReadSize, stream.size() - at);
            link.DataReceived(stream.data() + at, length);
        }
    }
    if (sink.resyncs != 0) {
        state.SkipWithError("a block failed its CRC check");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(stream.size()));
    state.counters["stream_bytes"] = static_cast<double>(stream.size());
}

void BM_LinkToNoOpConsumer(benchmark::State& state) {
    NoOpMirror mirror;
    FeedStream(state, mirror);
}
BENCHMARK(BM_LinkToNoOpConsumer)->Unit(benchmark::kMillisecond);

#ifdef ZT_BENCH_WITH_MIRROR
void BM_LinkToDeviceMirror(benchmark::State& state) {
    DeviceMirror mirror;
    MirrorLinkAdaptor hooks(mirror);
    FeedStream(state, hooks);
}
BENCHMARK(BM_LinkToDeviceMirror)->Unit(benchmark::kMillisecond);
#endif

// ---- start markers that never end ------------------------------------------------------------

constexpr std::size_t kHostileBytes = std::size_t{256} << 20;
constexpr std::string_view kStartMarker = "{Start Remote Logging}";

long ResidentKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::strtol(line.c_str() + 6, nullptr, 10);
        }
    }
    return 0;
}

// One period of the stream (the marker's length times the read size), so 4096-byte reads taken
// round it one after the other form an endless stream; the reads straddle markers everywhere.
std::string MarkerPeriod(bool markers) {
    std::string marker(kStartMarker);
    if (!markers) {
        marker[0] = '(';  // the same bytes, but no marker
    }
    std::string period;
    while (period.size() <
           marker.size() * SerialCommClass::kMaxReadSize + SerialCommClass::kMaxReadSize) {
        period += marker;
    }
    return period;
}

struct HostileRun {
    double seconds = 0;
    long peak_growth_kib = 0;
};

// 256 MiB in 4096-byte reads through a fresh link, the resident memory sampled every MiB.
HostileRun FeedHostile(bool markers) {
    const std::string period = MarkerPeriod(markers);
    const std::size_t wrap = kStartMarker.size() * SerialCommClass::kMaxReadSize;
    NullPort port;
    SerialSettings settings;
    NoWait clock;
    CountingSink sink;
    NoOpMirror mirror;
    SerialCommClass link(port, port, settings, clock);
    link.SetEventSink(&sink);
    link.SetMirrorHooks(&mirror);
    link.OpenLink();
    HostileRun run;
    const long idle = ResidentKiB();
    const auto start = std::chrono::steady_clock::now();
    std::size_t at = 0;
    for (std::size_t fed = 0; fed < kHostileBytes; fed += SerialCommClass::kMaxReadSize) {
        link.DataReceived(period.data() + at, SerialCommClass::kMaxReadSize);
        at = (at + SerialCommClass::kMaxReadSize) % wrap;
        if (fed % (std::size_t{1} << 20) == 0) {
            run.peak_growth_kib = std::max(run.peak_growth_kib, ResidentKiB() - idle);
        }
    }
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.peak_growth_kib = std::max(run.peak_growth_kib, ResidentKiB() - idle);
    benchmark::DoNotOptimize(link.BufferedBytes());
    return run;
}

// Both streams in one run, so the ratio compares like with like on the same machine; each is fed
// three times, taking turns, and the fastest of each counts (a shared machine is noisy).
void BM_DenseStartMarkersAgainstSameBytesWithout(benchmark::State& state) {
    HostileRun plain;
    HostileRun marked;
    for (auto _ : state) {
        for (int round = 0; round < 3; ++round) {
            const HostileRun p = FeedHostile(false);
            const HostileRun m = FeedHostile(true);
            if (round == 0 || p.seconds < plain.seconds) {
                plain.seconds = p.seconds;
            }
            if (round == 0 || m.seconds < marked.seconds) {
                marked.seconds = m.seconds;
            }
            plain.peak_growth_kib = std::max(plain.peak_growth_kib, p.peak_growth_kib);
            marked.peak_growth_kib = std::max(marked.peak_growth_kib, m.peak_growth_kib);
        }
    }
    state.counters["plain_s"] = plain.seconds;
    state.counters["markers_s"] = marked.seconds;
    state.counters["ratio"] = marked.seconds / plain.seconds;
    state.counters["markers_peak_MB_above_idle"] =
        static_cast<double>(marked.peak_growth_kib) / 1024;
    state.counters["plain_peak_MB_above_idle"] = static_cast<double>(plain.peak_growth_kib) / 1024;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 6 *
                            static_cast<std::int64_t>(kHostileBytes));
    // Also when the targets are missed, which hides the counters.
    std::fprintf(stderr,
                 "256 MiB without markers %.3f s, with start markers %.3f s (ratio %.2f), "
                 "peak %.1f MB above idle\n",
                 plain.seconds, marked.seconds, marked.seconds / plain.seconds,
                 static_cast<double>(marked.peak_growth_kib) / 1024);
    if (marked.seconds > 1.5 * plain.seconds) {
        state.SkipWithError("start markers cost more than 1.5 times the same bytes without");
    }
    if (marked.peak_growth_kib > 64 * 1024) {
        state.SkipWithError("start markers took more than 64 MB above idle");
    }
}
BENCHMARK(BM_DenseStartMarkersAgainstSameBytesWithout)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
