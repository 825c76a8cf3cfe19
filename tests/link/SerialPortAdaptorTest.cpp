// The serial port adaptor on a pseudo-terminal: what the gateway side writes arrives as link
// events, what the link writes arrives at the gateway side.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "source/link/LinkEvents.h"
#include "source/link/qt/QtSerialLinkPort.h"
#include "source/link/qt/QtWaitClock.h"
#include "tests/support/LinkFakes.h"

namespace {

// Owns the master side of a pseudo-terminal, whose slave path Device() gives the adaptor to open
// as its serial device; Device() stays empty when any setup step fails.
class PseudoTerminal {
public:
    PseudoTerminal() {
        // O_NOCTTY keeps the master from becoming this process's controlling terminal.
        master_ = posix_openpt(O_RDWR | O_NOCTTY);
        if (master_ >= 0 && grantpt(master_) == 0 && unlockpt(master_) == 0) {
            const char* name = ptsname(master_);
            device_ = name != nullptr ? name : "";
            // Non-blocking, so Read returns at once with an empty string when the adaptor has
            // written nothing yet; WaitUntil then polls it again.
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
        // With no data, read fails with EAGAIN and returns -1, which falls to the empty-string
        // branch.
        const ssize_t n = read(master_, buffer, sizeof buffer);
        return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string();
    }

private:
    int master_ = -1;
    std::string device_;
};

// Polls done until it holds or 10000 ms pass, pumping the Qt event loop so queued port events get
// delivered between checks; returns false on timeout.
bool WaitUntil(const std::function<bool()>& done) {
    QElapsedTimer elapsed;
    elapsed.start();
    while (!done()) {
        if (elapsed.elapsed() > 10000) {
            return false;
        }
        // Handles events for up to 10 ms, then sleeps 1 ms so the loop does not spin when nothing
        // is pending.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}

TEST(SerialPortAdaptorTest, CarriesBytesBothWays) {
    PseudoTerminal gateway;
    // Machines without pseudo-terminals skip rather than fail.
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

    // Text the gateway side writes must come out as exactly one root-prompt event.
    gateway.Write("\r\nroot:/> ");
    ASSERT_TRUE(WaitUntil([&] { return !sink.events.empty(); }));
    EXPECT_EQ(sink.events, std::vector<int>{DSPRootPromptHandle});

    link.SendText("client no-carriage-returns\n");
    std::string received;
    // The reply may arrive in several chunks, so reads accumulate until the whole command text has
    // been seen.
    ASSERT_TRUE(WaitUntil([&] {
        received += gateway.Read();
        return received.find("client no-carriage-returns") != std::string::npos;
    }));
    EXPECT_TRUE(link.CloseLink());
}

TEST(SerialPortAdaptorTest, MissingDeviceCannotBeOpened) {
    FakeSettings settings;
    // A path that does not exist must fail with NoSuchDevice, and the failure echoes the path
    // unchanged.
    settings.port.serial_port = "/dev/zt-no-such-serial-port";
    QtSerialLinkPort serial;
    FakePort tcp;
    QtWaitClock clock;
    SerialCommClass link(serial, tcp, settings, clock);
    EXPECT_FALSE(link.OpenLink());
    EXPECT_EQ(link.LastOpenFailure().kind, LinkPortError::NoSuchDevice);
    EXPECT_EQ(link.LastOpenFailure().device, "/dev/zt-no-such-serial-port");
}

// Reads the kernel's short name for this process, or returns empty if the file is absent.
std::string OwnProgramName() {
    std::ifstream comm("/proc/self/comm");
    std::string name;
    std::getline(comm, name);
    return name;
}

// A device another port holds open is busy, and the holder is named.
TEST(SerialPortAdaptorTest, DeviceHeldElsewhereIsBusyAndItsHolderNamed) {
    PseudoTerminal gateway;
    if (gateway.Device().empty()) {
        GTEST_SKIP() << "no pseudo-terminals here";
    }
    LinkPortSettings settings;
    settings.serial_port = gateway.Device();
    QtSerialLinkPort holder;
    ASSERT_TRUE(holder.Open(settings));
    QtSerialLinkPort second;
    EXPECT_FALSE(second.Open(settings));
    const LinkPortOpenFailure failure = second.LastOpenFailure();
    EXPECT_EQ(failure.kind, LinkPortError::Busy);
    EXPECT_EQ(failure.device, gateway.Device());
    // The holder is only checked where /proc/self/fd exists; the expected text is the program name
    // and pid, e.g. "tests (process 1234)".
    if (std::filesystem::exists("/proc/self/fd")) {
        EXPECT_EQ(failure.holder, OwnProgramName() + " (process " + std::to_string(getpid()) + ")");
    }
    holder.Close();
}

// The kind of failure as a user who may not use the device meets it. As root (who may use any
// device) a child process takes the user "nobody" to try.
TEST(SerialPortAdaptorTest, DeviceThisUserMayNotUseIsPermissionDenied) {
    PseudoTerminal gateway;
    if (gateway.Device().empty()) {
        GTEST_SKIP() << "no pseudo-terminals here";
    }
    LinkPortSettings settings;
    settings.serial_port = gateway.Device();
    // Gives -1 on success, otherwise the failure kind as an int, so the child can hand it back as
    // its exit status.
    auto open_kind = [&settings] {
        QtSerialLinkPort port;
        return port.Open(settings) ? -1 : static_cast<int>(port.LastOpenFailure().kind);
    };
    if (geteuid() != 0) {
        // Mode 0 removes all access, which stops a non-root user but not root.
        ASSERT_EQ(chmod(gateway.Device().c_str(), 0), 0);
        EXPECT_EQ(open_kind(), static_cast<int>(LinkPortError::PermissionDenied));
        return;
    }
    // Mode 0600 keeps access for root, the owner, and denies it to the other user.
    ASSERT_EQ(chmod(gateway.Device().c_str(), 0600), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        constexpr uid_t kNobody = 65534;
        // Groups and gid must change before setuid, because dropping the uid first removes the
        // right to change them.
        if (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0) {
            _exit(100);
        }
        // _exit skips exit handlers and stdio flushing, so the child does not repeat the parent's
        // test-framework cleanup.
        _exit(open_kind());
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    // Status 100 means the child could not change user, which is kept apart from a real open
    // result.
    if (WEXITSTATUS(status) == 100) {
        GTEST_SKIP() << "cannot take another user here";
    }
    EXPECT_EQ(WEXITSTATUS(status), static_cast<int>(LinkPortError::PermissionDenied));
}

}  // namespace
