// The serial port adaptor on a pseudo-terminal: what the gateway side writes arrives as link
// events, what the link writes arrives at the gateway side.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <cstdlib>
#include <functional>
#include <string>

#include "source/link/LinkEvents.h"
#include "source/link/qt/QtSerialLinkPort.h"
#include "source/link/qt/QtWaitClock.h"
#include "tests/link/LinkFakes.h"

namespace {

class PseudoTerminal {
public:
    PseudoTerminal() {
        master_ = posix_openpt(O_RDWR | O_NOCTTY);
        if (master_ >= 0 && grantpt(master_) == 0 && unlockpt(master_) == 0) {
            const char* name = ptsname(master_);
            device_ = name != nullptr ? name : "";
            fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
        }
    }
    ~PseudoTerminal() {
        if (master_ >= 0) {
            close(master_);
        }
    }
    const std::string& Device() const { return device_; }
    void Write(const std::string& text) {
        ASSERT_EQ(write(master_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }
    std::string Read() {
        char buffer[256];
        const ssize_t n = read(master_, buffer, sizeof buffer);
        return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string();
    }

private:
    int master_ = -1;
    std::string device_;
};

bool WaitUntil(const std::function<bool()>& done) {
    QElapsedTimer elapsed;
    elapsed.start();
    while (!done()) {
        if (elapsed.elapsed() > 10000) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}

TEST(SerialPortAdaptorTest, CarriesBytesBothWays) {
    PseudoTerminal gateway;
    if (gateway.Device().empty()) {
        GTEST_SKIP() << "no pseudo-terminals here";
    }
    FakeSettings settings;
    settings.port.kind = LinkPortKind::dlWin32;
    settings.port.serial_port = gateway.Device();
    QtSerialLinkPort serial;
    FakePort tcp;
    QtWaitClock clock;
    SerialCommClass link(serial, tcp, settings, clock);
    RecordingEventSink sink;
    link.SetEventSink(&sink);
    ASSERT_TRUE(link.OpenLink());

    gateway.Write("\r\nroot:/> ");
    ASSERT_TRUE(WaitUntil([&] { return !sink.events.empty(); }));
    EXPECT_EQ(sink.events, std::vector<int>{DSPRootPromptHandle});

    link.SendText("client no-carriage-returns\n");
    std::string received;
    ASSERT_TRUE(WaitUntil([&] {
        received += gateway.Read();
        return received.find("client no-carriage-returns") != std::string::npos;
    }));
    EXPECT_TRUE(link.CloseLink());
}

TEST(SerialPortAdaptorTest, MissingDeviceCannotBeOpened) {
    FakeSettings settings;
    settings.port.serial_port = "/dev/zt-no-such-serial-port";
    QtSerialLinkPort serial;
    FakePort tcp;
    QtWaitClock clock;
    SerialCommClass link(serial, tcp, settings, clock);
    EXPECT_FALSE(link.OpenLink());
}

}  // namespace
