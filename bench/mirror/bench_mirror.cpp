// Reader throughput on a full report: every mirrored variable, 999 destinations, 1000 commands and
// 700 macros, as the gateway sends after connecting.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/support/FullReport.h"
#include "source/mirror/DeviceMirror.h"

namespace {

// One full report per iteration into the same mirror, as on every resynchronisation.
void BM_ReadFullReport(benchmark::State& state) {
    const std::string& report = FullReport();
    if (report.empty()) {
        state.SkipWithError("full report fixture missing");
        return;
    }
    const auto mirror = std::make_unique<DeviceMirror>();
    MirrorObserver observer;  // hooks do nothing: measures the reader itself
    mirror->AddObserver(&observer);
    for (auto _ : state) {
        mirror->ReadPersistentText(report.c_str(), report.size());
        benchmark::DoNotOptimize(mirror->port_active);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * report.size()));
    state.counters["report_bytes"] = static_cast<double>(report.size());
}
BENCHMARK(BM_ReadFullReport)->Unit(benchmark::kMicrosecond);

// A typical incremental block: a few scalars and one port section.
void BM_ReadSmallBlock(benchmark::State& state) {
    const std::string block =
        "Clear Remote CRC\r\n<port_active=0x0005>\r\n<cor_active=0x0004>\r\n<ptt_active=0x0001>\r\n"
        "[xpt_private]\r\ni[0]=0x0003\r\ni[1]=0x0004\r\ni[2]=0x0000\r\n"
        "[per_cmd_source_sync_value]\r\ni[13]=0x0011\r\nRemoteCRC 0x1234ABCD\r\n";
    const auto mirror = std::make_unique<DeviceMirror>();
    for (auto _ : state) {
        mirror->ReadPersistentText(block.c_str(), block.size());
        benchmark::DoNotOptimize(mirror->port_active);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * block.size()));
}
BENCHMARK(BM_ReadSmallBlock);

}  // namespace

BENCHMARK_MAIN();
