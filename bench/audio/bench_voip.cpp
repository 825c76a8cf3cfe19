// VoIP under network jitter: the simulator sends its tone at 125 datagrams/s, each up to 20 ms
// early or late (uniform), through the real UDP socket into the playback ring, which the real
// sound output plays; push-to-talk is held the whole time, so captured audio goes back as well.
// For playback latencies 3, 5 and 7 chunks: underflows after the first chunk, the delay from a
// chunk's arrival until the play position reaches it (mean and max), what the sound server holds
// on top of that before it plays (mean and max), and the process's CPU use.
// Needs a sound server (scripts/bench starts one); ZT_VOIP_BENCH_SECONDS sets the run length
// (default 60); ZT_VOIP_BENCH_NO_PTT measures the playback direction alone. The CPU figure counts
// every thread of the process (the sound server's client threads too).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTcpSocket>
#include <QTimer>
#include <QUdpSocket>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>

#include "source/audio/VoIPManager.h"
#include "source/audio/qt/QtVoipLostTimer.h"
#include "source/audio/qt/QtVoipSocket.h"
#include "source/audio/qt/QtVoipSound.h"
#include "source/encoder/CommandEncoder.h"
#include "tests/support/FakeCommandSink.h"
#include "tests/support/FakeMirroredSettings.h"
#include "tests/support/GatewaySimulator.h"
#include "zir_345/PersistenceBuffer.h"

