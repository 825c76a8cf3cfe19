// Device link throughput, end to end: a gateway stream of prompts, chatter, a full report and
// incremental remote-logging blocks (correct CRCs) fed in 4096-byte reads, to a consumer that
// does nothing and to the real device mirror.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "source/link/LinkEvents.h"
#include "source/link/SerialCommClass.h"
#include "zir_345/crc.h"

#ifdef ZT_BENCH_WITH_MIRROR
#include "source/link/MirrorLinkAdaptor.h"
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
    const std::size_t clear = report.find("Clear Remote CRC");
    crc.add_bytes_skipping_carriage_returns(report.substr(clear + 16));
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

}  // namespace

BENCHMARK_MAIN();
