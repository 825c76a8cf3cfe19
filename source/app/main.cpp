// ZoraTovix start-up: application title, command line, the windows, the event loop.
#include <QApplication>
#include <QMessageBox>
#include <cstdio>
#include <exception>

#include "ConsoleVersion.h"
#include "source/app/CommandLine.h"
#include "source/app/ConsoleApplication.h"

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

    QApplication application(argc, argv);
    QApplication::setApplicationName("ZoraTovix");
    QApplication::setApplicationDisplayName("ZoraTovix");
    QApplication::setApplicationVersion(console_version::kText);
    try {
        ConsoleApplication console(options);
        console.Show();
        return QApplication::exec();
    } catch (const std::exception& error) {
        QMessageBox::critical(nullptr, "ZoraTovix", QString::fromLocal8Bit(error.what()));
    } catch (...) {
        QMessageBox::critical(nullptr, "ZoraTovix", QString());
    }
    return 1;
}
