// Start-up to the first paint of the main window, and resident memory once idle, of the whole
// console (ConsoleApplication, offscreen). Each run is a fresh process: this executable started
// again with --bench-child, so dynamic loading and Qt's one-time set-up are counted every time.
// The child prints its CLOCK_MONOTONIC milestones; the parent subtracts the time it spawned it.
#include <benchmark/benchmark.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QWidget>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "source/app/CommandLine.h"
#include "source/app/ConsoleApplication.h"
#include "source/link/ConnectionManager.h"
#include "source/ui/main/Main.h"
#include "tests/support/ScriptedTelnetGateway.h"
#include "zir_345/crc.h"

namespace {

constexpr const char* kChildFlag = "--bench-child";
constexpr int kIdleMs = 1000;
constexpr int kChildTimeoutMs = 60000;

std::int64_t ClockNs(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return std::int64_t{now.tv_sec} * 1000000000 + now.tv_nsec;
}

std::int64_t NowNs() {
    return ClockNs(CLOCK_MONOTONIC);
}

// ---------------------------------------------------------------------------------------------
// Child: the console as main() builds it, with milestones.

// "VmRSS:     12345 kB" and the like, in kB; 0 when missing.
std::map<std::string, long> ProcStatus() {
    std::map<std::string, long> values;
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        const auto colon = line.find(':');
        if (colon == std::string::npos) {
            continue;
        }
        const std::string key = line.substr(0, colon);
        if (key == "VmRSS" || key == "VmHWM" || key == "RssAnon" || key == "RssFile" ||
            key == "RssShmem") {
            values[key + "_kb"] = std::strtol(line.c_str() + colon + 1, nullptr, 10);
        }
    }
    return values;
}

long CountTreeItems(QWidget& window) {
    long count = 0;
    for (QTreeWidget* tree : window.findChildren<QTreeWidget*>()) {
        for (QTreeWidgetItemIterator item(tree); *item != nullptr; ++item) {
            ++count;
        }
    }
    return count;
}

// Notes the first paint event that reaches the main window or one of its children.
class FirstPaintWatch final : public QObject {
public:
    void Watch(QWidget* window) { window_ = window; }
    std::int64_t first_paint_ns = 0;
    std::int64_t first_paint_cpu_ns = 0;  // CPU time of the process by then: less load-dependent
    std::function<void()> on_first_paint;

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override {
        if (first_paint_ns == 0 && window_ != nullptr && event->type() == QEvent::Paint &&
            receiver->isWidgetType() && static_cast<QWidget*>(receiver)->window() == window_) {
            first_paint_ns = NowNs();
            first_paint_cpu_ns = ClockNs(CLOCK_PROCESS_CPUTIME_ID);
            if (on_first_paint) {
                // After this paint pass, not inside it.
                QTimer::singleShot(0, on_first_paint);
            }
        }
        return false;
    }

private:
    QWidget* window_ = nullptr;
};

