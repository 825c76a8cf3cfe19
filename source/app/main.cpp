// ZoraTovix start-up: application title, command line, the windows, the event loop.
#include <unistd.h>
#include <QApplication>
#include <QMessageBox>
#include <QSocketNotifier>
#include <csignal>
#include <cstdio>
#include <exception>

#include "ConsoleVersion.h"
#include "source/app/CommandLine.h"
#include "source/app/ConsoleApplication.h"
#include "source/ui/main/Main.h"

namespace {

// An exception escaping an event handler is shown and the console keeps running.
class ConsoleQApplication final : public QApplication {
public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception& error) {
            ShowException(QString::fromLocal8Bit(error.what()));
        } catch (...) {
            ShowException(QString());
        }
        return false;
    }

    static void ShowException(const QString& message) {
        QMessageBox::critical(nullptr, applicationName(), message);
    }
};

// SIGINT and SIGTERM close the main window, so its close steps (settings saved, link closed) run.
int g_signal_pipe[2] = {-1, -1};

void OnTerminationSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(g_signal_pipe[1], &byte, 1);
}

void CloseOnTerminationSignals(TForm1& form) {
    if (::pipe(g_signal_pipe) != 0) {
        return;
    }
    auto* notifier = new QSocketNotifier(g_signal_pipe[0], QSocketNotifier::Read, &form);
    QObject::connect(notifier, &QSocketNotifier::activated, &form, [&form] {
        char byte;
        [[maybe_unused]] const auto read = ::read(g_signal_pipe[0], &byte, 1);
        form.close();
    });
    std::signal(SIGINT, OnTerminationSignal);
    std::signal(SIGTERM, OnTerminationSignal);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    const CommandLineOptions options = ParseCommandLine(arguments);
    const std::string program = argc > 0 ? argv[0] : "zoratovix";
    if (!options.error.empty()) {
        std::fprintf(stderr, "%s: %s\n%s", program.c_str(), options.error.c_str(),
                     CommandLineHelp(program).c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(CommandLineHelp(program).c_str(), stdout);
        return 0;
    }
    if (options.version) {
        std::printf("ZoraTovix %s\n", console_version::kText);
        return 0;
    }

    ConsoleQApplication application(argc, argv);
    // The application title; no display name, which Qt would append to every window caption.
    QApplication::setApplicationName("ZoraTovix");
    QApplication::setApplicationVersion(console_version::kText);
    try {
        ConsoleApplication console(options);
        CloseOnTerminationSignals(console.MainWindow());
        console.Show();
        return QApplication::exec();
    } catch (const std::exception& error) {
        ConsoleQApplication::ShowException(QString::fromLocal8Bit(error.what()));
    } catch (...) {
        ConsoleQApplication::ShowException(QString());
    }
    return 1;
}
