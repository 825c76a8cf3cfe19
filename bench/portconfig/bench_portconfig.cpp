// Advanced radio properties window after a full report: the redraw of every tab, and the switch
// of the port selector (which redraws the current tab for the new port), on the offscreen
// platform.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QTabWidget>

#include "bench/support/ReportMirror.h"
#include "source/portconfig/ui/AdvancedRadioProps.h"

namespace {

struct Console : ReportMirror {
    Console() {
        window.SetPortList({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
        window.OpenOnPort(0);
        QApplication::processEvents();
    }

    TAdvancedRadioProps window{*mirror, encoder, link, RadioPropsHooks{}};
};

// One pass over the eight tabs, each redrawn as the mirror's refresh step does.
void BM_RefreshEveryTab(benchmark::State& state) {
    Console console;
    QTabWidget* tabs = console.window.Tabs();
    for (auto _ : state) {
        for (int tab = 0; tab < TAdvancedRadioProps::kTabCount; ++tab) {
            tabs->setCurrentIndex(tab);  // a tab change redraws it
            console.window.RefreshAdvancedRadioProperties();
        }
    }
    state.counters["tabs"] = TAdvancedRadioProps::kTabCount;
}
BENCHMARK(BM_RefreshEveryTab)->Unit(benchmark::kMillisecond);

// One step of the port selector on the given tab.
void BM_SwitchPort(benchmark::State& state) {
    Console console;
    console.window.Tabs()->setCurrentIndex(static_cast<int>(state.range(0)));
    auto* selector = console.window.findChild<QComboBox*>("drpdwnPortBox");
    int line = 0;
    for (auto _ : state) {
        line = (line + 1) % selector->count();
        selector->setCurrentIndex(line);
    }
}
BENCHMARK(BM_SwitchPort)
    ->DenseRange(0, TAdvancedRadioProps::kTabCount - 1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