// mode: "startup" (quit once painted), "idle" (then a second idle), "report" (then connected
// to the gateway on the given port, the full report read, then a second idle).
int RunChild(std::int64_t main_ns, const std::string& mode,
             std::vector<std::string> console_arguments) {
    const CommandLineOptions options = ParseCommandLine(console_arguments);
    if (!options.error.empty()) {
        std::fprintf(stderr, "bench child: %s\n", options.error.c_str());
        return 2;
    }
    static int qt_argc = 1;
    static char qt_name[] = "zoratovix";
    static char* qt_argv[] = {qt_name, nullptr};
    QApplication application(qt_argc, qt_argv);
    QApplication::setApplicationName("ZoraTovix");
    const std::int64_t application_ns = NowNs();

    FirstPaintWatch watch;
    application.installEventFilter(&watch);
    ConsoleApplication console(options);
    const std::int64_t built_ns = NowNs();
    watch.Watch(&console.MainWindow());

    std::int64_t painted_ns = 0;
    std::int64_t connected_ns = 0;
    std::map<std::string, long> memory;
    int exit_code = 0;

    auto finish = [&] {
        if (mode != "startup") {
            memory = ProcStatus();
            // What the window shows, so a run without the report in it stands out.
            memory["tree_items"] = CountTreeItems(console.MainWindow());
            memory["buttons"] = console.MainWindow().findChildren<QAbstractButton*>().size();
        }
        QCoreApplication::quit();
    };
    auto idle_then_finish = [&] { QTimer::singleShot(kIdleMs, &application, finish); };

    QTimer poll;
    watch.on_first_paint = [&] {
        painted_ns = NowNs();
        if (mode == "startup") {
            finish();
        } else if (mode == "idle") {
            idle_then_finish();
        } else {
            const std::int64_t deadline = NowNs() + std::int64_t{kChildTimeoutMs} * 1000000;
            QObject::connect(&poll, &QTimer::timeout, &application, [&, deadline] {
                if (console.Manager().State() == ConnectionState::Connected) {
                    connected_ns = NowNs();
                    poll.stop();
                    idle_then_finish();
                } else if (NowNs() > deadline) {
                    std::fprintf(stderr, "bench child: not connected, state %d\n",
                                 StateNumber(console.Manager().State()));
                    exit_code = 3;
                    poll.stop();
                    QCoreApplication::quit();
                }
            });
            poll.start(5);
        }
    };

    console.Show();
    const std::int64_t shown_ns = NowNs();
    QApplication::exec();
    if (exit_code != 0) {
        return exit_code;
    }
    std::printf(
        "ZT_BENCH main_ns=%lld application_ns=%lld built_ns=%lld shown_ns=%lld "
        "first_paint_ns=%lld painted_ns=%lld connected_ns=%lld first_paint_cpu_ns=%lld",
        static_cast<long long>(main_ns), static_cast<long long>(application_ns),
        static_cast<long long>(built_ns), static_cast<long long>(shown_ns),
        static_cast<long long>(watch.first_paint_ns), static_cast<long long>(painted_ns),
        static_cast<long long>(connected_ns), static_cast<long long>(watch.first_paint_cpu_ns));
    for (const auto& [key, value] : memory) {
        std::printf(" %s=%ld", key.c_str(), value);
    }
    std::printf("\n");
    std::fflush(stdout);
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Parent: settings file, gateway and the child runs.

std::string ReadFile(const char* path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The fixture's full report in its remote-logging block, with the CRC the link checks.
std::string FullReportBlock() {
    std::string report = ReadFile(ZT_FULL_REPORT_PATH);
    report.erase(std::min(report.find("RemoteCRC"), report.size()));  // its placeholder CRC line
    // The gateway starts a full report with its clear line; the fixture's header line goes.
    report.erase(0, std::min(report.find("Clear Remote CRC"), report.size()));
    const std::size_t clear = report.find("Clear Remote CRC");
    crc_t crc;
    crc.add_bytes_skipping_carriage_returns(
        std::string_view(report).substr(clear == std::string::npos ? 0 : clear + 16));
    char tail[32];
    std::snprintf(tail, sizeof tail, "RemoteCRC 0x%08X\n", crc.value());
    return "{Start Remote Logging}" + report + tail + "{End Remote Logging}";
}

// Logs the console in, starts the client, and answers the synchronisation request with the full
// report; pings get a prompt.
ScriptedTelnetGateway::Script FullReportScript() {
    ScriptedTelnetGateway::Script script;
    script.report = [report = FullReportBlock()](crc_t&) { return report; };
    return script;
}

int ClosedLoopbackPort() {
    QTcpServer server;
    return server.listen(QHostAddress::LocalHost, 0) ? server.serverPort() : 0;
}

// Selected connection: telnet to 127.0.0.1 without a remembered password; a long response time so
// the connection manager does not retry while a run lasts.
bool WriteSettings(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    file.write(
        "[SavedConnectionsSection]\nItemIndex=0\nDescription0=Loopback\nDeviceLayer0=dlWinsock\n"
        "IP0=127.0.0.1\nComPort0=1\nBaudRate0=8\nPwd0=\nPwdEn0=0\n"
        "[GeneralSection]\nCheckForUpdatesOnStartUp=0\nMaxConnectionResponseTime=3600\n");
    return true;
}

struct ChildRun {
    std::string error;  // empty: the figures below are valid
    std::int64_t spawn_ns = 0;
    std::map<std::string, std::int64_t> values;

    double MsFromSpawn(const std::string& key) const {
        return static_cast<double>(values.at(key) - spawn_ns) / 1e6;
    }
    double Ms(const std::string& from, const std::string& to) const {
        return static_cast<double>(values.at(to) - values.at(from)) / 1e6;
    }
    double Mb(const std::string& key) const {
        const auto found = values.find(key);
        return found == values.end() ? 0.0 : static_cast<double>(found->second) / 1024.0;
    }
};

ChildRun RunChildProcess(const std::string& mode, int telnet_port) {
    ChildRun run;
    QTemporaryDir folder;
    const QString settings = folder.filePath("ZoraTovixSettings.ini");
    if (!folder.isValid() || !WriteSettings(settings)) {
        run.error = "settings file could not be written";
        return run;
    }
    QProcess child;
    child.setProgram(QCoreApplication::applicationFilePath());
    child.setArguments({kChildFlag, QString::fromStdString(mode), "--settings", settings,
                        "--telnet-port", QString::number(telnet_port)});
    child.setStandardInputFile(QProcess::nullDevice());
    if (qEnvironmentVariableIsSet("ZT_BENCH_CHILD_LOG")) {
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    }
    QEventLoop loop;
    QObject::connect(&child, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&child, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    QTimer::singleShot(kChildTimeoutMs + 10000, &loop, [&] {
        child.kill();
        loop.quit();
    });
    run.spawn_ns = NowNs();
    child.start();
    loop.exec();  // the gateway, when there is one, is served meanwhile
    if (child.state() != QProcess::NotRunning) {
        child.kill();
        child.waitForFinished(5000);
    }
    const std::string out = child.readAllStandardOutput().toStdString();
    const std::size_t line = out.find("ZT_BENCH ");
    if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0 ||
        line == std::string::npos) {
        run.error = "child failed (exit " + std::to_string(child.exitCode()) +
                    "): " + child.readAllStandardError().right(400).toStdString();
        return run;
    }
    std::istringstream fields(out.substr(line + 9));
    std::string field;
    while (fields >> field) {
        const auto equals = field.find('=');
        if (equals != std::string::npos) {
            run.values[field.substr(0, equals)] = std::stoll(field.substr(equals + 1));
        }
    }
    return run;
}

// One run first, so the shared libraries are in the page cache for every measured run.
void WarmUpOnce() {
    static bool done = false;
    if (!done) {
        done = true;
        RunChildProcess("startup", ClosedLoopbackPort());
    }
}

void BM_StartupToFirstPaint(benchmark::State& state) {
    WarmUpOnce();
    for (auto _ : state) {
        const ChildRun run = RunChildProcess("startup", ClosedLoopbackPort());
        if (!run.error.empty()) {
            state.SkipWithError(run.error.c_str());
            return;
        }
        state.SetIterationTime(run.MsFromSpawn("first_paint_ns") / 1e3);
        state.counters["spawn_to_main_ms"] = run.MsFromSpawn("main_ns");
        state.counters["qapplication_ms"] = run.Ms("main_ns", "application_ns");
        state.counters["console_built_ms"] = run.Ms("application_ns", "built_ns");
        state.counters["shown_ms"] = run.Ms("built_ns", "shown_ns");
        state.counters["to_first_paint_ms"] = run.Ms("shown_ns", "first_paint_ns");
        state.counters["main_to_first_paint_ms"] = run.Ms("main_ns", "first_paint_ns");
        state.counters["spawn_to_first_paint_ms"] = run.MsFromSpawn("first_paint_ns");
        state.counters["spawn_to_painted_ms"] = run.MsFromSpawn("painted_ns");
        state.counters["cpu_to_first_paint_ms"] =
            static_cast<double>(run.values.at("first_paint_cpu_ns")) / 1e6;
    }
}
BENCHMARK(BM_StartupToFirstPaint)
    ->Iterations(1)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void ReportMemory(benchmark::State& state, const ChildRun& run) {
    state.counters["rss_MB"] = run.Mb("VmRSS_kb");
    state.counters["rss_anon_MB"] = run.Mb("RssAnon_kb");
    state.counters["rss_file_MB"] = run.Mb("RssFile_kb");
    state.counters["rss_shmem_MB"] = run.Mb("RssShmem_kb");
    state.counters["peak_rss_MB"] = run.Mb("VmHWM_kb");
    state.counters["tree_items"] = static_cast<double>(run.values.at("tree_items"));
    state.counters["buttons"] = static_cast<double>(run.values.at("buttons"));
}

// Time: spawn to the first paint; the figure is the resident set after a second of idling.
void BM_IdleResidentMemory(benchmark::State& state) {
    WarmUpOnce();
    for (auto _ : state) {
        const ChildRun run = RunChildProcess("idle", ClosedLoopbackPort());
        if (!run.error.empty()) {
            state.SkipWithError(run.error.c_str());
            return;
        }
        state.SetIterationTime(run.MsFromSpawn("first_paint_ns") / 1e3);
        ReportMemory(state, run);
    }
}
BENCHMARK(BM_IdleResidentMemory)
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Connected to a scripted gateway that sends the full report, then a second of idling. Time:
// spawn to connected (login, client start, full report read, tree and panels built).
void BM_IdleResidentMemoryAfterFullReport(benchmark::State& state) {
    WarmUpOnce();
    ScriptedTelnetGateway gateway(FullReportScript());
    const int port = gateway.Listen();
    if (port == 0) {
        state.SkipWithError("gateway could not listen");
        return;
    }
    for (auto _ : state) {
        const ChildRun run = RunChildProcess("report", port);
        if (!run.error.empty()) {
            state.SkipWithError(run.error.c_str());
            return;
        }
        state.SetIterationTime(run.MsFromSpawn("connected_ns") / 1e3);
        state.counters["first_paint_to_connected_ms"] = run.Ms("first_paint_ns", "connected_ns");
        ReportMemory(state, run);
    }
}
BENCHMARK(BM_IdleResidentMemoryAfterFullReport)
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    const std::int64_t main_ns = NowNs();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc >= 3 && std::strcmp(argv[1], kChildFlag) == 0) {
        return RunChild(main_ns, argv[2], std::vector<std::string>(argv + 3, argv + argc));
    }
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
