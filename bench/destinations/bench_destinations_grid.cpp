// The destinations grid after a full report: one tab refilled from the mirror, its column widths
// recomputed and painted, on the offscreen platform.
#include <benchmark/benchmark.h>

#include <QApplication>

#include "bench/support/ReportMirror.h"
#include "source/destinations/DestinationCursor.h"
#include "source/destinations/ui/DestinationGridView.h"
#include "source/destinations/ui/TabbedDestinations.h"

namespace {

// The grid shown on the tab of a destination, over a mirror that has read a full report.
struct ShownGrid : ReportMirror {
    explicit ShownGrid(int destination) {
        grid.resize(1200, 800);
        grid.show();
        QApplication::processEvents();
        grid.GoToDestination(destination);
        QApplication::processEvents();
    }

    DestinationCursor cursor;
    TTabbedDestinations grid{mirror->destination_container, encoder, link, cursor, [] {}};
};

// Refilled from the mirror, column widths recomputed, and painted.
void BM_GridTabRedrawAfterFullReport(benchmark::State& state) {
    ShownGrid shown(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        shown.grid.Redraw();
        shown.grid.CurrentGrid().viewport()->repaint();
    }
}
// Tab 1 (channels and frequencies) and tab 10 (99 rows).
BENCHMARK(BM_GridTabRedrawAfterFullReport)->Arg(1)->Arg(950)->Unit(benchmark::kMillisecond);

// The refill and the column widths alone, without the painting.
void BM_GridTabRefill(benchmark::State& state) {
    ShownGrid shown(1);
    for (auto _ : state) {
        shown.grid.Redraw();
    }
}
BENCHMARK(BM_GridTabRefill)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
