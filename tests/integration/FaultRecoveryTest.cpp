// Faults on the connection: a remote-logging block whose CRC does not continue forces a full
// resynchronisation; a connection that stops answering pings (dropped, or silent) is reopened by
// the keep-alive, and the full report brings what changed meanwhile.
#include <algorithm>

#include "tests/integration/SimulatorFixture.h"

namespace integration {
namespace {

using ::testing::Contains;
using ::testing::IsEmpty;
using ::testing::Not;

bool AnyLineContains(const std::vector<std::string>& lines, std::size_t from,
                     const std::string& text) {
    return std::any_of(
        lines.begin() + static_cast<std::ptrdiff_t>(std::min(from, lines.size())), lines.end(),
        [&](const std::string& line) { return line.find(text) != std::string::npos; });
}

struct FaultCase {
    const char* name;
    const char* kind;
    int count;
    const char* data;  // junk text, or nothing
};

void PrintTo(const FaultCase& fault, std::ostream* out) {
    *out << fault.name;
}

// A block whose CRC is wrong; one whose end marker is missing (it then runs into the next block,
// whose text the console's CRC misses); a stray start marker (the next block is read from it, so
// the junk is counted into the CRC).
class DamagedRemoteLogging : public SimulatorFixture,
                             public ::testing::WithParamInterface<FaultCase> {};

TEST_P(DamagedRemoteLogging, ForcesAFullResynchronisationAndTheMirrorStillMatches) {
    ASSERT_NO_FATAL_FAILURE(ConnectAndSynchronise());
    TakeConsoleCommands();
    const std::size_t rows_before = console->status.rows.size();

    QJsonObject fault{{"count", GetParam().count}};
    if (GetParam().data != nullptr) {
        fault.insert("data", GetParam().data);
    }
    ExpectHitsConsole(gateway.Fault(GetParam().kind, fault));
    // A change, so a block follows at once.
    gateway.Request({{"cmd", "set"}, {"name", "radio_name"}, {"index", 6}, {"value", "Relay"}});

    ASSERT_TRUE(Eventually(
        [&] { return AnyLineContains(console->status.rows, rows_before, "FORCE_RESYNC"); },
        "FORCE_RESYNC"));
    ASSERT_TRUE(Eventually([this] { return console->IsConnected(); }, "Connected again"));
    ASSERT_TRUE(EventuallyCaughtUp());

    EXPECT_THAT(console->main_window.verbose_log,
                Contains("Forcing resychronization (CRC didn't match)..."));
    EXPECT_THAT(TakeConsoleCommands(), Contains("N215 "));
    EXPECT_STREQ(console->mirror.radio_name[6], "Relay");
    EXPECT_THAT(MirrorDifferencesFromGateway(), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Faults, DamagedRemoteLogging,
                         ::testing::Values(FaultCase{"CorruptCrc", "corrupt_crc", 1, nullptr},
                                           FaultCase{"MissingEndMarker", "withhold_end", 1,
                                                     nullptr},
                                           FaultCase{"StrayStartMarker", "junk", 1,
                                                     "#@junk{Start Remote Logging}\n<x=1>\n"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Pings every second, so a lost connection is noticed after about three seconds.
KeepAliveSettings QuickKeepAlive() {
    KeepAliveSettings keep_alive;
    keep_alive.NormalPingTime = 1;
    return keep_alive;
}

class LostConnection : public SimulatorFixture {
protected:
    virtual KeepAliveSettings KeepAlive() const { return QuickKeepAlive(); }

    void SetUp() override {
        SimulatorFixture::SetUp();
        if (!HasFatalFailure()) {
            ASSERT_NO_FATAL_FAILURE(ConnectAndSynchronise(KeepAlive()));
        }
    }

    bool ReopenedSince(std::size_t states_before) const {
        const auto& states = console->status.states;
        return std::find(states.begin() + static_cast<std::ptrdiff_t>(states_before), states.end(),
                         ConnectionState::OpeningConnection) != states.end();
    }

    // Waits until the manager has gone back to "Opening Connection" and on to "Connected".
    void ExpectReconnected(std::size_t states_before) {
        ASSERT_TRUE(Eventually([&] { return ReopenedSince(states_before); },
                               "the keep-alive to reopen the connection"));
        ASSERT_TRUE(
            Eventually([this] { return console->IsConnected(); }, "Connected again", 30000));
        ASSERT_TRUE(EventuallyCaughtUp());
        EXPECT_THAT(console->main_window.verbose_log,
                    Contains("Reconnecting (too long since received response to ping)..."));
        EXPECT_THAT(console->main_window.messages, IsEmpty());
    }
};

TEST_F(LostConnection, DroppedConnectionIsReopenedAndPicksUpWhatChangedMeanwhile) {
    const std::size_t states_before = console->status.states.size();

    ExpectHitsConsole(gateway.Fault("drop"));
    gateway.Request({{"cmd", "set"}, {"name", "radio_name"}, {"index", 7}, {"value", "Harbor"}});
    ExpectReconnected(states_before);

    EXPECT_STREQ(console->mirror.radio_name[7], "Harbor");
    EXPECT_THAT(MirrorDifferencesFromGateway(), IsEmpty());

    // Commands go through the new connection.
    ASSERT_TRUE(SendAndWaitForUpdate([this] { console->encoder.SetRadioName(9, "Pier"); }));
    EXPECT_STREQ(console->mirror.radio_name[8], "Pier");
    EXPECT_THAT(MirrorDifferencesFromGateway(), IsEmpty());
}

TEST_F(LostConnection, GatewayResetLosesUnsavedChangesAndTheMirrorFollows) {
    ASSERT_TRUE(SendAndWaitForUpdate([this] { console->encoder.SetRadioName(6, "Unsaved"); }));
    ASSERT_STREQ(console->mirror.radio_name[5], "Unsaved");
    const std::size_t states_before = console->status.states.size();

    console->encoder.ResetGateway();
    ExpectReconnected(states_before);

    EXPECT_STREQ(console->mirror.radio_name[5], "StatePat");
    EXPECT_THAT(MirrorDifferencesFromGateway(), IsEmpty());
}

// A connection lost while the full report is arriving: the console notices the silence while
// synchronising and reopens the connection by itself.
TEST_F(LostConnection, DroppedWhileSynchronisingIsReopened) {
    // A slow link keeps the console in "Synchronizing" long enough to cut it there.
    ExpectHitsConsole(gateway.Fault("throttle", {{"baud", 2000}}));
    ExpectHitsConsole(gateway.Fault("corrupt_crc", {{"count", 1}}));
    gateway.Request({{"cmd", "set"}, {"name", "radio_name"}, {"index", 6}, {"value", "Relay"}});
    ASSERT_TRUE(
        Eventually([this] { return console->manager.State() == ConnectionState::Synchronizing; },
                   "Synchronizing"));

    ExpectHitsConsole(gateway.Fault("drop"));

    ASSERT_TRUE(
        Eventually([this] { return console->manager.State() != ConnectionState::Synchronizing; },
                   "the console to give up the lost connection", 15000));
    ASSERT_TRUE(Eventually([this] { return console->IsConnected(); }, "Connected again"));
}

TEST_F(LostConnection, UnansweredPingsReopenTheConnection) {
    const std::size_t states_before = console->status.states.size();

    ASSERT_TRUE(gateway.Fault("no_ping", {{"on", true}}).value("ok").toBool());
    ASSERT_TRUE(Eventually([&] { return ReopenedSince(states_before); },
                           "the keep-alive to give up on the silent connection"));
    ASSERT_TRUE(gateway.Fault("no_ping", {{"on", false}}).value("ok").toBool());
    ExpectReconnected(states_before);

    EXPECT_THAT(MirrorDifferencesFromGateway(), IsEmpty());
    const QJsonArray sessions = gateway.Request({{"cmd", "sessions"}}).value("sessions").toArray();
    EXPECT_EQ(sessions.size(), 1) << "the silent connection was closed, not left open";
}

// A gateway that stops answering at a point of the start (after the login banner, after the
// password, half-way through the full report) or takes no connection at all: the console keeps
// trying, never shows Connected on a half-started connection, and is connected again by itself
// once the gateway behaves.
struct StartFault {
    const char* name;
    const char* kind;
    const char* at;      // where a silent gateway stops answering
    const char* logged;  // what the simulator's log shows once the console met the fault
};

void PrintTo(const StartFault& fault, std::ostream* out) {
    *out << fault.name;
}

class GatewayFailingAtStart : public SimulatorFixture,
                              public ::testing::WithParamInterface<StartFault> {};

TEST_P(GatewayFailingAtStart, IsRetriedUntilItAnswersAndNothingIsShownConnectedMeanwhile) {
    KeepAliveSettings keep_alive = QuickKeepAlive();
    keep_alive.PasswordTimeoutLength = 2;
    ASSERT_NO_FATAL_FAILURE(ConnectAndSynchronise(keep_alive));
    const StartFault& fault = GetParam();
    QJsonObject extra{{"on", true}};
    if (fault.at != nullptr) {
        extra.insert("at", fault.at);
    }
    ASSERT_TRUE(gateway.Fault(fault.kind, extra).value("ok").toBool());
    ExpectHitsConsole(gateway.Fault("drop"));
    ASSERT_TRUE(Eventually([this] { return !console->IsConnected(); }, "the drop to be noticed"));

    // Twice through the fault: the console gave up the first attempt and tried again.
    const auto times_logged = [this, &fault] {
        int count = 0;
        for (const auto& entry : gateway.Request({{"cmd", "log"}}).value("commands").toArray()) {
            count += entry.toObject().value("text").toString().contains(fault.logged) ? 1 : 0;
        }
        return count;
    };
    if (std::string(fault.kind) == "silent") {
        ASSERT_TRUE(Eventually([&] { return times_logged() >= 2; }, "a second attempt", 40000));
    } else {
        const std::size_t opened =
            std::count(console->status.states.begin(), console->status.states.end(),
                       ConnectionState::OpeningConnection);
        ASSERT_TRUE(Eventually(
            [&] {
                return std::count(console->status.states.begin(), console->status.states.end(),
                                  ConnectionState::OpeningConnection) >= opened + 2;
            },
            "a second attempt", 40000));
    }
    EXPECT_FALSE(console->IsConnected());

    extra.insert("on", false);
    ASSERT_TRUE(gateway.Fault(fault.kind, extra).value("ok").toBool());
    ASSERT_TRUE(Eventually([this] { return console->IsConnected(); }, "Connected again", 40000));
    ASSERT_TRUE(EventuallyCaughtUp());
    EXPECT_THAT(MirrorDifferencesFromGateway(), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Faults, GatewayFailingAtStart,
    ::testing::Values(
        StartFault{"SilentAfterTheBanner", "silent", "banner", "(silent after the banner)"},
        StartFault{"SilentAfterThePassword", "silent", "password", "(silent after the password)"},
        StartFault{"SilentInTheReport", "silent", "report", "(silent in the middle of the report)"},
        StartFault{"RefusingConnections", "refuse_connections", nullptr, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// The gateway writing a few dozen bytes at a time: blocks arrive in many pieces.
class SlowLink : public SimulatorFixture {};

TEST_F(SlowLink, BlocksArrivingInSmallPiecesAreReadWhole) {
    ASSERT_NO_FATAL_FAILURE(ConnectAndSynchronise());
    const std::size_t rows_before = console->status.rows.size();
    ExpectHitsConsole(gateway.Fault("throttle", {{"baud", 4800}}));
    const int split_before = console->view.blocks_split_over_reads;

    ASSERT_TRUE(SendAndWaitForUpdate([this] {
        console->encoder.SetRadioName(6, "Slowpoke");
        console->encoder.SetGroupName(5, "Slow");
    }));

    EXPECT_STREQ(console->mirror.radio_name[5], "Slowpoke");
    EXPECT_STREQ(console->mirror.group_name[4], "Slow");
    EXPECT_FALSE(AnyLineContains(console->status.rows, rows_before, "FORCE_RESYNC"));
    EXPECT_TRUE(AnyLineContains(console->status.rows, rows_before, "CORRECT_CRC_RECEIVED"));
    EXPECT_GT(console->view.blocks_split_over_reads, split_before)
        << "the throttled gateway delivered every block in one read";
    ExpectHitsConsole(gateway.Fault("throttle", {{"baud", 0}}));
    EXPECT_THAT(MirrorDifferencesFromGateway(), IsEmpty());
}

// A gateway that logs nothing while idle (no heartbeat): pings are answered, but no CRC is
// confirmed, and after too many pings without one the console reconnects.
class NoConfirmedCrc : public LostConnection {
protected:
    QStringList SimulatorArguments() const override { return {"--heartbeat-seconds", "0"}; }
    KeepAliveSettings KeepAlive() const override {
        KeepAliveSettings keep_alive = QuickKeepAlive();
        keep_alive.MaxPingsWithoutCRC = 2;
        return keep_alive;
    }
};

TEST_F(NoConfirmedCrc, TooManyPingsWithoutACorrectCrcReopenTheConnection) {
    const std::size_t states_before = console->status.states.size();

    ASSERT_TRUE(Eventually([&] { return ReopenedSince(states_before); },
                           "the keep-alive to give up waiting for a CRC"));
    EXPECT_THAT(console->main_window.verbose_log,
                Contains("Reconnecting (too long since received CRC)..."));
    EXPECT_THAT(console->main_window.verbose_log,
                Not(Contains("Reconnecting (too long since received response to ping)...")));
    ASSERT_TRUE(Eventually([this] { return console->IsConnected(); }, "Connected again"));
    ASSERT_TRUE(EventuallyCaughtUp());
    EXPECT_THAT(MirrorDifferencesFromGateway(), IsEmpty());
}

}  // namespace
}  // namespace integration
