// What the tests that run the whole console against the gateway simulator share: its settings
// file, its command line, a watch that notes and closes message boxes, and an operator who
// answers one modal window.
#pragma once

#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "source/app/CommandLine.h"
#include "source/app/ConsoleApplication.h"
#include "source/ui/main/Main.h"
#include "tests/support/GatewaySimulator.h"

// One saved connection to `host` with the device password, no update check at start-up; `extra`
// (whole sections) is appended.
inline bool WriteSimulatorSettings(const QString& path, const QString& password,
                                   const QString& host = QStringLiteral("127.0.0.1"),
                                   const QString& extra = QString()) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        return false;
    }
    const QString text = QStringLiteral(
                             "[SavedConnectionsSection]\nItemIndex=0\nDescription0=Simulator\n"
                             "DeviceLayer0=dlWinsock\nIP0=%1\nComPort0=1\nBaudRate0=8\n"
                             "Pwd0=%2\nPwdEn0=1\n[GeneralSection]\nCheckForUpdatesOnStartUp=0\n")
                             .arg(host, password) +
                         extra;
    return file.write(text.toUtf8()) == text.toUtf8().size();
}

// The console's command line: the settings file and the simulator's ports, then `more`.
inline CommandLineOptions SimulatorConsoleOptions(const QString& settings,
                                                  const GatewaySimulator& simulator,
                                                  std::vector<std::string> more = {}) {
    std::vector<std::string> arguments = {"--settings",    settings.toStdString(),
                                          "--telnet-port", std::to_string(simulator.TelnetPort()),
                                          "--ftp-port",    std::to_string(simulator.FtpPort())};
    arguments.insert(arguments.end(), more.begin(), more.end());
    return ParseCommandLine(arguments);
}

// Everything the console has sent since the gateway's log was last taken, proved complete by a
// marker written on the console's own link after it (GatewaySimulator::CommandsBeforeMarker);
// nothing when the marker did not arrive.
inline std::optional<QStringList> ConsoleCommandsUpToNow(GatewaySimulator& simulator,
                                                         ConsoleApplication& console) {
    return simulator.CommandsBeforeMarker([&console](const std::string& text) {
        for (char byte : text) {
            console.SendRawByte(byte);
        }
    });
}

// A control of the console's main window by its object name; a missing one ends the test program
// with its name.
template <class T>
T* MainWindowControl(ConsoleApplication& console, const char* name) {
    T* child = console.MainWindow().findChild<T*>(name);
    if (child == nullptr) {
        qFatal("missing control %s", name);
    }
    return child;
}

// Ends a whole-console test: the main window's close steps run, then the simulator stops.
inline void CloseConsoleThenSimulator(std::unique_ptr<ConsoleApplication>& console,
                                      std::unique_ptr<GatewaySimulator>& simulator) {
    if (console) {
        console->MainWindow().close();
        console.reset();
    }
    if (simulator) {
        simulator->Stop();
    }
}

// A message box would stall a test's event loop: its text is noted and the box closed.
class MessageBoxWatch {
public:
    MessageBoxWatch() {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                texts_ << box->text();
                box->done(QMessageBox::Ok);
            }
        });
        timer_.start(100);
    }
    QStringList Take() { return std::exchange(texts_, {}); }
    const QStringList& Texts() const { return texts_; }

private:
    QTimer timer_;
    QStringList texts_;
};

// Answers the next modal window of the given name once, as the operator would.
class ModalAnswer {
public:
    ModalAnswer(QString name, std::function<void(QWidget&)> answer)
        : name_(std::move(name)), answer_(std::move(answer)) {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!answered_ && modal != nullptr && modal->objectName() == name_) {
                answered_ = true;
                answer_(*modal);
            }
        });
        timer_.start(50);
    }
    bool Answered() const { return answered_; }

private:
    QString name_;
    std::function<void(QWidget&)> answer_;
    QTimer timer_;
    bool answered_ = false;
};
