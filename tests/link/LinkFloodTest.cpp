// A gateway flooding the console with prompt texts, over a real loopback TCP connection and a real
// pseudo-terminal: while the link waits inside its receive path (the paced "run bootcmd" the first
// "bfin>" starts), the port must not take in the whole flood. The process's resident memory, read
// from /proc/self/status, may grow only by a small bound.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <atomic>
#include <cstdlib>
#include <fstream>
#include <ostream>
#include <string>
#include <thread>

#include "source/link/ConnectionManager.h"
#include "source/link/qt/QtSerialLinkPort.h"
#include "source/link/qt/QtTcpLinkPort.h"
#include "source/link/qt/QtWaitClock.h"
#include "tests/support/LinkFakes.h"

namespace {

constexpr std::size_t kFloodBytes = std::size_t{256} << 20;
constexpr long kAllowedGrowthKiB = 64 * 1024;

long ResidentKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::strtol(line.c_str() + 6, nullptr, 10);
        }
    }
    return -1;
}

// Writes "bfin> \r\n" to a descriptor from a thread as fast as the reader takes it, until the
// flood is out or the test ends.
class Flooder {
public:
    ~Flooder() { Stop(); }

    // accept_first: the descriptor is a listening socket; the flood goes to the first connection.
    void Start(int fd, bool accept_first) {
        thread_ = std::thread([this, fd, accept_first] { Run(fd, accept_first); });
    }
    void Stop() {
        stop_ = true;
        if (thread_.joinable()) {
            thread_.join();
        }
    }
    std::size_t Written() const { return written_; }

private:
    bool WaitFor(int fd, short events) {
        pollfd p{fd, events, 0};
        while (!stop_) {
            if (poll(&p, 1, 50) > 0) {
                return true;
            }
        }
        return false;
    }
    void Run(int fd, bool accept_first) {
        int out = fd;
        if (accept_first) {
            if (!WaitFor(fd, POLLIN)) {
                return;
            }
            out = accept(fd, nullptr, nullptr);
            if (out < 0) {
                return;
            }
            fcntl(out, F_SETFL, fcntl(out, F_GETFL) | O_NONBLOCK);
        }
        std::string chunk;
        while (chunk.size() < 65536) {
            chunk += "bfin> \r\n";
        }
        while (written_ < kFloodBytes && WaitFor(out, POLLOUT)) {
            const ssize_t n = accept_first ? send(out, chunk.data(), chunk.size(), MSG_NOSIGNAL)
                                           : write(out, chunk.data(), chunk.size());
            if (n < 0 && errno != EAGAIN) {
                break;
            }
            written_ += n > 0 ? static_cast<std::size_t>(n) : 0;
        }
        if (accept_first) {
            close(out);
        }
    }

    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<std::size_t> written_{0};
};

}  // namespace

void PrintTo(LinkPortKind kind, std::ostream* os) {
    *os << (kind == LinkPortKind::dlWinsock ? "TCP" : "serial");
}

namespace {

class LinkFloodTest : public ::testing::TestWithParam<LinkPortKind> {
protected:
    ~LinkFloodTest() override {
        if (listener_ >= 0) {
            close(listener_);
        }
        if (master_ >= 0) {
            close(master_);
        }
    }

    // The gateway's end: a loopback listener, or a pseudo-terminal's master side.
    bool OpenGatewaySide() {
        if (GetParam() == LinkPortKind::dlWinsock) {
            listener_ = socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            socklen_t length = sizeof address;
            if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&address), length) ||
                listen(listener_, 1) ||
                getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length)) {
                return false;
            }
            settings.port.kind = LinkPortKind::dlWinsock;
            settings.port.address = "127.0.0.1";
            settings.port.tcp_port = ntohs(address.sin_port);
            return true;
        }
        master_ = posix_openpt(O_RDWR | O_NOCTTY);
        if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) {
            return false;
        }
        fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
        settings.port.kind = LinkPortKind::dlWin32;
        settings.port.serial_port = ptsname(master_);
        return true;
    }

    FakeSettings settings;
    int listener_ = -1;
    int master_ = -1;
};

TEST_P(LinkFloodTest, PromptFloodWhileTheLinkWaitsKeepsMemoryBounded) {
    if (!OpenGatewaySide()) {
        GTEST_SKIP() << "no loopback socket or pseudo-terminal here";
    }
    QtTcpLinkPort tcp;
    QtSerialLinkPort serial;
    QtWaitClock clock;
    SerialCommClass link(serial, tcp, settings, clock);
    LinkConnectionCommands commands(link);
    FakeTimer timer;
    FakeStatusView status;
    FakeMainWindow main_window;
    FakePeers peers;
    FakeMirror mirror;
    ConnectionManager manager(link, commands, settings, {timer, status, main_window, peers, clock});
    link.SetEventSink(&manager);
    link.SetMirrorHooks(&mirror);
    link.SetConnectionCommands(&commands);

    // Sampled every 20 ms, also inside the waits; after 4 s the ports are closed there, so the
    // test ends even when the receive path never lets go.
    const long idle = ResidentKiB();
    long peak = idle;
    QElapsedTimer elapsed;
    elapsed.start();
    QTimer sampler;
    QObject::connect(&sampler, &QTimer::timeout, [&] {
        peak = std::max(peak, ResidentKiB());
        if (elapsed.elapsed() > 4000) {
            tcp.Close();
            serial.Close();
        }
    });
    sampler.start(20);

    Flooder flooder;
    const bool tcp_link = GetParam() == LinkPortKind::dlWinsock;
    flooder.Start(tcp_link ? listener_ : master_, tcp_link);
    manager.Dispatch(START_CONNECTING);
    ASSERT_EQ(manager.State(), ConnectionState::WaitingForConnection);

    // Each "bfin>" read in state 2 starts a paced send that waits 1.2 s processing events.
    while (elapsed.elapsed() < 4500) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    peak = std::max(peak, ResidentKiB());
    sampler.stop();
    flooder.Stop();

    EXPECT_GT(flooder.Written(), std::size_t{64} * 1024) << "the flood never got going";
    EXPECT_LT(peak - idle, kAllowedGrowthKiB)
        << "resident memory grew by " << (peak - idle) / 1024 << " MiB while "
        << flooder.Written() / (1024 * 1024) << " MiB were sent";
    EXPECT_EQ(manager.State(), ConnectionState::WaitingForConnection);
}

INSTANTIATE_TEST_SUITE_P(Ports, LinkFloodTest,
                         ::testing::Values(LinkPortKind::dlWinsock, LinkPortKind::dlWin32),
                         [](const auto& info) {
                             return info.param == LinkPortKind::dlWinsock ? "Tcp" : "Serial";
                         });

}  // namespace
