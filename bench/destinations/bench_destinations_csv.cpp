// Frequency table CSV: export of all 999 destinations, and (with the simulator) the import of 999
// lines over loopback telnet next to the round trip of a single command.
#include <benchmark/benchmark.h>

#include <string>

#include "source/destinations/FrequencyCsvFormat.h"
#include "zir_345/destination_container.h"
#include "zir_345/destinations.h"

#ifdef ZT_BENCH_WITH_SIMULATOR
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include "source/destinations/CsvDocument.h"
#include "tests/destinations/SimulatorCsvPlan.h"
#endif

namespace {

// Every slot used: channels and frequencies with CTCSS and DCS, 18-character descriptions.
void FillTable(destination_container_t& table) {
    for (int index = 0; index < MAX_DESTINATIONS; ++index) {
        const bool channel = index % 3 == 0;
        table.set_destination_type(index, channel ? destination_t::DESTINATION_RADIO_CHANNEL_T
                                                  : destination_t::DESTINATION_RADIO_FREQ_T);
        destination_t& destination = *table.get_destination(index);
        destination.set_description(("Destination " + std::to_string(index + 1) + " xx").c_str());
        destination.set_ports_enabled_mask(static_cast<std::uint16_t>((index * 37) % 0x0FFF + 1));
        if (channel) {
            static_cast<destination_radio_channel_t&>(destination).set_channel_number(index % 26);
            continue;
        }
        auto& frequency = static_cast<destination_radio_freq_t&>(destination);
        frequency.set_rx_frequency(136000000 + static_cast<std::uint32_t>(index) * 12500);
        frequency.set_tx_frequency(frequency.get_rx_frequency() + 600000);
        frequency.set_subaudible_signaling_type(index % 2 ? SUBAUDIBLE_SIGNALING_CTCSS
                                                          : SUBAUDIBLE_SIGNALING_DCS);
        frequency.set_ctcss_frequency(1318);
        frequency.set_dcs_code("754");
    }
}

void BM_Export999Destinations(benchmark::State& state) {
    destination_container_t table;
    FillTable(table);
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string text = destinations_csv::FrequencyCsvExport(table, 1, MAX_DESTINATIONS);
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["file_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_Export999Destinations)->Unit(benchmark::kMillisecond);

#ifdef ZT_BENCH_WITH_SIMULATOR

// One import of the simulator-sized plan (999 lines) against a fresh simulator, with the round
// trip of one destination command (sent, processed, its sequence number reported back) and of
// each line's commands sent by hand, measured on the same connection before it. A line is one to
// eleven commands, each processed and reported by the gateway on its own.
void BM_Import999LinesAgainstSimulator(benchmark::State& state) {
    GatewaySimulator gateway;
    if (!gateway.Start({})) {
        state.SkipWithError(("simulator: " + gateway.Error()).c_str());
        return;
    }
    integration::ConsoleCore console(gateway.TelnetPort(), gateway.DevicePassword());
    console.StartConnecting();
    if (!integration::RunEventsUntil([&] { return console.IsConnected() && console.CaughtUp(); },
                                     30000)) {
        state.SkipWithError("no connection to the simulator");
        return;
    }
    csv_simulator::FillSimulator(gateway, true);
    integration::RunEventsUntil([] { return false; }, 2000);  // let the table arrive
    const std::string plan =
        destinations_csv::FrequencyCsvExport(console.mirror.destination_container, 1, 999);

    // The caught-up call of the link ends each wait, so the figure is the gateway's answer time
    // and not a polling interval.
    constexpr int kRoundTrips = 200;
    QEventLoop wait;
    QTimer give_up;  // one timer, restarted per wait, so no old time-out ends a later wait
    give_up.setSingleShot(true);
    QObject::connect(&give_up, &QTimer::timeout, &wait, &QEventLoop::quit);
    console.central.mirror_hooks.SetFrequencyImportStep([&] { wait.quit(); });
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < kRoundTrips; ++i) {
        console.encoder.SetDestinationField(2, 1, i % 2 ? "Round trip" : "Round trip 2");
        give_up.start(10000);
        wait.exec();
    }
    const double round_trip_ms = static_cast<double>(timer.nsecsElapsed()) / 1e6 / kRoundTrips;
    if (!console.CaughtUp()) {
        state.SkipWithError("a round trip did not end");
        return;
    }

    // The same lines sent one after the other by hand, each once the one before was confirmed:
    // the least time any paced import of this plan can take on this gateway.
    const destinations_csv::CsvDocument document(plan);
    timer.restart();
    int number = 1;
    for (const destinations_csv::CsvLine& line : document.Lines()) {
        if (document.IsHeader(line)) {
            continue;
        }
        const auto row = document.ReadRow(line);
        destinations_csv::SendCsvDestination(console.encoder, number++, *row.destination);
        give_up.start(10000);
        wait.exec();
    }
    const double paced_floor_ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    console.central.mirror_hooks.SetFrequencyImportStep({});

    double import_ms = 0;
    for (auto _ : state) {
        csv_simulator::CoreImport import(console);
        import.host.answers = {true};
        const qint64 started = timer.nsecsElapsed();
        if (import.Run(plan, 1) < 0) {
            state.SkipWithError("the import did not end");
            return;
        }
        import_ms = static_cast<double>(timer.nsecsElapsed() - started) / 1e6;
        state.SetIterationTime(import_ms / 1000.0);
    }
    state.counters["round_trip_ms"] = round_trip_ms;
    state.counters["import_ms"] = import_ms;
    state.counters["lines_per_second"] = 999.0 / (import_ms / 1000.0);
    state.counters["ratio_to_999_round_trips"] = import_ms / (999.0 * round_trip_ms);
    state.counters["line_round_trip_ms"] = paced_floor_ms / 999.0;
    state.counters["ratio_to_999_line_round_trips"] = import_ms / paced_floor_ms;
}
BENCHMARK(BM_Import999LinesAgainstSimulator)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

#endif

}  // namespace

int main(int argc, char** argv) {
#ifdef ZT_BENCH_WITH_SIMULATOR
    QCoreApplication application(argc, argv);
#endif
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
