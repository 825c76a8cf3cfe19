// The connection manager against a scripted gateway behind a fake port: serial and telnet starts,
// the client start, keep-alive, resynchronisation, reentrancy, the status log and the firmware
// update transitions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "source/link/ConnectionManager.h"
#include "tests/support/LinkFakes.h"

namespace {

using enum ConnectionState;

// Answer compares each write as a whole, so any change to this text makes the scripted gateway
// stay silent at the client start.
const std::string kClientStart = "client no-carriage-returns\r\n";

class ConnectionManagerTest : public ::testing::Test {
protected:
    ConnectionManagerTest() {
        // All of this wiring has to be in place before the first Run, because the link reports
        // events to the manager and mirror updates through these hooks.
        link.SetEventSink(&manager);
        link.SetMirrorHooks(&mirror);
        link.SetView(&link_view);
        link.SetFirmwareCheckView(&firmware_view);
        link.SetConnectionCommands(&commands);
        manager.SetFirmwareUpdateSteps(&firmware);
        settings.port.address = "127.0.0.1";
        port.on_write = [this](const std::string& written) {
            const std::string reply = Answer(written);
            // An empty answer means the gateway stays silent, and nothing is queued.
            if (!reply.empty()) {
                pending.push_back(reply);
            }
        };
    }

    // The gateway's answers to what the console writes; tests change them.
    std::string Answer(const std::string& written) {
        if (written == " \r") {
            // A blank line is answered with the prompt the gateway is at.
            return client_running ? "\nZORA>" : shell_prompt;
        }
        if (written == kClientStart) {
            // With client_answers false, nothing answers the start and client_running stays false,
            // so later blank lines still get the shell prompt.
            client_running = client_answers;
            return client_answers ? "ZORA>" : "";
        }
        // There is no return here: the later checks all fail for this text, so the exit byte gets
        // the empty answer.
        if (written == "\x18") {
            client_running = false;
        }
        if (written == "!N214 1!") {
            // The source report inside this answer, for example "(telnet 2).", is what the manager
            // turns into the command source and the remote connection text.
            return "Remote logging enabled " + source_report + "\nZORA>";
        }
        // Any sequence number is answered, so the requests of a forced resynchronisation match as
        // well. With sync_answers false, no report ever comes.
        if (written.rfind("N236 ", 0) == 0 && sync_answers) {
            return FullReport() + (prompt_after_report ? "\nZORA>" : "");
        }
        if (written == "!N223 !") {
            // A ping can be answered by a remote logging block and by a prompt. The keep-alive
            // cases switch each of them off to see which missing answer causes a reconnect.
            return (ping_gets_block ? RemoteLoggingBlock("<ten_ms_count=0x1>\n") : "") +
                   (ping_gets_prompt ? "ZORA>" : "");
        }
        if (written == "root\r\n") {
            return "Password: ";
        }
        if (written == settings.password + "\r\n") {
            // A refused password is answered with the login prompt again, after "Login incorrect".
            return login_accepted ? "\r\nroot:/> " : "Login incorrect\r\nblackfin login: ";
        }
        return "";
    }

    static std::string FullReport() {
        // The report is two values in one remote logging block, and its CRC is confirmed once the
        // manager is connected.
        return RemoteLoggingBlock("<port_active=0x0001>\n<BuildDateTimeCurrent=\"V3.18\">\n");
    }

    void Pump() {
        // One reply can cause writes whose answers join the queue behind it, so the loop goes on
        // until the queue is empty. The guard stops after 1000 replies if a script keeps answering
        // its own answers.
        for (int guard = 0; guard < 1000 && !pending.empty(); ++guard) {
            const std::string reply = pending.front();
            pending.pop_front();
            port.Receive(reply);
        }
    }
    void Run(int event) {
        // Everything the event writes is answered before the test looks at the state.
        manager.Dispatch(event);
        Pump();
    }
    void Tick() { Run(TIMER_EXPIRED); }

    void ConnectSerially() {
        // With the default flags every step is answered at once, so a single START_CONNECTING
        // reaches Connected within one Pump.
        Run(START_CONNECTING);
        ASSERT_EQ(manager.State(), Connected);
    }
    // A failed ASSERT inside this helper returns only from the helper, so callers check the state
    // themselves.
    void ConnectOverTelnet() {
        settings.port.kind = LinkPortKind::dlWinsock;
        Run(START_CONNECTING);
        ASSERT_EQ(manager.State(), WaitingForConnection);
        // The TCP connection and the first login prompt come from outside the script. Only after
        // them is root written and then the password.
        port.Listener()->TcpConnected();
        port.Receive("\r\nblackfin login: ");
        Pump();
    }

    int Count(const std::string& written) const {
        // Only writes equal to the whole text are counted: a text split over two writes, or
        // contained in a longer write, is not.
        return static_cast<int>(std::count(port.writes.begin(), port.writes.end(), written));
    }
    bool Logged(const std::string& line) const {
        return std::find(main_window.log.begin(), main_window.log.end(), line) !=
               main_window.log.end();
    }
    int RowsContaining(const std::string& text) const {
        // A row counts when it contains the text anywhere, so "<- Ignoring" matches every
        // dropped-event row.
        return static_cast<int>(std::count_if(
            status.rows.begin(), status.rows.end(),
            [&](const std::string& row) { return row.find(text) != std::string::npos; }));
    }

    FakePort port;
    FakeSettings settings;
    FakeClock clock;
    // Members are built in the order they are declared. link takes port, settings and clock,
    // commands takes link, and manager takes all three plus the fakes, so each must be declared
    // after what it takes.
    SerialCommClass link{port, port, settings, clock};
    LinkConnectionCommands commands{link};
    FakeMirror mirror;
    FakeLinkView link_view;
    FakeFirmwareCheckView firmware_view;
    FakeTimer timer;
    FakeStatusView status;
    FakeMainWindow main_window;
    FakePeers peers;
    FakeFirmwareSteps firmware;
    ConnectionManager manager{link, commands, settings, {timer, status, main_window, peers, clock}};