namespace {

const char* const kPassword = "bench-Pw#1";
const char* const kGatewayHost = "127.0.0.2";
constexpr int kJitterMs = 20;

int Seconds() {
    const char* text = std::getenv("ZT_VOIP_BENCH_SECONDS");
    const int seconds = text != nullptr ? std::atoi(text) : 60;
    return seconds > 0 ? seconds : 60;
}

// Runs the event loop as the console does: sleeping until the next event.
void Run(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// A telnet session on the simulator that turns route 0 towards 127.0.0.1 on, as the console does.
bool OpenRoute(QTcpSocket& telnet, int port) {
    telnet.connectToHost(kGatewayHost, static_cast<quint16>(port));
    if (!telnet.waitForConnected(5000)) {
        return false;
    }
    QByteArray seen;
    const auto expect = [&](const char* marker) {
        QDeadlineTimer deadline(5000);
        while (!seen.contains(marker)) {
            if (deadline.hasExpired()) {
                return false;
            }
            telnet.waitForReadyRead(200);
            seen += telnet.readAll();
        }
        seen.clear();
        return true;
    };
    if (!expect("login:"))
        return false;
    telnet.write("root\r\n");
    if (!expect("Password:"))
        return false;
    telnet.write(QByteArray(kPassword) + "\r\n");
    if (!expect("root:"))
        return false;
    telnet.write("client no-carriage-returns\r\n");
    if (!expect("ZORA>"))
        return false;
    telnet.write("!N222 0 2 127.0.0.1!N236 1!");
    return expect("N236 1");
}

class BenchLink final : public VoipLinkInfo {
public:
    bool IsTelnetLink() const override { return true; }
    std::string LocalAddress() const override { return "127.0.0.1"; }
    std::string GatewayAddress() const override { return kGatewayHost; }
};

// The manager with the real socket, timer and sound devices, wired as the console wires them (the
// manager holds the sound object by reference; the sound object plays the manager's rings).
struct BenchRig {
    explicit BenchRig(int port)
        : socket(port),
          lost_timer([this] { manager.OnVoipLost(); }),
          manager(encoder, socket, sound, lost_timer, link),
          sound(manager.Playback(), manager.Capture()) {
        socket.SetManager(&manager);
        manager.Playback().SetOutput(&sound);
        sound.SetClockListener(&socket);
        manager.Capture().SetListener(&manager);
    }

    FakeCommandSink sink;
    FakeMirroredSettings mirrored;
    PersistenceBuffer buffer;
    CommandEncoder encoder{sink, mirrored, buffer};
    BenchLink link;
    QtVoipSocket socket;
    QtVoipLostTimer lost_timer;
    VoIPManager_t manager;
    QtVoipSound sound;
};

void BM_VoipUnderJitter(benchmark::State& state) {
    const int latency = static_cast<int>(state.range(0));
    const int seconds = Seconds();
    for (auto _ : state) {
        GatewaySimulator simulator(kPassword);
        QUdpSocket probe;
        probe.bind(QHostAddress::LocalHost, 0);
        const int port = probe.localPort();
        probe.close();
        if (!simulator.Start({"--host", kGatewayHost, "--voip-port", QString::number(port),
                              "--voip-console-port", QString::number(port)})) {
            state.SkipWithError(simulator.Error().c_str());
            return;
        }
        simulator.Request({{"cmd", "voip_faults"},
                           {"always", true},
                           {"jitter_ms", kJitterMs},
                           {"seed", latency}});

        BenchRig rig(port);
        VoIPManager_t& manager = rig.manager;
        QtVoipSocket& socket = rig.socket;
        if (!rig.sound.PlaybackAvailable()) {
            state.SkipWithError(("no sound output: " + rig.sound.UnavailableReason()).c_str());
            return;
        }
        manager.SetPlaybackLatency(latency);

        // Delay of each placed chunk: from its arrival until the play position reaches it.
        double delay_sum_ms = 0;
        double delay_max_ms = 0;
        long placed = 0;
        VoipCounters before;
        socket.SetDatagramObserver([&] {
            const VoipCounters& now = manager.Counters();
            const bool dropped = now.overflow != before.overflow ||
                                 now.fragment != before.fragment || now.address != before.address;
            before = now;
            if (dropped || !manager.Playback().Playing()) {
                return;
            }
            const int slot =
                (manager.Playback().WriteSlot() + voip::kRingSlots - 1) % voip::kRingSlots;
            const int ahead = (slot * voip::kChunkBytes - manager.Playback().PlayPosition()) &
                              (voip::kRingBytes - 1);
            const double ms = ahead * 1000.0 / voip::kBytesPerSecond;
            delay_sum_ms += ms;
            delay_max_ms = std::max(delay_max_ms, ms);
            ++placed;
        });

        manager.SetEnabled(true);
        manager.SetConnected(true);
        manager.SetTransmitting(std::getenv("ZT_VOIP_BENCH_NO_PTT") == nullptr);
        QTcpSocket telnet;
        if (!OpenRoute(telnet, simulator.TelnetPort())) {
            state.SkipWithError("the simulator's route 0 could not be switched on");
            return;
        }
        // Streaming starts with the first chunk; the run counts from there.
        for (int waited = 0; !manager.Playback().Playing() && waited < 5000; waited += 10) {
            Run(10);
        }
        const int first_underflows = manager.Counters().underflow;
        delay_sum_ms = delay_max_ms = 0;
        placed = 0;
        const double cpu_start = CpuSeconds();
        const auto wall_start = std::chrono::steady_clock::now();
        const auto sent_start = manager.SentDatagrams();
        // What the sound server holds before it plays, sampled every 100 ms.
        double queued_sum_ms = 0;
        double queued_max_ms = 0;
        int queued_samples = 0;
        QTimer sampler;
        QObject::connect(&sampler, &QTimer::timeout, [&] {
            const double ms = rig.sound.BytesQueuedInSink() * 1000.0 / voip::kBytesPerSecond;
            queued_sum_ms += ms;
            queued_max_ms = std::max(queued_max_ms, ms);
            ++queued_samples;
        });
        sampler.start(100);
        Run(seconds * 1000);
        sampler.stop();
        const double wall =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_start).count();
        const double cpu = CpuSeconds() - cpu_start;

        state.counters["underflows_after_start"] = manager.Counters().underflow - first_underflows;
        state.counters["overflows"] = manager.Counters().overflow;
        state.counters["encroach"] = manager.Counters().encroach;
        state.counters["chunks_played"] = static_cast<double>(placed);
        state.counters["chunks_sent"] = manager.SentDatagrams() - sent_start;
        state.counters["delay_mean_ms"] = placed > 0 ? delay_sum_ms / placed : 0;
        state.counters["delay_max_ms"] = delay_max_ms;
        state.counters["cpu_percent_of_core"] = 100.0 * cpu / wall;
        state.counters["bytes_not_taken_by_sink"] = static_cast<double>(rig.sound.BytesNotTaken());
        state.counters["sink_queue_mean_ms"] =
            queued_samples > 0 ? queued_sum_ms / queued_samples : 0;
        state.counters["sink_queue_max_ms"] = queued_max_ms;
        state.counters["bytes_played"] = static_cast<double>(rig.sound.BytesPlayed());
        manager.SetTransmitting(false);
        manager.SetConnected(false);
        telnet.abort();
        state.SetIterationTime(wall);
    }
}

BENCHMARK(BM_VoipUnderJitter)
    ->ArgName("Lp")
    ->Arg(3)
    ->Arg(5)
    ->Arg(7)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
