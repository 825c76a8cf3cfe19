// The VoIP socket over real UDP on loopback: what reaches the manager from the gateway and from
// strangers, the reading on the play clock's ticks while playback runs, and the bound on one read.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QUdpSocket>
#include <functional>

#include "source/audio/qt/QtVoipSocket.h"
#include "tests/audio/VoipFakes.h"

namespace {

constexpr std::uint32_t kLoopbackGateway = 0x7F000002;  // 127.0.0.2
const QHostAddress kConsoleHost("127.0.0.1");
const QHostAddress kGatewayHost("127.0.0.2");
const QHostAddress kStrangerHost("127.0.0.3");

// Binding port 0 lets the system choose a free port; the probe socket closes on return, which
// frees the port for the QtVoipSocket.
int FreeUdpPort() {
    QUdpSocket probe;
    probe.bind(kConsoleHost, 0);
    return probe.localPort();
}

// Runs the event loop until `done` holds or a second has passed.
bool ProcessUntil(const std::function<bool()>& done) {
    QDeadlineTimer deadline(1000);
    while (!done() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    // done is checked once more after the loop, so a condition that became true just as time ran
    // out still counts.
    return done();
}

void ProcessFor(int ms) {
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
}

class VoipSocketTest : public testing::Test {
protected:
    // The link's addresses are set before the manager is enabled and connected, so the manager
    // sees loopback addresses from the start.
    VoipSocketTest() {
        link.local = "127.0.0.1";
        link.gateway = "127.0.0.2";
        manager.SetView(&view);
        socket.SetManager(&manager);
        manager.SetEnabled(true);
        manager.SetConnected(true);
        gateway.bind(kGatewayHost, static_cast<quint16>(port));
        stranger.bind(kStrangerHost, 0);
    }

    void FromGateway(int size) { Send(gateway, size); }
    void Send(QUdpSocket& from, int size) {
        // Every byte is 0x12; only the size and the sender matter to these tests.
        from.writeDatagram(QByteArray(size, '\x12'), kConsoleHost, static_cast<quint16>(port));
    }

    // Members are initialised in declaration order, so `port` is chosen before `socket{port}` is
    // built.
    int port = FreeUdpPort();
    EncoderOverFakeSink encoder;
    QtVoipSocket socket{port};
    FakeVoipSound sound;
    FakeLostTimer timer;
    FakeVoipLink link;
    FakeVoipView view;
    VoIPManager_t manager{encoder.encoder, socket, sound, timer, link};
    QUdpSocket gateway;
    QUdpSocket stranger;
};

TEST_F(VoipSocketTest, ListensWhereTheGatewayWasToldAndSendsToIt) {
    EXPECT_TRUE(socket.IsBound());
    EXPECT_EQ(socket.BoundAddress(), "127.0.0.1");

    // The remaining bytes are zero; only the first three are checked on arrival.
    const std::uint8_t chunk[voip::kChunkBytes] = {1, 2, 3};
    socket.Send(chunk, sizeof chunk);
    ASSERT_TRUE(ProcessUntil([&] { return gateway.hasPendingDatagrams(); }));
    QHostAddress from;
    quint16 from_port = 0;
    // The buffer is larger than a chunk, so an oversized send would show; it is then cut to the
    // length readDatagram returns.
    QByteArray received(256, '\0');
    received.resize(gateway.readDatagram(received.data(), received.size(), &from, &from_port));
    EXPECT_EQ(received.size(), voip::kChunkBytes);
    EXPECT_EQ(received.left(3), QByteArray("\x01\x02\x03", 3));
    EXPECT_EQ(from, kConsoleHost);
    EXPECT_EQ(from_port, port);
}

// Each datagram as the manager classifies it: only whole chunks from the gateway are played.
TEST_F(VoipSocketTest, DatagramsReachTheManagerWithTheirSenderAndWholeLength) {
    struct Case {
        const char* what;
        bool from_gateway;
        int size;
        VoipCounters expected;
    };
    // Counters add up across rows because the manager is shared: each row's expectation includes
    // every earlier row. Playback stays on after the first row, since bad datagrams do not stop
    // it.
    const Case cases[] = {
        {"first chunk starts playback", true, 128, {.underflow = 1}},
        {"stranger", false, 128, {.underflow = 1, .address = 1}},
        {"oversize, not read", true, 200, {.underflow = 1, .fragment = 1, .address = 1}},
        {"short", true, 100, {.underflow = 1, .fragment = 2, .address = 1}},
        {"empty", true, 0, {.underflow = 1, .fragment = 3, .address = 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Send(c.from_gateway ? gateway : stranger, c.size);
        EXPECT_TRUE(ProcessUntil([&] { return manager.Counters() == c.expected; }));
        EXPECT_TRUE(manager.Playback().Playing());
    }
    EXPECT_THAT(view.messages, testing::IsEmpty());
}

TEST_F(VoipSocketTest, WhilePlaybackRunsDatagramsWaitForTheClockTick) {
    FromGateway(128);
    ASSERT_TRUE(ProcessUntil([&] { return manager.Playback().Playing(); }));
    const int slot_after_first = manager.Playback().WriteSlot();

    // Once the play clock has started, arriving datagrams are left unread until a tick, so 60 ms
    // of event processing changes nothing.
    socket.OnPlayClockStarted();
    EXPECT_TRUE(socket.ReadOnClockTick());
    FromGateway(128);
    Send(stranger, 128);
    ProcessFor(60);
    EXPECT_EQ(manager.Playback().WriteSlot(), slot_after_first);  // still waiting
    EXPECT_EQ(manager.Counters().address, 0);

    socket.OnPlayClockTick();
    // One tick reads both waiting datagrams: the gateway's chunk moves the writer one slot
    // (wrapping modulo kRingSlots), and the stranger's raises the address count.
    EXPECT_EQ(manager.Playback().WriteSlot(), (slot_after_first + 1) % voip::kRingSlots);
    EXPECT_EQ(manager.Counters().address, 1);

    // When playback stops, each datagram wakes the socket again.
    socket.OnPlayClockStopped();
    Send(stranger, 128);
    EXPECT_TRUE(ProcessUntil([&] { return manager.Counters().address == 2; }));
}

TEST_F(VoipSocketTest, OneReadTakesABoundedNumberOfDatagrams) {
    socket.OnPlayClockStarted();
    // Few enough that the system's receive buffer keeps them all.
    constexpr int kFlood = QtVoipSocket::kMaxDatagramsPerRead + 6;
    for (int i = 0; i < kFlood; ++i) {
        Send(stranger, 128);
    }
    // 50 ms of event processing lets all the datagrams arrive before the first tick reads any of
    // them.
    ProcessFor(50);
    socket.OnPlayClockTick();
    EXPECT_EQ(manager.Counters().address, QtVoipSocket::kMaxDatagramsPerRead);
    socket.OnPlayClockTick();
    EXPECT_EQ(manager.Counters().address, kFlood);
}

}  // namespace
