// Connecting: the console logs in over telnet, starts the client, switches remote logging on,
// synchronises, and then holds the same values the gateway holds.
#include <QJsonArray>

#include "tests/integration/SimulatorFixture.h"

namespace integration {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::StartsWith;

// There are no extra simulator arguments here, so the console takes the default telnet path
// through the login.
class ConnectingToTheGateway : public SimulatorFixture {};

TEST_F(ConnectingToTheGateway, LogsInOverTelnetAndPassesEveryStateUpToConnected) {
    ASSERT_NO_FATAL_FAILURE(ConnectAndSynchronise());

    EXPECT_THAT(
        console->status.states,
        ElementsAre(ConnectionState::OpeningConnection, ConnectionState::WaitingForConnection,
                    ConnectionState::StartingClient, ConnectionState::EnablingMonitoring,
                    ConnectionState::PreparingToSynchronize, ConnectionState::Synchronizing,
                    ConnectionState::Connected));
    // 13 is the command source of this console's telnet session, which the simulator labels
    // "telnet 1".
    EXPECT_EQ(console->CommandSource(), 13);
    EXPECT_EQ(console->manager.RemoteConnectionText(), "Remote Connection: Telnet 1 (127.0.0.1)");
    EXPECT_EQ(console->view.panels[0], "Connected");
    EXPECT_TRUE(console->main_window.connected_view);
    EXPECT_THAT(console->main_window.messages, IsEmpty());
    // Remote logging on, the full report, and its sequence request.
    EXPECT_THAT(TakeConsoleCommands(), ElementsAre("N214 1", "N215 ", "N236 1"));

    // The simulator's own list must show exactly one session, this console's, with remote logging
    // switched on by the N214 1 command.
    const QJsonArray sessions = gateway.Request({{"cmd", "sessions"}}).value("sessions").toArray();
    ASSERT_EQ(sessions.size(), 1);
    EXPECT_EQ(sessions.at(0).toObject().value("label").toString(), "telnet 1");
    EXPECT_TRUE(sessions.at(0).toObject().value("remote_logging").toBool());
}

TEST_F(ConnectingToTheGateway, MirrorHoldsTheGatewayStateAfterSynchronising) {
    ASSERT_NO_FATAL_FAILURE(ConnectAndSynchronise());

    EXPECT_THAT(MirrorDifferencesFromGateway(), IsEmpty());

    // A few values of the installation, so an empty mirror could not pass for a match.
    const DeviceMirror& mirror = console->mirror;
    // 0x03FF has the low ten bits set.
    EXPECT_EQ(mirror.installed_ports, 0x03FF);
    EXPECT_STREQ(mirror.radio_name[0], "Fire");
    EXPECT_STREQ(mirror.group_name[2], "MutualAid");
    EXPECT_STREQ(mirror.group_set_descriptions[1], "Major Incident");
    EXPECT_EQ(mirror.ports_monitoring_port_group[1], 0x0014);  // ports 3 and 5
    EXPECT_EQ(mirror.destination_container.get_destination_type(0),
              destination_t::DESTINATION_RADIO_CHANNEL_T);
    // Index 100 is destination 101: the container counts from zero while the failure text numbers
    // destinations from one.
    const auto* vcall = dynamic_cast<const destination_radio_freq_t*>(
        mirror.destination_container.get_destination(100));
    ASSERT_NE(vcall, nullptr) << "destination 101 is a frequency";
    EXPECT_STREQ(vcall->get_description(), "VCALL10");
    EXPECT_EQ(vcall->get_rx_frequency(), 155752500u);
    EXPECT_EQ(vcall->get_ctcss_frequency(), 1567u);
    EXPECT_EQ(mirror.resource_manager.get_resource_type(2),
              resource_t::RESOURCE_EIA_TONE_CONTROLLED_RADIO_T);
    // Macro storage is indexed from FIRST_MACRO_NUMBER, so macro 400 sits at 400 minus that base.
    EXPECT_EQ(mirror.macro_storage[400 - FIRST_MACRO_NUMBER].line_count(), 2);
    // The entry for source 13, this console's, holds 1, the sequence number of the N236 1 request
    // sent while connecting.
    EXPECT_EQ(mirror.per_cmd_source_sync_value[13], 1);
}

// The comparison itself: a mirror that never synchronised differs in every kind of variable.
TEST_F(ConnectingToTheGateway, ComparisonNoticesAMirrorThatNeverSynchronised) {
    // This mirror is built here and never connected, so every compared variable keeps its initial
    // value.
    const auto fresh = std::make_unique<DeviceMirror>();
    const std::vector<std::string> differences = MirrorDifferences(*fresh, gateway.Dump());

    for (const char* expected :
         {"radio_name[0]:", "installed_ports:", "ports_monitoring_port_group[0]:",
          "ports_monitoring_port_group_in_group_set[1][0]:", "group_set_descriptions[0]:",
          "destination_container[0] kind:", "resource_manager type[0]:", "macro 320:",
          "BuildDateTimeCurrent:", "radio_description[0]:", "timers[24].rst:", "commands[557].nm:",
          "rx_access_mask.cor:", "NetworkConfigStruct.ipa:", "user_personalities[0].name:",
          "macro_info[20].el:", "tone_level0[0]:"}) {
        // Each prefix must begin at least one difference line. This shows that every kind of
        // variable is compared, not only the first kind found to differ.
        EXPECT_THAT(differences, Contains(StartsWith(expected)));
    }
}

TEST_F(ConnectingToTheGateway, WrongPasswordIsReportedAndConnectingStops) {
    // The core built in SetUp is replaced before it ever connects, and this one logs in with a
    // wrong password.
    console = std::make_unique<ConsoleCore>(gateway.TelnetPort(), "not-the-password");
    console->StartConnecting();

    ASSERT_TRUE(Eventually([this] { return !console->main_window.messages.empty(); },
                           "the incorrect login message"));
    EXPECT_THAT(console->main_window.messages, ElementsAre("Incorrect Login (check password)"));
    // After the message the manager has stopped in NotConnected rather than retrying.
    EXPECT_EQ(console->manager.State(), ConnectionState::NotConnected);
}

}  // namespace
}  // namespace integration
