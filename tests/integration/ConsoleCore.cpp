// Wiring of the console core for the end-to-end tests.
#include "tests/integration/ConsoleCore.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>
#include <sstream>

namespace integration {

// Builds loopback telnet settings; only the TCP port varies between tests, and the serial fields
// keep their defaults.
LinkPortSettings TelnetTo(quint16 port) {
    LinkPortSettings settings;
    settings.kind = LinkPortKind::dlWinsock;
    settings.address = "127.0.0.1";
    settings.tcp_port = port;
    return settings;
}

// Builds serial settings at a fixed 115200 baud; the address and TCP port keep their defaults.
LinkPortSettings SerialDevice(const std::string& device) {
    LinkPortSettings settings;
    settings.kind = LinkPortKind::dlWin32;
    settings.serial_port = device;
    settings.baud = 115200;
    return settings;
}

namespace {

// A default FakePeers with only synchronizer_closed_once set.
FakePeers NoPeerWindows() {
    FakePeers peers;
    peers.synchronizer_closed_once = true;
    return peers;
}

}  // namespace

// Members initialise in declaration order, so status, main_window, peers and view exist before
// central takes them, and link, mirror, encoder and manager bind into central only after it is
// built.
ConsoleCore::ConsoleCore(const LinkPortSettings& port, const std::string& device_password)
    : settings(port, device_password),
      peers(NoPeerWindows()),
      central(settings, {status, main_window, peers, view}),
      link(central.link),
      mirror(central.mirror),
      encoder(central.encoder),
      manager(central.Manager()) {
    // Without this registration the refresh counters stay at zero.
    mirror.AddObserver(&refreshes);
}

ConsoleCore::~ConsoleCore() {
    // The timer stops before the link closes, so no manager tick runs against a closing link.
    central.timer.Stop();
    link.CloseLink();
}

std::string ConsoleCore::Describe() const {
    std::ostringstream text;
    text << "state " << StateNumber(manager.State()) << " (" << ConnectionStateName(manager.State())
         << "), states shown:";
    for (ConnectionState state : status.states) {
        text << ' ' << StateNumber(state);
    }
    text << "\nlast status rows:\n";
    // Keeps the last 15 rows: 40 rows start at index 25, while 10 rows start at 0 without unsigned
    // underflow.
    const std::size_t first = status.rows.size() > 15 ? status.rows.size() - 15 : 0;
    for (std::size_t i = first; i < status.rows.size(); ++i) {
        text << "  " << status.rows[i] << '\n';
    }
    for (const std::string& message : main_window.messages) {
        text << "message box: " << message << '\n';
    }
    return text.str();
}

// done() is tested before any wait, so a condition that already holds returns true at once. Each
// round runs a fresh nested event loop for about 10 ms so that socket reads and the manager's
// timer are processed. The deadline is checked only between rounds, so a call can run a little
// past timeout_ms.
bool RunEventsUntil(const std::function<bool()>& done, int timeout_ms) {
    QDeadlineTimer deadline(timeout_ms);
    while (!done()) {
        if (deadline.hasExpired()) {
            return false;
        }
        QEventLoop loop;
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

}  // namespace integration
