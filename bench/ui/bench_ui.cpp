// Main window redraw after a full report: tree, button panel and destinations side panel, on the
// offscreen platform.
#include <benchmark/benchmark.h>

#include <QApplication>

#include "bench/support/ReportMirror.h"
#include "source/ui/main/Main.h"
#include "source/ui/main/MirrorMainViewSource.h"

namespace {

// The encoder the window sends through, over the mirror it shows.
struct Encoder {
    // The settings read the mirror passed in. The encoder sends through a NoLink, so anything a
    // redraw would send is dropped.
    explicit Encoder(const DeviceMirror& mirror) : settings(mirror) {}
    NoLink link;
    DeviceMirrorSettings settings;
    PersistenceBuffer buffer;
    CommandEncoder encoder{link, settings, buffer};
};

void BM_RedrawAfterFullReport(benchmark::State& state) {
    DeviceMirror mirror;
    mirror.ReadPersistentText(FullReport().data(), FullReport().size());
    // Console port 5 patched to port 2, a Tait radio that may use every destination.
    mirror.ports_monitoring_port_group[0] = 0x12;
    mirror.resource_manager.set_resource_type(1, resource_t::RESOURCE_TAIT_RADIO_T);
    // Every destination index from 0 to 998 gets the low twelve bits of its ports mask set, and
    // empty slots become radio channels. This gives the side panel a full list to rebuild.
    for (int d = 0; d < 999; ++d) {
        if (mirror.destination_container.get_destination_type(d) ==
            destination_t::DESTINATION_EMPTY_T) {
            mirror.destination_container.set_destination_type(
                d, destination_t::DESTINATION_RADIO_CHANNEL_T);
        }
        mirror.destination_container.get_destination(d)->set_ports_enabled_mask(0x0FFF);
    }
    MirrorMainViewSource source(mirror);
    Encoder commands(mirror);
    PermitAllAuthorizer authorizer;
    TForm1 form(source, commands.encoder, commands.link, authorizer, nullptr);
    form.resize(1020, 724);
    form.ShowConnectedView(true);
    form.show();
    QApplication::processEvents();
    form.RefreshMainView();

    // Each iteration changes state before redrawing: it toggles bit 0 of port_active and moves the
    // selected destination by 37 modulo 999. Tick 1 selects 37, tick 2 selects 74 and tick 27
    // selects 0.
    int tick = 0;
    for (auto _ : state) {
        ++tick;
        mirror.port_active ^= 0x1;
        mirror.resource_manager.set_selected_destination_index(1, (tick * 37) % 999);
        form.RefreshMainView();
        form.RebuildSelectedPortDestinations();
    }
}
BENCHMARK(BM_RedrawAfterFullReport)->Unit(benchmark::kMillisecond);

// An empty mirror, so this measures the window's construction and destruction only. The authorizer
// is created before the form and destroyed after it in each iteration.
void BM_CreateMainWindow(benchmark::State& state) {
    DeviceMirror mirror;
    MirrorMainViewSource source(mirror);
    Encoder commands(mirror);
    for (auto _ : state) {
        PermitAllAuthorizer authorizer;
        TForm1 form(source, commands.encoder, commands.link, authorizer, nullptr);
        benchmark::DoNotOptimize(&form);
    }
}
BENCHMARK(BM_CreateMainWindow)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
