// The link and the connection manager over a real loopback TCP connection with the Qt adaptor: a
// small scripted gateway logs the console in, starts the client, reports the command source,
// sends a full report and answers a ping.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <functional>
#include <string>

#include "source/link/ConnectionManager.h"
#include "source/link/qt/QtTcpLinkPort.h"
#include "source/link/qt/QtWaitClock.h"
#include "tests/support/LinkFakes.h"
#include "tests/support/ScriptedTelnetGateway.h"

#ifdef ZT_LINK_TEST_WITH_MIRROR
#include "source/app/MirrorLinkAdaptor.h"
#include "source/mirror/DeviceMirror.h"
#endif

namespace {

// The full report the gateway sends once the client has started; with the mirror built in, the
// checks on port_active and on command source 13 read these entries back.
const std::string kReport =
    "<port_active=0x0005>\n<BuildDateTimeCurrent=\"V3.18\">\n[per_cmd_source_sync_value]\n"
    "i[13]=1\n";

// The report is built with true and the ping answer with false, and both use the gateway's crc, so
// the answer's check value carries on from the report's.
ScriptedTelnetGateway::Script LinkScript() {
    ScriptedTelnetGateway::Script script;
    script.greeting = "\r\nWelcome\r\nblackfin login: ";
    script.report = [](crc_t& crc) { return RemoteLoggingBlock(kReport, true, &crc); };
    script.ping_answer = [](crc_t& crc) {
        return RemoteLoggingBlock("<ten_ms_count=0x1>\n", false, &crc);
    };
    return script;
}

// Polls the condition while running the Qt event loop in 10 ms slices with a 1 ms sleep between
// them, and returns false after 20 s so the ASSERT fails with the stuck state instead of hanging.
bool WaitUntil(const std::function<bool()>& done) {
    QElapsedTimer elapsed;
    elapsed.start();
    while (!done()) {
        if (elapsed.elapsed() > 20000) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}

TEST(LinkOverTcpTest, LogsInSynchronisesAndAnswersAPing) {
    ScriptedTelnetGateway gateway(LinkScript());
    FakeSettings settings;
    settings.port.kind = LinkPortKind::dlWinsock;
    settings.port.address = "127.0.0.1";
    settings.port.tcp_port = gateway.Listen();
    // The gateway records the password it was sent, and a check below requires it to be this one.
    settings.password = "pw-from-settings";

    QtTcpLinkPort tcp;
    FakePort serial;
    QtWaitClock clock;
    SerialCommClass link(serial, tcp, settings, clock);
    LinkConnectionCommands commands(link);
    FakeTimer timer;
    FakeStatusView status;
    FakeMainWindow main_window;
    FakePeers peers;
    FakeLinkView view;
    ConnectionManager manager(link, commands, settings, {timer, status, main_window, peers, clock});
    link.SetEventSink(&manager);
    link.SetView(&view);
    // The manager is built before the link takes it as event sink, and the view and the commands
    // are set before the first Dispatch.
    link.SetConnectionCommands(&commands);
#ifdef ZT_LINK_TEST_WITH_MIRROR
    DeviceMirror mirror;
    MirrorLinkAdaptor hooks(mirror);
    int import_steps = 0;
    hooks.SetFrequencyImportStep([&] { ++import_steps; });
#else
    FakeMirror hooks;
#endif
    link.SetMirrorHooks(&hooks);

    manager.Dispatch(START_CONNECTING);
    ASSERT_TRUE(WaitUntil([&] { return manager.State() == ConnectionState::Connected; }))
        << "stuck in " << manager.State();
    EXPECT_EQ(view.panels[0], "Connected");
    EXPECT_EQ(gateway.password_seen, "pw-from-settings");
    // The fake status view records every state it is shown, so this check also proves that no
    // state was skipped or repeated.
    EXPECT_EQ(status.states,
              (std::vector<ConnectionState>{
                  ConnectionState::OpeningConnection, ConnectionState::WaitingForConnection,
                  ConnectionState::StartingClient, ConnectionState::EnablingMonitoring,
                  ConnectionState::PreparingToSynchronize, ConnectionState::Synchronizing,
                  ConnectionState::Connected}));
    EXPECT_EQ(manager.RemoteConnectionText(), "Remote Connection: Telnet 1 (127.0.0.1)");
    EXPECT_EQ(manager.CommandSource(), 13);
#ifdef ZT_LINK_TEST_WITH_MIRROR
    EXPECT_EQ(mirror.port_active, 0x0005);
    EXPECT_TRUE(mirror.CommandsCaughtUp(13, 1));
    EXPECT_EQ(import_steps, 1);
#endif
    EXPECT_EQ(peers.synchronizer_shown, 0);

    // A keep-alive tick: the ping is answered with a prompt and a block whose CRC continues.
    manager.Dispatch(TIMER_EXPIRED);
    // The count rises at once on the tick and falls back to zero only when the gateway's prompt
    // arrives.
    EXPECT_EQ(manager.PingsWithoutPrompt(), 1);
    ASSERT_TRUE(WaitUntil([&] { return gateway.pings == 1 && manager.PingsWithoutPrompt() == 0; }));
    ASSERT_TRUE(WaitUntil([&] { return manager.PingsWithoutCrc() == 0; }));
    EXPECT_EQ(manager.State(), ConnectionState::Connected);
    EXPECT_EQ(main_window.panels[1], "Trigger Data Event: ZORA>");

    link.CloseLink();
}

}  // namespace
