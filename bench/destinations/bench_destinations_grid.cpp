// The destinations grid after a full report: one tab refilled from the mirror, its column widths
// recomputed and painted, on the offscreen platform.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <fstream>
#include <sstream>

#include "source/destinations/DestinationCursor.h"
#include "source/destinations/ui/DestinationGridView.h"
#include "source/destinations/ui/TabbedDestinations.h"
#include "source/encoder/CommandEncoder.h"
#include "source/encoder/DeviceMirrorSettings.h"
#include "source/mirror/DeviceMirror.h"
#include "zir_345/PersistenceBuffer.h"

namespace {

// Sending is off while the grid redraws; nothing would go anywhere.
class NoLink final : public CommandSink {
public:
    void SendCommand(std::string_view, bool) override {}
    bool SendingEnabled() const override { return enabled_; }
    void SetSendingEnabled(bool enabled) override { enabled_ = enabled; }

private:
    bool enabled_ = true;
};

std::string FullReport() {
    std::ifstream in(ZT_FULL_REPORT_PATH, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void BM_GridTabRedrawAfterFullReport(benchmark::State& state) {
    auto mirror = std::make_unique<DeviceMirror>();
    const std::string report = FullReport();
    mirror->ReadPersistentText(report.data(), report.size());
    NoLink link;
    DeviceMirrorSettings settings(*mirror);
    PersistenceBuffer buffer;
    CommandEncoder encoder(link, settings, buffer);
    DestinationCursor cursor;
    TTabbedDestinations grid(mirror->destination_container, encoder, link, cursor, [] {});
    grid.resize(1200, 800);
    grid.show();
    QApplication::processEvents();
    grid.GoToDestination(static_cast<int>(state.range(0)));
    QApplication::processEvents();

    for (auto _ : state) {
        grid.Redraw();
        grid.CurrentGrid().viewport()->repaint();
    }
}
// Tab 1 (channels and frequencies) and tab 10 (99 rows).
BENCHMARK(BM_GridTabRedrawAfterFullReport)->Arg(1)->Arg(950)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