    // Replies waiting for Pump, in the order of the writes that caused them.
    std::deque<std::string> pending;
    // What a blank line gets while the client is not running. An empty text makes the serial
    // gateway silent, so a test can hold the machine in WaitingForConnection.
    std::string shell_prompt = "\r\nroot:/> ";
    std::string source_report = "(serial port).";
    bool client_answers = true;
    bool sync_answers = true;
    bool prompt_after_report = true;
    bool ping_gets_prompt = true;
    bool ping_gets_block = true;
    bool login_accepted = true;
    // The start sets this and the exit byte clears it, and it decides which prompt a blank line
    // gets.
    bool client_running = false;
};

// ---- starting a connection --------------------------------------------------------------------

TEST_F(ConnectionManagerTest, SerialStartGoesThroughEveryStateToConnected) {
    ConnectSerially();
    EXPECT_EQ(status.states,
              (std::vector<ConnectionState>{OpeningConnection, WaitingForConnection, StartingClient,
                                            EnablingMonitoring, PreparingToSynchronize,
                                            Synchronizing, Connected}));
    // A serial start writes one blank line to wake the gateway, and no login.
    EXPECT_EQ(Count(" \r"), 1);
    EXPECT_EQ(Count(kClientStart), 1);
    EXPECT_EQ(Count("!N214 1!"), 1);
    EXPECT_EQ(Count("!N215 !"), 1);
    // Each of these texts is counted as one whole write, framed exactly as the console sends it.
    EXPECT_EQ(Count("N236 1!"), 1);
    // 12 is derived from "(serial port)." in the answer to the remote logging command.
    EXPECT_EQ(manager.CommandSource(), 12);
    EXPECT_EQ(manager.RemoteConnectionText(), "Remote Connection: Serial");
    EXPECT_EQ(main_window.panels[2], "Remote Connection: Serial");
    EXPECT_EQ(status.info_type, "Serial");
    EXPECT_EQ(status.info_location, "COM1");
    EXPECT_TRUE(main_window.connected_view);
    EXPECT_TRUE(link.SendingEnabled());
    // The last interval the timer was given, set on reaching Connected, is 3000 ms.
    EXPECT_EQ(timer.intervals.back(), 3000);
    EXPECT_FALSE(status.visible);
    // The VoIP peer is first told it is disconnected and then that it is connected.
    EXPECT_EQ(peers.voip_connected, (std::vector<bool>{false, true}));
    EXPECT_EQ(peers.progress_hidden, 1);
    EXPECT_EQ(peers.synchronizer_shown, 0);
    EXPECT_TRUE(Logged("Synchronization finished."));
    // The report's CRC arrived once connected.
    EXPECT_EQ(RowsContaining("CORRECT_CRC_RECEIVED"), 1);
}

TEST_F(ConnectionManagerTest, TelnetStartLogsInAndNamesTheTelnetConnection) {
    source_report = "(telnet 2).";
    // A telnet start needs no blank line: the login prompt starts the dialogue.
    ConnectOverTelnet();
    EXPECT_EQ(manager.State(), Connected);
    EXPECT_EQ(status.states,
              (std::vector<ConnectionState>{OpeningConnection, WaitingForConnection, StartingClient,
                                            EnablingMonitoring, PreparingToSynchronize,
                                            Synchronizing, Connected}));
    EXPECT_EQ(Count("root\r\n"), 1);
    // "secret" is the password the fake settings hold.
    EXPECT_EQ(Count("secret\r\n"), 1);
    EXPECT_EQ(Count(" \r"), 0);
    EXPECT_EQ(timer.intervals[0], 2000);   // MaxConnectionResponseTime
    EXPECT_EQ(timer.intervals[1], 10000);  // PasswordTimeoutLength
    // The "(telnet 2)." report gives 14, two above the serial source's 12.
    EXPECT_EQ(manager.CommandSource(), 14);
    EXPECT_EQ(manager.RemoteConnectionText(), "Remote Connection: Telnet 2 (127.0.0.1)");
    EXPECT_EQ(status.info_type, "Telnet");
    EXPECT_EQ(status.info_location, "127.0.0.1");
    EXPECT_TRUE(Logged("Sending Telnet Password"));
    // Every log line is searched, so the password may appear in none of them.
    for (const auto& line : main_window.log) {
        EXPECT_EQ(line.find("secret"), std::string::npos) << line;
    }
}

TEST_F(ConnectionManagerTest, TelnetWithoutLoginPromptReopensOnTheTick) {
    settings.port.kind = LinkPortKind::dlWinsock;
    // No login prompt is ever received here, so the first tick counts as a failed wait. The port
    // is opened a second time and the machine passes OpeningConnection again.
    Run(START_CONNECTING);
    Tick();
    EXPECT_EQ(manager.State(), WaitingForConnection);
    EXPECT_EQ(port.open_calls, 2);
    EXPECT_EQ(status.states,
              (std::vector<ConnectionState>{OpeningConnection, WaitingForConnection,
                                            OpeningConnection, WaitingForConnection}));
}

TEST_F(ConnectionManagerTest, RefusedTelnetPasswordStops) {
    login_accepted = false;
    ConnectOverTelnet();
    // A refused login stops the machine rather than trying the password again.
    EXPECT_EQ(manager.State(), NotConnected);
    EXPECT_EQ(main_window.messages, std::vector<std::string>{"Incorrect Login (check password)"});
}

TEST_F(ConnectionManagerTest, ClientTelnetSourceOnASerialLinkReadsClient) {
    source_report = "(telnet 2).";
    ConnectSerially();
    // The command source comes from the source report, not from the port kind: a serial link
    // reporting telnet 2 gets 14 and reads as a client connection.
    EXPECT_EQ(manager.RemoteConnectionText(), "Remote Connection: Client 2 (Serial)");
    EXPECT_EQ(manager.CommandSource(), 14);
}

TEST_F(ConnectionManagerTest, PromptSeenWhileWaitingDecidesWhetherTheClientIsStarted) {
    const struct {
        const char* prompt;
        int client_starts;
    } cases[] = {{"ZORA>", 0}, {"root:", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.prompt);
        // The fixture carries over from case to case, so the writes are cleared. The second Run
        // starts again from Connected, which reopens the port.
        port.writes.clear();
        shell_prompt = c.prompt;
        Run(START_CONNECTING);
        EXPECT_EQ(manager.State(), Connected);
        EXPECT_EQ(Count(kClientStart), c.client_starts);
    }
}

TEST_F(ConnectionManagerTest, SerialGatewayIsPromptedEverySecondWhileWaiting) {
    // The gateway is silent, so the blank line written on entry and one per tick give three after
    // two ticks, and the timer is set only once, to 1000 ms.
    shell_prompt = "";
    Run(START_CONNECTING);
    Tick();
    Tick();
    EXPECT_EQ(manager.State(), WaitingForConnection);
    EXPECT_EQ(Count(" \r"), 3);
    EXPECT_EQ(timer.intervals, std::vector<int>{1000});
}

TEST_F(ConnectionManagerTest, BootLoaderPromptBootsTheFirmwarePaced) {
    shell_prompt = "";
    Run(START_CONNECTING);
    // bfin> is the boot loader's prompt. The boot command is written one character per clock wait,
    // so the waits equal the 12 characters of "run bootcmd\r", and the lone "r" is its first
    // write.
    port.Receive("bfin>");
    EXPECT_TRUE(Logged("Sending \"run bootcmd\" command to start uClinux from U-Boot."));
    EXPECT_EQ(clock.waits.size(), std::string("run bootcmd\r").size());
    EXPECT_EQ(Count("r"), 1);
    EXPECT_EQ(manager.State(), WaitingForConnection);
}

// Forty prompts in one read (the gateway answering each " \r" sent meanwhile) boot it once, not
// forty times 1.2 s of paced sending.
TEST_F(ConnectionManagerTest, BurstOfBootLoaderPromptsInOneReadBootsOnce) {
    shell_prompt = "";
    Run(START_CONNECTING);
    std::string burst;
    for (int i = 0; i < 40; ++i) {
        burst += "bfin> \r\n";
    }
    // All 40 prompts arrive in one Receive, and the manager must act on the first of them only.
    port.Receive(burst);
    EXPECT_EQ(clock.waits.size(), std::string("run bootcmd\r").size());
    EXPECT_EQ(Count("r"), 1);
}

TEST_F(ConnectionManagerTest, ClientStartGivesUpAfterNineSends) {
    client_answers = false;
    Run(START_CONNECTING);
    ASSERT_EQ(manager.State(), StartingClient);
    // The start is written once on entering StartingClient and once on each of the eight ticks,
    // nine in all. The ninth tick sends nothing more and gives up.
    for (int tick = 1; tick <= 8; ++tick) {
        Tick();
    }
    EXPECT_EQ(Count(kClientStart), 9);
    EXPECT_EQ(manager.State(), StartingClient);
    EXPECT_TRUE(main_window.messages.empty());
    Tick();
    EXPECT_EQ(Count(kClientStart), 9);
    EXPECT_EQ(manager.State(), NotConnected);
    EXPECT_EQ(main_window.messages,
              std::vector<std::string>{"It appears that there is a problem starting the client. "
                                       "\nIf the problem persists, please reset your controller "
                                       "and connect again."});
}

TEST_F(ConnectionManagerTest, OpenFailureIsShownWithThePortNameAndStops) {
    const struct {
        LinkPortKind kind;
        const char* message;
    } cases[] = {
        {LinkPortKind::dlWin32, "Unable to open COM7\n\nAnother program may be using it"},
        {LinkPortKind::dlWinsock, "Unable to open 127.0.0.1\n\nAnother program may be using it"},
    };
    for (const auto& c : cases) {
        // The fixture is not rebuilt between cases, so each case resets the fields it reads.
        port.open_succeeds = false;
        settings.com_text = "COM7";
        settings.port.kind = c.kind;
        main_window.messages.clear();
        Run(START_CONNECTING);
        EXPECT_EQ(manager.State(), NotConnected);
        // The message names the port as chosen: com_text for serial, and the address for telnet.
        EXPECT_EQ(main_window.messages, std::vector<std::string>{c.message});
    }
}

// What the port adaptor says about a serial port it could not open, and what the operator reads:
// the first line names the port as chosen, the rest the cause and the cure.
struct OpenFailureCase {
    const char* name;
    // The adaptor's report, in the order the cases fill it: the error kind, the device path, the
    // system's text and what holds the port.
    LinkPortOpenFailure failure;
    // The serial ports the settings list as present, named in the message when the chosen device
    // is missing.
    std::vector<std::string> ports_present;
    const char* message;
};

// Names each parameterised instance by its case name in gtest's output.
void PrintTo(const OpenFailureCase& c, std::ostream* os) {
    *os << c.name;
}

// USER is set to a fixed name for every case, because the permission message quotes the user in
// its group hint. TearDown restores the old value, or its absence.
class OpenFailureTest : public ConnectionManagerTest,
                        public ::testing::WithParamInterface<OpenFailureCase> {
protected:
    void SetUp() override {
        const char* user = std::getenv("USER");
        saved_user_ = user != nullptr ? std::optional<std::string>(user) : std::nullopt;
        // The final 1 makes setenv overwrite any value already there.
        setenv("USER", "alice", 1);
    }
    void TearDown() override {
        if (saved_user_) {
            setenv("USER", saved_user_->c_str(), 1);
        } else {
            unsetenv("USER");
        }
    }

private:
    std::optional<std::string> saved_user_;
};

TEST_P(OpenFailureTest, MessageNamesCauseAndCureAndTheStatusLogKeepsIt) {
    const OpenFailureCase& c = GetParam();
    port.open_succeeds = false;
    port.open_failure = c.failure;
    settings.port.kind = LinkPortKind::dlWin32;
    settings.com_text = "COM7";
    settings.ports_present = c.ports_present;
    Run(START_CONNECTING);

    EXPECT_EQ(manager.State(), NotConnected);
    ASSERT_EQ(main_window.messages, std::vector<std::string>{c.message});
    const std::string& message = main_window.messages.front();
    // The first line names the port as chosen, COM7, not the device path.
    EXPECT_EQ(message.substr(0, message.find('\n')), "Unable to open COM7");
    std::string::size_type begin = 0;
    // The message is split at each newline, and every non-empty line must appear as exactly one
    // whole status row. The empty line after the heading is skipped.
    while (begin < message.size()) {
        // For the last line, find returns npos; min turns that into the message's end, and begin
        // then moves past the end, which ends the loop.
        const auto end = std::min(message.find('\n', begin), message.size());
        const std::string line = message.substr(begin, end - begin);
        if (!line.empty()) {
            EXPECT_EQ(std::count(status.rows.begin(), status.rows.end(), line), 1) << line;
        }
        begin = end + 1;
    }
}

// With neither a device path nor a system text, the message falls back to the chosen name, as in
// "COM7 is not present".
INSTANTIATE_TEST_SUITE_P(
    ErrorKinds, OpenFailureTest,
    ::testing::Values(
        OpenFailureCase{"nothing known: the design's text",
                        {},
                        {},
                        "Unable to open COM7\n\nAnother program may be using it"},
        OpenFailureCase{
            "permission denied",
            {LinkPortError::PermissionDenied, "/dev/ttyS6", "Permission denied", ""},
            {},
            "Unable to open COM7\n\n/dev/ttyS6: permission denied.\nYour user may not use "
            "serial ports: add it to the 'dialout' group (sudo usermod -aG dialout alice) and "
            "log in again"},
        OpenFailureCase{"no such device, others present",
                        {LinkPortError::NoSuchDevice, "/dev/ttyUSB1", "", ""},
                        {"COM1 (/dev/ttyS0)", "COM101 (/dev/ttyUSB0)"},
                        "Unable to open COM7\n\n/dev/ttyUSB1 is not present (is the USB serial "
                        "adapter unplugged?)\nSerial ports present: COM1 (/dev/ttyS0), COM101 "
                        "(/dev/ttyUSB0)"},
        OpenFailureCase{"no such device, none present",
                        {LinkPortError::NoSuchDevice, "", "", ""},
                        {},
                        "Unable to open COM7\n\nCOM7 is not present (is the USB serial adapter "
                        "unplugged?)\nNo serial ports are present."},
        OpenFailureCase{"busy, holder unknown",
                        {LinkPortError::Busy, "/dev/ttyUSB0", "", ""},
                        {},
                        "Unable to open COM7\n\n/dev/ttyUSB0: Another program may be using it"},
        OpenFailureCase{"busy, holder known",
                        {LinkPortError::Busy, "/dev/ttyUSB0", "", "minicom (process 4321)"},
                        {},
                        "Unable to open COM7\n\n/dev/ttyUSB0: Another program may be using it: "
                        "minicom (process 4321)"},
        OpenFailureCase{"anything else: the system's text",
                        {LinkPortError::Other, "/dev/ttyS6", "Input/output error", ""},
                        {},
                        "Unable to open COM7\n\n/dev/ttyS6: Input/output error"}));

TEST_F(ConnectionManagerTest, CloseFailureIsShownAndTheMachineCarriesOn) {
    port.close_succeeds = false;
    // A failed close only warns: the start opens anyway and, with the script answering, still
    // reaches Connected.
    Run(START_CONNECTING);
    EXPECT_EQ(main_window.messages,
              std::vector<std::string>{
                  "Unable to close connection.  Continuing to try to open a new connection..."});
    EXPECT_EQ(manager.State(), Connected);
}

// ---- connected: keep-alive and resynchronisation ----------------------------------------------

struct KeepAliveCase {
    const char* name;
    bool prompt;
    bool block;
    int reconnect_tick;  // 0: none within 30 ticks
    const char* log;
};

void PrintTo(const KeepAliveCase& c, std::ostream* os) {
    *os << c.name;
}

class KeepAliveTest : public ConnectionManagerTest,
                      public ::testing::WithParamInterface<KeepAliveCase> {};

TEST_P(KeepAliveTest, ReconnectsWhenTooManyPingsWentUnanswered) {
    // The test ticks until the port is opened again, for at most 30 ticks, and compares the tick
    // on which it happened with the expected one.
    ConnectSerially();
    ping_gets_prompt = GetParam().prompt;
    ping_gets_block = GetParam().block;
    const int opens = port.open_calls;
    int reconnected_at = 0;
    for (int tick = 1; tick <= 30 && reconnected_at == 0; ++tick) {
        Tick();
        if (port.open_calls != opens) {
            reconnected_at = tick;
        }
    }
    EXPECT_EQ(reconnected_at, GetParam().reconnect_tick);
    if (GetParam().reconnect_tick != 0) {
        EXPECT_TRUE(Logged(GetParam().log));
        EXPECT_EQ(manager.State(),
                  Connected);  // the scripted gateway answers the new start at once
    }
}

// A silent gateway is reopened on tick 3. One that answers with a prompt but no CRC lasts until
// tick 21. One that sends both is never reopened within 30 ticks.
INSTANTIATE_TEST_SUITE_P(
    Cases, KeepAliveTest,
    ::testing::Values(KeepAliveCase{"SilentGateway", false, false, 3,
                                    "Reconnecting (too long since received response to ping)..."},
                      KeepAliveCase{"PromptWithoutCrc", true, false, 21,
                                    "Reconnecting (too long since received CRC)..."},
                      KeepAliveCase{"PromptAndCrc", true, true, 0, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConnectionManagerTest, ConnectedPromptSetsThePromptText) {
    ConnectSerially();
    // A prompt while connected resets the count of pings without a prompt and fills panel 1 with
    // the prompt text.
    port.Receive("ZORA>");
    EXPECT_EQ(main_window.panels[1], "Trigger Data Event: ZORA>");
    EXPECT_EQ(manager.PingsWithoutPrompt(), 0);
}

TEST_F(ConnectionManagerTest, ForceResyncWhenConnectedRequestsTheReportTwice) {
    ConnectSerially();
    // With no report ever answered, the request goes out twice, as sequence numbers 2 and 3 after
    // the 1 used while connecting, and the status window is shown again.
    sync_answers = false;
    status.visible = false;
    port.writes.clear();
    Run(FORCE_RESYNC);
    EXPECT_EQ(manager.State(), PreparingToSynchronize);
    EXPECT_EQ(port.writes, (std::vector<std::string>{"!N215 !", "N236 2!", "!N215 !", "N236 3!"}));
    EXPECT_TRUE(status.visible);
    EXPECT_TRUE(Logged("Forcing resychronization (CRC didn't match)..."));
}

TEST_F(ConnectionManagerTest, ForceResyncOutsideConnectedIsIgnored) {
    // With no prompt after the report, the machine stays in Synchronizing, since that prompt is
    // what completes the report.
    prompt_after_report = false;
    Run(START_CONNECTING);
    ASSERT_EQ(manager.State(), Synchronizing);
    port.writes.clear();
    Run(FORCE_RESYNC);
    EXPECT_EQ(manager.State(), Synchronizing);
    EXPECT_TRUE(port.writes.empty());
    // A bad block during synchronisation is ignored the same way.
    port.Receive("{Start Remote Logging}<x=1>\n{End Remote Logging}");
    EXPECT_EQ(manager.State(), Synchronizing);
}

TEST_F(ConnectionManagerTest, BadCrcWhileConnectedResynchronises) {
    ConnectSerially();
    sync_answers = false;
    // A block whose CRC does not match, while connected, sends the machine back to
    // PreparingToSynchronize, and sync_answers off keeps it there.
    port.Receive("{Start Remote Logging}<x=1>\nRemoteCRC 0x1\n{End Remote Logging}");
    EXPECT_EQ(manager.State(), PreparingToSynchronize);
}

// A gateway that stops answering while the console synchronises is given up and reopened, as a
// silent one is when connected; a slow report that keeps arriving is waited for.
class SynchronisationWatchdogTest : public ConnectionManagerTest {
protected:
    // Ticks until the machine leaves `state` for "Opening Connection"; 0 when it never does.
    int TicksUntilReopened(ConnectionState state, const char* chatter) {
        // With ZORA> as the answer to the first blank line, the client start is skipped.
        shell_prompt = "ZORA>";  // straight into the client
        Run(START_CONNECTING);
        EXPECT_EQ(manager.State(), state);
        for (int tick = 1; tick <= 100; ++tick) {
            if (chatter != nullptr) {
                port.Receive(chatter);
            }
            // Only the states recorded during this tick are searched, so the OpeningConnection of
            // the first start is never counted.
            const std::size_t seen = status.states.size();
            Tick();
            if (std::find(status.states.begin() + static_cast<std::ptrdiff_t>(seen),
                          status.states.end(), OpeningConnection) != status.states.end()) {
                EXPECT_TRUE(Logged("Reconnecting (no answer while synchronizing)..."));
                return tick;
            }
            // Until it reopens, the machine must hold the state it is waiting in on every tick.
            EXPECT_EQ(manager.State(), state) << "tick " << tick;
        }
        return 0;
    }
};

TEST_F(SynchronisationWatchdogTest, SilentWhileEnablingMonitoring) {
    // Without a source report the answer to N214 1 does not move the machine on, so it waits in
    // EnablingMonitoring.
    source_report = "";
    // Ten silent ticks after the gateway's last words (its answer to "N214 1").
    EXPECT_EQ(TicksUntilReopened(EnablingMonitoring, nullptr), 11);
}

TEST_F(SynchronisationWatchdogTest, ChatterWithoutSourceReportStillGivesUp) {
    source_report = "";
    // Chatter on every tick keeps the line busy but carries no source report, so the machine still
    // gives up, at tick 30 rather than 11.
    EXPECT_EQ(TicksUntilReopened(EnablingMonitoring, "chatter\n"), 30);
}

TEST_F(SynchronisationWatchdogTest, ReportNeverBegins) {
    sync_answers = false;
    // A report that never begins is given up after ten ticks.
    EXPECT_EQ(TicksUntilReopened(PreparingToSynchronize, nullptr), 10);
}

TEST_F(SynchronisationWatchdogTest, SilentAfterTheReport) {
    prompt_after_report = false;
    EXPECT_EQ(TicksUntilReopened(Synchronizing, nullptr), 10);
}

TEST_F(SynchronisationWatchdogTest, SlowReportIsWaitedFor) {
    prompt_after_report = false;
    // A line of the report on every tick keeps the wait alive through all 100 ticks, and the
    // prompt then completes the report.
    EXPECT_EQ(TicksUntilReopened(Synchronizing, "i[1]=0x0001\n"), 0);
    port.Receive("ZORA>");
    EXPECT_EQ(manager.State(), Connected);
}

// A gateway reset while the console synchronises: the boot loader or the shell answers instead of
// the client, and the connection is opened again from the start.
struct RestartCase {
    ConnectionState state;
    const char* prompt;
};

// The third character tells the two prompts apart: 'b' in "\r\nbfin> " and 'r' in "\r\nroot:/> ".
void PrintTo(const RestartCase& c, std::ostream* os) {
    *os << "State" << StateNumber(c.state) << "_" << (c.prompt[2] == 'b' ? "BootLoader" : "Shell");
}

class GatewayRestartTest : public ConnectionManagerTest,
                           public ::testing::WithParamInterface<RestartCase> {};

TEST_P(GatewayRestartTest, BootLoaderOrShellPromptWhileSynchronisingReopens) {
    shell_prompt = "ZORA>";
    // These three flags stop the script at the state under test. No source report holds
    // EnablingMonitoring, no report holds PreparingToSynchronize, and no prompt after the report
    // holds Synchronizing.
    source_report = GetParam().state == EnablingMonitoring ? "" : source_report;
    sync_answers = GetParam().state != PreparingToSynchronize;
    prompt_after_report = GetParam().state != Synchronizing;
    Run(START_CONNECTING);
    ASSERT_EQ(manager.State(), GetParam().state);
    const std::size_t seen = status.states.size();

    // Receive is called directly, not through Run, so the answers to what the reopen writes stay
    // in pending, and the machine is seen still waiting.
    port.Receive(GetParam().prompt);
    EXPECT_NE(std::find(status.states.begin() + static_cast<std::ptrdiff_t>(seen),
                        status.states.end(), OpeningConnection),
              status.states.end());
    EXPECT_TRUE(Logged("Reconnecting (the gateway restarted while synchronizing)..."));
    EXPECT_EQ(RowsContaining("Gateway restarted:"), 1);
    EXPECT_EQ(manager.State(), WaitingForConnection);
}

INSTANTIATE_TEST_SUITE_P(Cases, GatewayRestartTest,
                         ::testing::Values(RestartCase{EnablingMonitoring, "\r\nbfin> "},
                                           RestartCase{PreparingToSynchronize, "\r\nbfin> "},
                                           RestartCase{Synchronizing, "\r\nbfin> "},
                                           RestartCase{EnablingMonitoring, "\r\nroot:/> "},
                                           RestartCase{Synchronizing, "\r\nroot:/> "}));

TEST_F(ConnectionManagerTest, StopConnectingWritesClientExitAndCloses) {
    ConnectSerially();
    peers.dvr_open = true;
    port.writes.clear();
    Run(STOP_CONNECTING);
    EXPECT_EQ(manager.State(), NotConnected);
    // Stopping writes the client's exit byte and then switches remote logging off, before the port
    // closes and the open DVR peer is disconnected.
    EXPECT_EQ(port.writes, (std::vector<std::string>{"\x18", "!N214 0!"}));
    EXPECT_FALSE(port.IsOpen());
    EXPECT_EQ(peers.dvr_disconnects, 1);
    EXPECT_FALSE(main_window.connected_view);
    // Ticks in state 0 only add their row.
    const auto rows = status.rows.size();
    Tick();
    EXPECT_EQ(status.rows.size(), rows + 1);
    EXPECT_EQ(manager.State(), NotConnected);
}

TEST_F(ConnectionManagerTest, StartConnectingWhileConnectedReopens) {
    ConnectSerially();
    // A start while connected opens the port a second time and, with the script answering again,
    // returns to Connected.
    Run(START_CONNECTING);
    EXPECT_EQ(port.open_calls, 2);
    EXPECT_EQ(manager.State(), Connected);
}

TEST_F(ConnectionManagerTest, OlderFirmwareShowsTheSynchronizerUnlessClosedBefore) {
    // With firmware version V3.17 the synchronizer is shown on connecting. Once the peers report
    // it was closed, a later connect does not show it again.
    mirror.firmware_version = "V3.17";
    ConnectSerially();
    EXPECT_EQ(peers.synchronizer_shown, 1);
    peers.synchronizer_closed_once = true;
    Run(START_CONNECTING);
    EXPECT_EQ(peers.synchronizer_shown, 1);
}

// ---- reentrancy and the log --------------------------------------------------------------------

TEST_F(ConnectionManagerTest, EventsArrivingDuringAMessageBoxAreDropped) {
    client_answers = false;
    Run(START_CONNECTING);
    // Eight ticks bring the client start to its ninth send, and the ninth tick gives up and shows
    // a message box. while_modal runs inside that box and feeds in a tick and a prompt, and both
    // must be dropped.
    for (int tick = 1; tick <= 8; ++tick) {
        Tick();
    }
    main_window.while_modal = [this] {
        manager.Dispatch(TIMER_EXPIRED);
        port.Receive("ZORA>");
    };
    const auto rows_before = status.rows.size();
    Tick();
    EXPECT_EQ(manager.State(), NotConnected);
    EXPECT_EQ(RowsContaining("<- Ignoring to avoid going reentrant"), 1);
    EXPECT_NE(std::find(status.rows.begin(), status.rows.end(),
                        FormatLogRow("Starting Client", "PromptHandle",
                                     "<- Ignoring to avoid going reentrant")),
              status.rows.end());
    // Rows: the tick, the dropped prompt, the switch, then the entry of state 0.
    EXPECT_EQ(status.rows.size(), rows_before + 4);
}

TEST_F(ConnectionManagerTest, EventsArrivingDuringPacedSendingAreDropped) {
    shell_prompt = "";
    Run(START_CONNECTING);
    // Each paced wait receives root: again, and each one is dropped, so there is one row for every
    // character of the 12-character boot command.
    clock.during_wait = [this] { port.Receive("root:"); };
    port.Receive("bfin>");
    EXPECT_EQ(manager.State(), WaitingForConnection);
    EXPECT_EQ(RowsContaining("<- Ignoring"), static_cast<int>(std::string("run bootcmd\r").size()));
}

TEST_F(ConnectionManagerTest, LogRowsForEventsAndStateChanges) {
    shell_prompt = "";
    Run(START_CONNECTING);
    // Each dispatched event logs the state and the event; a switch logs its target in the third
    // and fourth columns, and the new state then logs ENTERING_STATE.
    EXPECT_EQ(status.rows[0], FormatLogRow("Not Connected", "START_CONNECTING"));
    EXPECT_EQ(status.rows[1], FormatLogRow("", "", "Switching to state:", "Opening Connection"));
    EXPECT_EQ(status.rows[2], FormatLogRow("Opening Connection", "ENTERING_STATE"));
}

TEST_F(ConnectionManagerTest, StopScrollingRecordsNothingAndNothingLater) {
    // While stop_scrolling is set no rows are kept, and rows from that time are not added later
    // when it is cleared.
    status.stop_scrolling = true;
    shell_prompt = "";
    Run(START_CONNECTING);
    Tick();
    EXPECT_TRUE(status.rows.empty());
    status.stop_scrolling = false;
    Tick();
    EXPECT_EQ(status.rows,
              std::vector<std::string>{FormatLogRow("Waiting for Connection", "TIMER_EXPIRED")});
}

// For example, "Connected" has 9 characters and gets 19 spaces to reach column 28, while a
// 30-character state is already past 28 and gets one space. "Switching to state:" starts at 60 and
// its 19 characters need one space to reach 80. An all-empty row stays empty.
TEST(ConnectionLogTest, RowsArePaddedToColumns28_60_80_100) {
    const std::string long_state(30, 's');
    const struct {
        std::string row;
        std::string expected;
    } cases[] = {
        {FormatLogRow("Connected", "PromptHandle"),
         "Connected" + std::string(19, ' ') + "PromptHandle"},
        {FormatLogRow(long_state, "TIMER_EXPIRED"), long_state + " " + "TIMER_EXPIRED"},
        {FormatLogRow("", "", "Switching to state:", "Connected"),
         std::string(60, ' ') + "Switching to state:" + std::string(1, ' ') + "Connected"},
        {FormatLogRow("a", "b", "c", "d", "e"),
         "a" + std::string(27, ' ') + "b" + std::string(31, ' ') + "c" + std::string(19, ' ') +
             "d" + std::string(19, ' ') + "e"},
        {FormatLogRow("", ""), ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.row, c.expected);
    }
}

TEST(ConnectionLogTest, EventAndStateNames) {
    EXPECT_EQ(EventName(PromptHandle), "PromptHandle");
    EXPECT_EQ(EventName(UBootBadHeaderChecksum), "UBootBadHeaderChecksum");
    EXPECT_EQ(EventName(first_dummy), "first_dummy");
    EXPECT_EQ(EventName(CORRECT_CRC_RECEIVED), "CORRECT_CRC_RECEIVED");
    EXPECT_EQ(EventName(CONNECTION_EVENT_NUM_ENUMS), "CONNECTION_EVENT_NUM_ENUMS");
    // Numbers outside the enumeration, 37 and -1, get the generic text; states out of range read
    // Unknown.
    EXPECT_EQ(EventName(37), "String for Enum Value 37 Not Known");
    EXPECT_EQ(EventName(-1), "String for Enum Value -1 Not Known");
    EXPECT_EQ(ConnectionStateName(NotConnected), "Not Connected");
    EXPECT_EQ(ConnectionStateName(TransferringImageViaFtp), "Tranferring image via FTP...");
    EXPECT_EQ(ConnectionStateName(WaitingToReconnect), "Waiting to Reconnect");
    EXPECT_EQ(ConnectionStateName(ConnectionState{21}), "Unknown");
    EXPECT_EQ(ConnectionStateName(ConnectionState{-1}), "Unknown");
}

// ---- boot problems and the firmware update ----------------------------------------------------

TEST_F(ConnectionManagerTest, DamagedImageOffersSerialRecovery) {
    // Both answers to the recovery question are tried. No leaves the firmware steps alone. Yes
    // opens the file dialog, which the fake cancels. Either way the machine ends waiting on the
    // reopened connection.
    for (bool yes : {false, true}) {
        SCOPED_TRACE(yes);
        shell_prompt = "";
        main_window.answer_yes = yes;
        firmware.image_chosen = false;
        Run(START_CONNECTING);
        // The boot loader's "Bad Magic Number" line is taken as a sign of a damaged image.
        port.Receive("## Bad Magic Number\n");
        EXPECT_EQ(main_window.questions.back(),
                  "Boot Problem: The Firmware seems to be corrupted. OK to start serial recovery?");
        EXPECT_TRUE(Logged("Boot problem"));
        // Yes: state 9 runs the file dialog; cancelled, it reconnects.
        EXPECT_EQ(std::count(firmware.calls.begin(), firmware.calls.end(), "ChooseFirmwareImage"),
                  yes ? 1 : 0);
        EXPECT_EQ(manager.State(), WaitingForConnection);
        firmware.calls.clear();
    }
}

// Serial recovery passes "Update Firmware" when the gateway's access settings were read in this
// run; when none were, the question says that nobody's password was checked.
TEST_F(ConnectionManagerTest, SerialRecoveryIsAuthorisedWhenItCanBe) {
    struct Row {
        bool checkable;
        bool granted;
        bool recovers;
    };
    // The rows: checkable but refused does not recover; checkable and granted recovers; not
    // checkable recovers, and the question then says that no password was checked.
    for (const Row row :
         {Row{true, false, false}, Row{true, true, true}, Row{false, false, true}}) {
        SCOPED_TRACE(testing::Message() << row.checkable << row.granted);
        shell_prompt = "";
        main_window.answer_yes = true;
        firmware.image_chosen = false;
        peers.recovery_checkable = row.checkable;
        peers.recovery_granted = row.granted;
        // The counter is cleared so that each row sees exactly one request.
        peers.recovery_asked = 0;
        Run(START_CONNECTING);
        port.Receive("## Bad Data CRC\n");
        const bool says_unchecked =
            main_window.questions.back().find("No password could be checked") != std::string::npos;
        EXPECT_EQ(says_unchecked, !row.checkable);
        EXPECT_EQ(peers.recovery_asked, 1);
        EXPECT_EQ(std::count(firmware.calls.begin(), firmware.calls.end(), "ChooseFirmwareImage"),
                  row.recovers ? 1 : 0);
        firmware.calls.clear();
    }
}

TEST_F(ConnectionManagerTest, SerialFirmwareUpdateRoad) {
    ConnectSerially();
    port.writes.clear();
    Run(START_FIRMWARE_UPDATE);
    EXPECT_EQ(manager.State(), ResettingForSerialUpdate);
    // The update starts with this single write, and the main window leaves its connected view.
    EXPECT_EQ(port.writes, std::vector<std::string>{"\r035\r"});
    EXPECT_FALSE(main_window.connected_view);

    // The autoboot countdown starts the YMODEM transmit, and the following boot loader prompt
    // starts programming.
    port.Receive("Hit any key to stop autoboot: 3");
    EXPECT_EQ(manager.State(), TransferringImageViaSerial);
    EXPECT_NE(std::find(firmware.calls.begin(), firmware.calls.end(), "StartYmodemTransmit"),
              firmware.calls.end());
    EXPECT_TRUE(Logged("Transferring (protocol status is 0)..."));

    port.Receive("bfin>");
    EXPECT_EQ(manager.State(), ProgrammingFlashSerial);
    // Programming ticks once a second, and two ticks give a progress value of 2.
    EXPECT_EQ(timer.intervals.back(), 1000);
    Tick();
    Tick();
    EXPECT_EQ(firmware.user_value, 2.0f);

    // The answer to the blank line sent first, read only after the write command went out: the
    // flash is still being written.
    port.Receive("bfin> ");
    EXPECT_EQ(manager.State(), ProgrammingFlashSerial);
    EXPECT_EQ(Count("reset\r"), 0);

    const int opens = port.open_calls;
    // The echo of the write command and the start of its output keep the machine programming; only
    // "done" followed by the prompt ends it.
    port.Receive("eeprom write 0x1000000 0x80000 0xD80000\r\nEEPROM @0x0 write: ... ");
    EXPECT_EQ(manager.State(), ProgrammingFlashSerial);
    port.Receive("done\r\nbfin> ");
    // Reset is written once, and the port is reopened after sleeps that include 3000 ms and end
    // with 100 ms.
    EXPECT_EQ(manager.State(), WaitingToReconnect);
    EXPECT_EQ(Count("reset\r"), 1);
    EXPECT_EQ(port.open_calls, opens + 1);
    EXPECT_EQ(clock.sleeps.back(), 100);
    EXPECT_NE(std::find(clock.sleeps.begin(), clock.sleeps.end(), 3000), clock.sleeps.end());

    // The reconnect tick closes the synchronizer and, with the script answering, reaches
    // Connected.
    Tick();
    EXPECT_TRUE(Logged("Attemping to reconnect..."));
    EXPECT_EQ(peers.synchronizer_closed, 1);
    EXPECT_EQ(manager.State(), Connected);
}

// A boot loader left with part of an image in RAM must not write it to flash.
TEST_F(ConnectionManagerTest, FailedSerialTransferReconnectsWithoutProgrammingFlash) {
    ConnectSerially();
    firmware.transfer_succeeded = false;
    Run(START_FIRMWARE_UPDATE);
    port.Receive("Hit any key to stop autoboot: 3");
    EXPECT_EQ(manager.State(), WaitingToReconnect);
    EXPECT_EQ(timer.intervals.back(), 1000);
    EXPECT_TRUE(Logged("Serial file transfer failed.  The flash was not programmed."));
    ASSERT_EQ(main_window.messages.size(), 1u);
    EXPECT_NE(main_window.messages[0].find("The flash was not programmed"), std::string::npos);

    port.Receive("bfin>");  // the receiver gave up and the boot loader is back at its prompt
    EXPECT_EQ(Count("eeprom write 0x1000000 0x80000 0xD80000\r"), 0);
    // No write may contain eeprom at all, not only the exact command.
    for (const std::string& written : port.writes) {
        EXPECT_EQ(written.find("eeprom"), std::string::npos);
    }
    Tick();
    EXPECT_TRUE(Logged("Attemping to reconnect..."));
    // The firmware window's Close is called exactly once.
    EXPECT_EQ(std::count(firmware.calls.begin(), firmware.calls.end(), "Close"), 1);
}

// "Burn Failed." ends the wait for the flash instead of counting for ever.
TEST_F(ConnectionManagerTest, BurnFailedReportsAndReconnects) {
    source_report = "(telnet 1).";
    ConnectOverTelnet();
    Run(START_FIRMWARE_UPDATE);
    // "Save Complete." and two root: prompts carry the telnet update through its steps to
    // ProgrammingFlashNetwork.
    port.Receive("Save Complete.");
    port.Receive("root:");
    port.Receive("root:");
    ASSERT_EQ(manager.State(), ProgrammingFlashNetwork);
    Tick();

    // "Burn Failed." in the output leads to WaitingToReconnect without writing a reboot, and the
    // next tick reopens the connection.
    port.Receive("ddwrapper: write error\r\nBurn Failed.\r\nroot:~> ");
    EXPECT_EQ(manager.State(), WaitingToReconnect);
    EXPECT_EQ(Count("reboot \r"), 0);
    EXPECT_EQ(timer.intervals.back(), 1000);
    EXPECT_EQ(firmware.calls.back(),
              "Detail The gateway reported \"Burn Failed.\": the firmware image was not written.");
    EXPECT_NE(
        std::find(firmware.calls.begin(), firmware.calls.end(), "Status Flash programming failed."),
        firmware.calls.end());
    ASSERT_EQ(main_window.messages.size(), 1u);
    EXPECT_NE(main_window.messages[0].find("Burn Failed."), std::string::npos);
    Tick();
    EXPECT_EQ(manager.State(), WaitingForConnection);
}

// ---- time limits of the waiting states -------------------------------------------------------

struct WaitLimitCase {
    const char* name;
    bool serial;
    std::vector<std::string> gateway_says;  // after START_FIRMWARE_UPDATE, to reach the state
    ConnectionState state;
    std::string message_part;
};

void PrintTo(const WaitLimitCase& c, std::ostream* os) {
    *os << c.name;
}

class FirmwareWaitLimitTest : public ConnectionManagerTest,
                              public ::testing::WithParamInterface<WaitLimitCase> {};

// A gateway that never answers ends the update after the state's limit: the operator is told
// what happened, the machine reconnects, and nothing that follows the wait is ever sent.
TEST_P(FirmwareWaitLimitTest, SilenceEndsTheUpdateAfterTheStateLimit) {
    const WaitLimitCase& c = GetParam();
    if (c.serial) {
        ConnectSerially();
    } else {
        source_report = "(telnet 1).";
        ConnectOverTelnet();
        ASSERT_EQ(manager.State(), Connected);
    }
    Run(START_FIRMWARE_UPDATE);
    for (const std::string& text : c.gateway_says) {
        port.Receive(text);
    }
    ASSERT_EQ(manager.State(), c.state);
    EXPECT_EQ(timer.intervals.back(), 1000);
    FirmwareWaitFacts facts;
    facts.image_bytes = firmware.image_bytes;
    facts.baud = settings.port.baud;
    // The limit comes from the same function the manager uses, fed with the fake's image size and
    // the port's baud. Ticks of 1000 ms count seconds, so limit minus one ticks keep the state and
    // the next tick ends it.
    const int limit = FirmwareWaitLimitSeconds(c.state, facts);
    ASSERT_GT(limit, 0);
    client_running = false;  // the gateway stays silent whatever is written
    // Without on_write nothing is answered, so no write can move the state on while the seconds
    // are counted.
    port.on_write = nullptr;
    for (int second = 1; second < limit; ++second) {
        Tick();
    }
    EXPECT_EQ(manager.State(), c.state);
    EXPECT_TRUE(main_window.messages.empty());

    Tick();
    EXPECT_EQ(manager.State(), WaitingToReconnect);
    ASSERT_EQ(main_window.messages.size(), 1u);
    EXPECT_EQ(main_window.messages[0], FirmwareWaitExpiredMessage(c.state, limit));
    EXPECT_NE(main_window.messages[0].find(c.message_part), std::string::npos);
    EXPECT_NE(main_window.messages[0].find(std::to_string(limit) + " seconds"), std::string::npos);
    EXPECT_NE(std::find(firmware.calls.begin(), firmware.calls.end(),
                        "Status Firmware update timed out."),
              firmware.calls.end());
    EXPECT_EQ(Count("reset\r"), 0);
    EXPECT_EQ(Count("reboot \r"), 0);
    // This relies on the enumeration's order: states declared before ProgrammingFlashSerial never
    // reached the flash step, so the eeprom write must be absent.
    if (c.state < ProgrammingFlashSerial) {
        EXPECT_EQ(Count("eeprom write 0x1000000 0x80000 0xD80000\r"), 0);
    }
    Tick();
    EXPECT_TRUE(Logged("Attemping to reconnect..."));
}

// gateway_says drives the update to each waiting state. For example, the autoboot countdown
// followed by "bfin>" reaches ProgrammingFlashSerial.
INSTANTIATE_TEST_SUITE_P(
    States, FirmwareWaitLimitTest,
    ::testing::Values(
        WaitLimitCase{"Resetting", true, {}, ResettingForSerialUpdate, "did not stop at its boot"},
        WaitLimitCase{"AfterTheSerialTransfer",
                      true,
                      {"Hit any key to stop autoboot: 3"},
                      TransferringImageViaSerial,
                      "The flash was not programmed"},
        WaitLimitCase{"ProgrammingSerially",
                      true,
                      {"Hit any key to stop autoboot: 3", "bfin>"},
                      ProgrammingFlashSerial,
                      "serial recovery"},
        WaitLimitCase{"SavingSettings", false, {}, SavingSettings, "Its flash was not written"},
        WaitLimitCase{
            "ExitingClient", false, {"Save Complete."}, ExitingClient, "Its flash was not written"},
        WaitLimitCase{"PreparingToBurn",
                      false,
                      {"Save Complete.", "root:"},
                      PreparingToBurnFlash,
                      "Its flash was not written"},
        WaitLimitCase{"ProgrammingOverTheNetwork",
                      false,
                      {"Save Complete.", "root:", "root:"},
                      ProgrammingFlashNetwork,
                      "serial recovery"}),
    [](const auto& info) { return std::string(info.param.name); });

// The limits scale with what the gateway has to do: the image at the line speed for the serial
// transfer, the flash partition (well beyond the bar's 200 s) for programming.
TEST(FirmwareWaitLimits, ScaleWithTheImageAndTheLine) {
    FirmwareWaitFacts small{64 * 1024, 115200};
    // 8 MiB is 8,388,608 bytes. At 115200 baud, with 10 bits to a byte, that is 11,520 bytes a
    // second, or about 728 s.
    FirmwareWaitFacts large{8 * 1024 * 1024, 115200};
    FirmwareWaitFacts slow_line{8 * 1024 * 1024, 9600};
    using enum ConnectionState;
    EXPECT_LT(FirmwareWaitLimitSeconds(TransferringImageViaSerial, small),
              FirmwareWaitLimitSeconds(TransferringImageViaSerial, large));
    EXPECT_LT(FirmwareWaitLimitSeconds(TransferringImageViaSerial, large),
              FirmwareWaitLimitSeconds(TransferringImageViaSerial, slow_line));
    // 8 MB at 115200 baud need 728 s on the wire alone.
    EXPECT_GT(FirmwareWaitLimitSeconds(TransferringImageViaSerial, large), 728);
    EXPECT_GE(FirmwareWaitLimitSeconds(ProgrammingFlashSerial, small), 600);
    EXPECT_EQ(FirmwareWaitLimitSeconds(ProgrammingFlashNetwork, small),
              FirmwareWaitLimitSeconds(ProgrammingFlashSerial, small));
    // Only the waiting states have a limit; these other states give 0.
    for (ConnectionState state :
         {Connected, Rebooting, WaitingToReconnect, TransferringImageViaFtp}) {
        EXPECT_EQ(FirmwareWaitLimitSeconds(state, large), 0) << state;
    }
}

// Cancel during the YMODEM send: the receiver is ended, nothing is programmed, the operator is
// told it was a cancel.
TEST_F(ConnectionManagerTest, CancelledSerialTransferSaysSoAndNeverProgramsFlash) {
    ConnectSerially();
    firmware.transfer_succeeded = false;
    firmware.transfer_cancelled = true;
    Run(START_FIRMWARE_UPDATE);
    port.Receive("Hit any key to stop autoboot: 3");
    EXPECT_EQ(manager.State(), WaitingToReconnect);
    ASSERT_EQ(main_window.messages.size(), 1u);
    EXPECT_NE(main_window.messages[0].find("cancelled"), std::string::npos);
    // The receiver is ended with one write of eight \x18 bytes and a carriage return.
    EXPECT_EQ(Count("\x18\x18\x18\x18\x18\x18\x18\x18\r"), 1);
    port.Receive("bfin>");
    EXPECT_EQ(Count("eeprom write 0x1000000 0x80000 0xD80000\r"), 0);
}

// The window of a new attempt starts empty; About is closed before the file dialog, so a
// cancelled dialog leaves it closed; the transfer's start is logged before its end.
TEST_F(ConnectionManagerTest, UpdateStartClosesAboutResetsProgressAndLogsInOrder) {
    ConnectSerially();
    firmware.image_chosen = false;
    Run(START_FIRMWARE_UPDATE);
    ASSERT_GE(firmware.calls.size(), 2u);
    // About is closed before the file dialog opens, so a cancelled dialog leaves it closed.
    EXPECT_EQ(firmware.calls[0], "CloseAboutWindow");
    EXPECT_EQ(firmware.calls[1], "ChooseFirmwareImage");
    ASSERT_EQ(manager.State(), Connected);

    firmware.calls.clear();
    firmware.image_chosen = true;
    Run(START_FIRMWARE_UPDATE);
    const auto reset = std::find(firmware.calls.begin(), firmware.calls.end(), "Reset");
    const auto show = std::find(firmware.calls.begin(), firmware.calls.end(), "Show");
    ASSERT_NE(reset, firmware.calls.end());
    // The progress is reset before the window is shown.
    EXPECT_LT(reset, show);
    port.Receive("Hit any key to stop autoboot: 3");
    const auto started =
        std::find(firmware.calls.begin(), firmware.calls.end(), "Status Transfer started...");
    const auto transmit =
        std::find(firmware.calls.begin(), firmware.calls.end(), "StartYmodemTransmit");
    ASSERT_NE(started, firmware.calls.end());
    EXPECT_LT(started, transmit);
    EXPECT_EQ(firmware.calls.back(), "StartYmodemTransmit");
}

TEST_F(ConnectionManagerTest, CancelledFirmwareDialogReconnects) {
    ConnectSerially();
    firmware.image_chosen = false;
    Run(START_FIRMWARE_UPDATE);
    // A cancelled dialog reopens the port, making a second open, and the script reconnects at
    // once.
    EXPECT_EQ(port.open_calls, 2);
    EXPECT_EQ(manager.State(), Connected);
    EXPECT_EQ(status.states.back(), Connected);
}

TEST_F(ConnectionManagerTest, FirmwareUpdateIsActedOnOnlyWhenConnected) {
    shell_prompt = "";
    Run(START_CONNECTING);
    Run(START_FIRMWARE_UPDATE);
    // While waiting for a connection the update event is ignored, and no firmware step is called.
    EXPECT_EQ(manager.State(), WaitingForConnection);
    EXPECT_TRUE(firmware.calls.empty());
}

struct NetworkUpdateCase {
    const char* name;
    std::string gateway_version;
    FtpUploadOutcome outcome;
    ConnectionState state_after_upload;
};

void PrintTo(const NetworkUpdateCase& c, std::ostream* os) {
    *os << c.name;
}

class NetworkFirmwareUpdateTest : public ConnectionManagerTest,
                                  public ::testing::WithParamInterface<NetworkUpdateCase> {};

TEST_P(NetworkFirmwareUpdateTest, UploadOutcomeChoosesTheNextState) {
    source_report = "(telnet 1).";
    ConnectOverTelnet();
    ASSERT_EQ(manager.State(), Connected);
    mirror.firmware_version = GetParam().gateway_version;
    firmware.upload_outcome = GetParam().outcome;
    // No resynchronisation request is answered during the update.
    sync_answers = false;
    Run(START_FIRMWARE_UPDATE);
    EXPECT_EQ(manager.State(), GetParam().state_after_upload);
}

// V3.17 is refused and stays Connected. V3.16 and V3.18 go on to SavingSettings after a successful
// upload, while a failed upload waits to reconnect and a lost connection reopens. Text after the
// version number does not change the outcome.
INSTANTIATE_TEST_SUITE_P(
    Cases, NetworkFirmwareUpdateTest,
    ::testing::Values(
        NetworkUpdateCase{"RefusedAt3_17", "V3.17", FtpUploadOutcome::Succeeded, Connected},
        NetworkUpdateCase{"NoFtpConnection", "V3.18", FtpUploadOutcome::NoConnection, Connected},
        NetworkUpdateCase{"UploadFailed", "V3.18", FtpUploadOutcome::UploadFailed,
                          WaitingToReconnect},
        NetworkUpdateCase{"ConnectionLost", "V3.16", FtpUploadOutcome::ConnectionLost,
                          WaitingForConnection},
        NetworkUpdateCase{"Uploaded", "V3.16", FtpUploadOutcome::Succeeded, SavingSettings},
        NetworkUpdateCase{"UploadedAt3_18", "V3.18 Oct 14 2026", FtpUploadOutcome::Succeeded,
                          SavingSettings},
        // Without its "V" the number is still read: 3.17 stays refused, 3.16 goes ahead.
        NetworkUpdateCase{"RefusedAt3_17WithoutV", "3.17", FtpUploadOutcome::Succeeded, Connected},
        NetworkUpdateCase{"UploadedAt3_16WithoutV", "3.16", FtpUploadOutcome::Succeeded,
                          SavingSettings}),
    [](const auto& info) { return std::string(info.param.name); });

struct FlashCase {
    std::string gateway_version;
    bool prompt_ends_save;
    std::string flash_command;
};

// substr(1, 1) and substr(3) take the digits around the dot, so "V3.16" gives the name
// Firmware3_16.
void PrintTo(const FlashCase& c, std::ostream* os) {
    *os << "Firmware" << c.gateway_version.substr(1, 1) << "_" << c.gateway_version.substr(3);
}

class NetworkFlashTest : public ConnectionManagerTest,
                         public ::testing::WithParamInterface<FlashCase> {};

TEST_P(NetworkFlashTest, SavesExitsStopsFlashesAndReboots) {
    source_report = "(telnet 1).";
    ConnectOverTelnet();
    mirror.firmware_version = GetParam().gateway_version;
    Run(START_FIRMWARE_UPDATE);
    ASSERT_EQ(manager.State(), SavingSettings);
    EXPECT_EQ(Count("!207 1!"), 1);
    Tick();
    // A tick in SavingSettings writes a single carriage return.
    EXPECT_EQ(Count("\r"), 1);

    port.Receive("ZORA>");
    // ZORA> ends the save only for V3.16; V3.18 waits for "Save Complete.".
    EXPECT_EQ(manager.State(), GetParam().prompt_ends_save ? ExitingClient : SavingSettings);
    port.Receive("Save Complete.");
    EXPECT_EQ(manager.State(), ExitingClient);
    EXPECT_EQ(Count("\x18"), 1);

    port.Receive("root:");
    EXPECT_EQ(manager.State(), PreparingToBurnFlash);
    EXPECT_EQ(Count("stop-all \r"), 1);
    port.Receive("root:");
    EXPECT_EQ(manager.State(), ProgrammingFlashNetwork);
    // V3.16 writes the image with dd to the block device, and V3.18 with ddwrapper.
    EXPECT_EQ(Count(GetParam().flash_command), 1);

    port.Receive("Burn Complete.");
    EXPECT_EQ(manager.State(), Rebooting);
    EXPECT_EQ(Count("reboot \r"), 1);
    // Rebooting waits 5000 ms. One tick moves the machine to WaitingToReconnect and another
    // reopens the connection.
    EXPECT_EQ(timer.intervals.back(), 5000);
    Tick();
    EXPECT_EQ(manager.State(), WaitingToReconnect);
    Tick();
    EXPECT_EQ(manager.State(), WaitingForConnection);  // reopened; the telnet login follows
}

INSTANTIATE_TEST_SUITE_P(Cases, NetworkFlashTest,
                         ::testing::Values(FlashCase{"V3.16", true,
                                                     "\rdd if=update.bin of=/dev/mtdblock3 \r"},
                                           FlashCase{"V3.18", false, "ddwrapper \r"}));

}  // namespace
