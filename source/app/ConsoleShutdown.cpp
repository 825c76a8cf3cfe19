// A signal handler may only write to a pipe; the socket notifier turns that into an event.
#include "source/app/ConsoleShutdown.h"

#include <unistd.h>

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QSocketNotifier>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <thread>

Q_LOGGING_CATEGORY(lcShutdown, "zoratovix.app.shutdown")

namespace {

using Clock = std::chrono::steady_clock;

// The close steps (link closed, settings saved, the secret store waited for once) get this long;
// once they are done, whatever still runs gets a little more. Short enough for a session manager
// or service manager waiting on us.
constexpr std::chrono::seconds kCloseStepsLimit{8};
constexpr std::chrono::seconds kAfterCloseLimit{2};
std::atomic<Clock::rep> g_exit_deadline{0};

// Code after a box may open another wait; nothing it does matters once the settings are saved.
void ExitAtTheDeadline() {
    std::thread([] {
        while (Clock::now().time_since_epoch().count() < g_exit_deadline.load()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        std::_Exit(0);
    }).detach();
}

void SetExitDeadline(Clock::duration from_now) {
    const Clock::rep deadline = (Clock::now() + from_now).time_since_epoch().count();
    Clock::rep current = g_exit_deadline.load();
    while ((current == 0 || deadline < current) &&
           !g_exit_deadline.compare_exchange_weak(current, deadline)) {
    }
}

int g_signal_pipe[2] = {-1, -1};

void OnTerminationSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(g_signal_pipe[1], &byte, 1);
}

// Modal boxes in the log, so a run without a screen shows what it waits for.
class ModalBoxLog final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            if (auto* box = qobject_cast<QMessageBox*>(watched); box && box->isModal()) {
                qCInfo(lcShutdown).noquote() << "modal box shown:" << box->text();
            }
        }
        return false;
    }
};

}  // namespace

void EndConsoleNow(QWidget& main_window) {
    static bool ending = false;
    if (ending) {
        return;
    }
    ending = true;
    qCInfo(lcShutdown) << "ending the console";
    SetExitDeadline(kCloseStepsLimit);
    ExitAtTheDeadline();
    main_window.close();
    SetExitDeadline(kAfterCloseLimit);
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window == &main_window || !window->isVisible()) {
            continue;
        }
        if (auto* dialog = qobject_cast<QDialog*>(window)) {
            dialog->reject();  // ends its exec() even where close() would be refused
        } else {
            window->close();
        }
    }
    // Ends every running loop, the nested ones of boxes included, and makes later ones return at
    // once, so control unwinds to main(). A box opened during start-up runs before the main loop
    // does; the queued exit ends that one as soon as it starts.
    QCoreApplication::exit(0);
    QMetaObject::invokeMethod(
        qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
}

void EndConsoleOnTerminationRequests(QWidget& main_window) {
    qApp->installEventFilter(new ModalBoxLog(&main_window));
    if (::pipe(g_signal_pipe) == 0) {
        auto* notifier = new QSocketNotifier(g_signal_pipe[0], QSocketNotifier::Read, &main_window);
        QObject::connect(notifier, &QSocketNotifier::activated, &main_window, [&main_window] {
            char byte;
            [[maybe_unused]] const auto read = ::read(g_signal_pipe[0], &byte, 1);
            EndConsoleNow(main_window);
        });
        std::signal(SIGINT, OnTerminationSignal);
        std::signal(SIGTERM, OnTerminationSignal);
    }
#ifndef QT_NO_SESSIONMANAGER
    // The session is ending: the log-off goes ahead, and the console closes itself.
    QObject::connect(qApp, &QGuiApplication::commitDataRequest, &main_window,
                     [&main_window](QSessionManager&) { EndConsoleNow(main_window); });
#endif
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, &main_window,
                     [&main_window] { main_window.close(); });
}
