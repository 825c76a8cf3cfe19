// ZoraTovix start-up: application title, command line, the windows, the event loop.
#include <QApplication>
#include <QMessageBox>
#include <cstdio>
#include <exception>
#include <iostream>

#include "ConsoleVersion.h"
#include "source/app/CommandLine.h"
#include "source/app/ConsoleApplication.h"
#include "source/app/ConsoleShutdown.h"
#include "source/destinations/CsvCheck.h"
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
    if (options.check_csv_path) {
        // No window and no connection: a plan is checked and converted on any machine.
        return destinations_csv::CheckCsvFile(*options.check_csv_path, std::cout, std::cerr);
    }

    ConsoleQApplication application(argc, argv);
    // The application title; no display name, which Qt would append to every window caption.
    QApplication::setApplicationName("ZoraTovix");
    QApplication::setApplicationVersion(console_version::kText);
    try {
        ConsoleApplication console(options);
        EndConsoleOnTerminationRequests(console.MainWindow());
        console.Show();
        return QApplication::exec();
    } catch (const std::exception& error) {
        ConsoleQApplication::ShowException(QString::fromLocal8Bit(error.what()));
    } catch (...) {
        ConsoleQApplication::ShowException(QString());
    }
    return 1;
}
