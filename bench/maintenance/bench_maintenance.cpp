// Terminal throughput and responsiveness: gateway output (remote-logging blocks and plain lines)
// handed to the open Terminal window with Verbose on, in 4096-byte reads as the link reads.
#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "source/maintenance/ui/CommunicationsForm.h"

namespace {

class IdleGateway final : public TerminalGateway {
public:
    std::uint16_t UpdateCounter() const override { return 0; }
    std::optional<std::uint16_t> ProcessedCounter() const override { return 0; }
    void SendCommandText(std::string_view) override {}
    void ReportRefusedCommand(std::string_view) override {}
};

// About 1 MB of what a busy gateway prints: change blocks and status lines.
std::string GatewayOutput(std::size_t bytes) {
    const std::string piece =
        "{Start Remote Logging}\n[radio_name]\ni[0]=\"Blaze\"\n<ten_ms_count=0x1234>\n"
        "<user_password=\"user\">\nRemoteCRC 0x89A1897F\n{End Remote Logging}\n"
        "Remote logging enabled for (telnet 1).\n";
    std::string text;
    while (text.size() < bytes) {
        text += piece;
    }
    return text;
}

struct OpenTerminal {
    OpenTerminal() : form(gateway) {
        form.show();
        form.findChild<QAction*>("mnuVerbose")->trigger();
    }
    IdleGateway gateway;
    TCommunicationsForm form;
};

void Feed(TCommunicationsForm& form, std::string_view text) {
    for (std::size_t at = 0; at < text.size(); at += 4096) {
        form.ReceiveText(text.substr(at, 4096));
    }
}

// Everything received, then shown: the text area catches up once per batch as its timer would.
void BM_TerminalVerboseThroughput(benchmark::State& state) {
    OpenTerminal terminal;
    const std::string output = GatewayOutput(1 << 20);
    for (auto _ : state) {
        Feed(terminal.form, output);
        terminal.form.RenderNow();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * output.size()));
}
BENCHMARK(BM_TerminalVerboseThroughput)->UseRealTime()->Unit(benchmark::kMillisecond);

// 1 MB/s arrives in 4096-byte reads (one every 4 ms) for three seconds while a 1 ms probe timer
// measures the longest time the event loop was busy between two of its turns.
void BM_TerminalStallAt1MBps(benchmark::State& state) {
    OpenTerminal terminal;
    const std::string output = GatewayOutput(3 << 20);
    double worst_stall_ms = 0;
    for (auto _ : state) {
        std::size_t at = 0;
        QElapsedTimer clock;
        clock.start();
        qint64 last_turn = 0;
        qint64 worst_gap = 0;
        QTimer probe;
        probe.setTimerType(Qt::PreciseTimer);
        QObject::connect(&probe, &QTimer::timeout, [&] {
            const qint64 now = clock.nsecsElapsed();
            worst_gap = std::max(worst_gap, now - last_turn);
            last_turn = now;
        });
        QTimer feeder;
        feeder.setTimerType(Qt::PreciseTimer);
        QEventLoop loop;
        QObject::connect(&feeder, &QTimer::timeout, [&] {
            // Keep pace with the clock: 4096 bytes per 4 ms.
            const std::size_t due =
                std::min(output.size(), static_cast<std::size_t>(clock.elapsed() / 4 + 1) * 4096);
            while (at < due) {
                terminal.form.ReceiveText(std::string_view(output).substr(at, 4096));
                at += 4096;
            }
            if (at >= output.size()) {
                loop.quit();
            }
        });
        probe.start(1);
        feeder.start(4);
        loop.exec();
        // The probe's own period is no stall.
        worst_stall_ms = std::max(0.0, static_cast<double>(worst_gap) / 1e6 - 1.0);
    }
    state.counters["worst_stall_ms"] = worst_stall_ms;
    state.counters["MB_per_s_in"] = 1.0;
}
BENCHMARK(BM_TerminalStallAt1MBps)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
