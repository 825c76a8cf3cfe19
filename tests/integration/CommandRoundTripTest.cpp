// Operator changes: each goes out through the encoder as a numbered command with a sequence
// request, the gateway applies it, and the next remote-logging block brings it into the mirror.
#include "tests/integration/SimulatorFixture.h"

namespace integration {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Gives the bit for a one-based port: port 1 is 0x0001 and port 3 is 0x0004, for ports 1 through
// 16.
constexpr std::uint16_t Port(int number) {
    return static_cast<std::uint16_t>(1u << (number - 1));
}

class CommandRoundTrip : public SimulatorFixture {
protected:
    // Each step runs only if no earlier one failed fatally, because an assertion here returns only
    // from SetUp and the test would still run.
    void SetUp() override {
        SimulatorFixture::SetUp();
        if (!HasFatalFailure()) {
            ASSERT_NO_FATAL_FAILURE(ConnectAndSynchronise());
        }
        if (!HasFatalFailure()) {
            // Clearing these commands means each test sees only the commands it causes.
            TakeConsoleCommands();  // the connection's own commands
        }
    }

    // Reads the counter when called, so it matches the last request only if called after the
    // commands went out.
    std::string SequenceRequest() const {
        return "N236 " + std::to_string(console->link.SequenceCounter());
    }

    const DeviceMirror& mirror() const { return console->mirror; }
};

TEST_F(CommandRoundTrip, PatchingPortThreeOntoGroupTwoComesBackInTheMirror) {
    // Port 3 starts in group 2; take it out of every group first.
    ASSERT_TRUE(SendAndWaitForUpdate([this] { console->encoder.Patch(5, 0, 0, 1, "03"); }));
    // Index 1 is group 2, and port 3's bit must now be clear.
    EXPECT_EQ(mirror().ports_monitoring_port_group[1] & Port(3), 0);
    TakeConsoleCommands();
    // The count is kept so the test can show the refresh happens after the next catch-up.
    const int refreshes_before = console->refreshes.updating_cleared;

    console->encoder.Patch(0, 0, 0, 2, "03");
    // The panel shows "Updating..." straight after sending, before the gateway has answered.
    EXPECT_EQ(console->view.panels[3], "Updating...");
    ASSERT_TRUE(EventuallyCaughtUp());

    EXPECT_THAT(TakeConsoleCommands(), ElementsAre("N017 0 0 0 02 03 ", SequenceRequest()));
    // Port 5 was already in group 2, so both bits are expected.
    EXPECT_EQ(mirror().ports_monitoring_port_group[1], Port(3) | Port(5));
    EXPECT_EQ(mirror().ports_that_tx_to_port_group[1], Port(3) | Port(5));
    EXPECT_GT(console->refreshes.updating_cleared, refreshes_before)
        << "the windows are refreshed once the gateway has caught up";
    EXPECT_THAT(MirrorDifferencesFromGateway(), IsEmpty());
}

TEST_F(CommandRoundTrip, SelectingGroupSetTwoBringsItsArrangement) {
    ASSERT_TRUE(SendAndWaitForUpdate([this] { console->encoder.SelectGroupSet(1); }));

    // SelectGroupSet takes a zero-based index, so 1 is group set 2.
    EXPECT_THAT(TakeConsoleCommands(), ElementsAre("N239 0 1", SequenceRequest()));
    EXPECT_EQ(mirror().active_group_set, 1);
    // Group set 2 ("Major Incident"): ports 1-3 / 5,6 / 9,10.
    EXPECT_EQ(mirror().ports_monitoring_port_group[0], Port(1) | Port(2) | Port(3));
    EXPECT_EQ(mirror().ports_monitoring_port_group[1], Port(5) | Port(6));
    EXPECT_EQ(mirror().ports_monitoring_port_group[2], Port(9) | Port(10));
    EXPECT_THAT(MirrorDifferencesFromGateway(), IsEmpty());
}

TEST_F(CommandRoundTrip, RenamingARadioIsSentOnceAndMirrored) {
    ASSERT_TRUE(SendAndWaitForUpdate([this] { console->encoder.SetRadioName(5, "Blaze"); }));

    EXPECT_THAT(TakeConsoleCommands(), ElementsAre("N204 05 \"Blaze\"", SequenceRequest()));
    EXPECT_STREQ(mirror().radio_name[4], "Blaze");
    EXPECT_EQ(gateway.Get("radio_name", 4).toString(), "Blaze");

    // The mirror already holds that name: nothing goes out again.
    const std::uint16_t sequence = console->link.SequenceCounter();
    console->encoder.SetRadioName(5, "Blaze");
    EXPECT_EQ(console->link.SequenceCounter(), sequence);
    EXPECT_THAT(MirrorDifferencesFromGateway(), IsEmpty());
    EXPECT_THAT(TakeConsoleCommands(), IsEmpty());
}

TEST_F(CommandRoundTrip, SelectingAChannelForAPortWithARadio) {
    // The resource manager is indexed from zero, so index 1 is port 2. Its selected destination 5
    // is destination 6.
    ASSERT_EQ(mirror().resource_manager.get_resource_type(1), resource_t::RESOURCE_TAIT_RADIO_T);
    ASSERT_EQ(mirror().resource_manager.get_selected_destination_index(1), 5);

    // Destination 8 ("PD Tac 2") is a channel enabled for ports 1-3.
    ASSERT_TRUE(SendAndWaitForUpdate([this] { console->encoder.SelectDestination(2, 8); }));

    // The expected text keeps two spaces after N224. Destination 8 appears padded to three digits
    // and is stored as index 7.
    EXPECT_THAT(TakeConsoleCommands(), ElementsAre("N224  02 1 008", SequenceRequest()));
    EXPECT_EQ(mirror().resource_manager.get_selected_destination_index(1), 7);
    EXPECT_THAT(MirrorDifferencesFromGateway(), IsEmpty());
}

TEST_F(CommandRoundTrip, ARefusedChannelLeavesTheMirrorAsItWasButStillCatchesUp) {
    // Destination 50 is empty: the gateway refuses, and only the sequence number moves.
    console->view.TakeReceived();
    ASSERT_TRUE(SendAndWaitForUpdate([this] { console->encoder.SelectDestination(2, 50); }));

    // The gateway's refusal arrives as received text containing "[ERROR".
    EXPECT_THAT(console->view.TakeReceived(), ::testing::HasSubstr("[ERROR"));
    EXPECT_EQ(mirror().resource_manager.get_selected_destination_index(1), 5);
    // This console's synced value for its command source still reaches the counter, so the refusal
    // does not block catching up.
    EXPECT_EQ(mirror().per_cmd_source_sync_value[console->CommandSource()],
              console->link.SequenceCounter());
    EXPECT_THAT(MirrorDifferencesFromGateway(), IsEmpty());
}

TEST_F(CommandRoundTrip, ABurstOfCommandsIsCaughtUpByTheLastSequenceNumber) {
    const char* const names[] = {"Engine 1", "Engine 2", "Medic 3", "Roads", "Deputy",
                                 "Trooper",  "Line 7",   "Net 8",   "Coast", "Tower"};
    ASSERT_TRUE(SendAndWaitForUpdate([&] {
        for (int port = 1; port <= 10; ++port) {
            console->encoder.SetRadioName(port, names[port - 1]);
        }
    }));

    // Twenty commands means each name went out once with its own sequence request.
    EXPECT_EQ(TakeConsoleCommands().size(), 20u) << "ten names, each with its sequence request";
    for (int port = 1; port <= 10; ++port) {
        EXPECT_STREQ(mirror().radio_name[port - 1], names[port - 1]);
    }
    EXPECT_THAT(MirrorDifferencesFromGateway(), IsEmpty());
}

TEST_F(CommandRoundTrip, ChangesByAnotherSourceReachTheMirrorToo) {
    // The change is made through the gateway and not through the encoder, so no sequence request
    // exists to wait for. The test polls the mirror instead.
    ASSERT_TRUE(
        gateway.Request({{"cmd", "set"}, {"name", "group_name"}, {"index", 3}, {"value", "Flood"}})
            .value("ok")
            .toBool());

    ASSERT_TRUE(Eventually([this] { return std::string(mirror().group_name[3]) == "Flood"; },
                           "the new group name in the mirror"));
    EXPECT_THAT(MirrorDifferencesFromGateway(), IsEmpty());
}

// A second console on the same gateway is telnet 2, command source 14; each sees the other's
// changes and waits only for its own sequence numbers.
class TwoConsoles : public CommandRoundTrip {};

TEST_F(TwoConsoles, EachSeesTheOthersChanges) {
    // The second console connects to the same telnet port with the same password.
    ConsoleCore second(gateway.TelnetPort(), gateway.DevicePassword());
    second.StartConnecting();
    ASSERT_TRUE(Eventually([&] { return second.IsConnected() && second.CaughtUp(); },
                           "the second console to synchronise"));
    EXPECT_EQ(second.CommandSource(), 14);
    EXPECT_EQ(second.manager.RemoteConnectionText(), "Remote Connection: Telnet 2 (127.0.0.1)");

    second.encoder.SetRadioName(1, "Station 1");
    ASSERT_TRUE(Eventually([&] { return second.CaughtUp(); }, "the second console's rename"));
    ASSERT_TRUE(Eventually([this] { return std::string(mirror().radio_name[0]) == "Station 1"; },
                           "the rename in the first console's mirror"));

    ASSERT_TRUE(SendAndWaitForUpdate([this] { console->encoder.SetGroupName(1, "Dispatch"); }));
    ASSERT_TRUE(Eventually([&] { return std::string(second.mirror.group_name[0]) == "Dispatch"; },
                           "the group name in the second console's mirror"));

    EXPECT_THAT(MirrorDifferencesFromGateway(), IsEmpty());
    // The second console's mirror is checked against the gateway's dump in the same way as the
    // first.
    EXPECT_THAT(MirrorDifferences(second.mirror, gateway.Dump()), IsEmpty());
}

}  // namespace
}  // namespace integration
