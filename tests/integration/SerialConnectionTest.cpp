// Connecting over the serial console (the simulator's pseudo-terminal): no login, the console
// wakes the gateway with a blank line, and from the boot loader it starts the firmware first.
#include "tests/integration/SimulatorFixture.h"

namespace integration {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Each test runs against a simulator started with a pseudo-terminal for its serial console, and
// the telnet console built by the base fixture is replaced by one opened on that device.
class ConnectingOverTheSerialLine : public SimulatorFixture {
protected:
    QStringList SimulatorArguments() const override { return {"--serial-pty"}; }

    // The base SetUp starts the simulator, which creates the device, so it has to run first. After
    // a fatal failure there, returning at once keeps a second, misleading assertion out of the
    // report.
    void SetUp() override {
        SimulatorFixture::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        // The simulator was started with --serial-pty: no device means it is broken.
        ASSERT_FALSE(gateway.SerialDevice().empty()) << "no pseudo-terminal for the serial console";
        // Assigning through the fixture's reference destroys the telnet-built core, and TearDown
        // still resets this core before it stops the simulator.
        console = std::make_unique<ConsoleCore>(SerialDevice(gateway.SerialDevice()),
                                                gateway.DevicePassword());
    }
};

TEST_F(ConnectingOverTheSerialLine, StartsTheClientFromTheRootShellAndSynchronises) {
    ASSERT_NO_FATAL_FAILURE(ConnectAndSynchronise());

    EXPECT_THAT(
        console->status.states,
        ElementsAre(ConnectionState::OpeningConnection, ConnectionState::WaitingForConnection,
                    ConnectionState::StartingClient, ConnectionState::EnablingMonitoring,
                    ConnectionState::PreparingToSynchronize, ConnectionState::Synchronizing,
                    ConnectionState::Connected));
    // 12 is the command source of a serial connection, as the unit tests of the manager also
    // expect.
    EXPECT_EQ(console->CommandSource(), 12);
    EXPECT_EQ(console->manager.RemoteConnectionText(), "Remote Connection: Serial");
    EXPECT_THAT(console->main_window.messages, IsEmpty());
    EXPECT_THAT(MirrorDifferencesFromGateway(), IsEmpty());

    // Radio 2 passed to SetRadioName lands at index 1 of the mirror. The wait ends only once the
    // gateway reports the sent sequence number back, so the comparison that follows sees the
    // change applied on both sides.
    ASSERT_TRUE(SendAndWaitForUpdate([this] { console->encoder.SetRadioName(2, "Cops"); }));
    EXPECT_STREQ(console->mirror.radio_name[1], "Cops");
    EXPECT_THAT(MirrorDifferencesFromGateway(), IsEmpty());
}

class ConnectingAtTheBootLoader : public ConnectingOverTheSerialLine {
protected:
    QStringList SimulatorArguments() const override { return {"--serial-pty", "--boot-loader"}; }
};

// Only the logged boot command and the final state are checked here, not the whole sequence of
// states.
TEST_F(ConnectingAtTheBootLoader, BootsTheFirmwareThenConnects) {
    ASSERT_NO_FATAL_FAILURE(ConnectAndSynchronise());

    EXPECT_THAT(console->main_window.verbose_log,
                Contains("Sending \"run bootcmd\" command to start uClinux from U-Boot."));
    EXPECT_EQ(console->status.states.back(), ConnectionState::Connected);
    EXPECT_EQ(console->CommandSource(), 12);
    EXPECT_THAT(MirrorDifferencesFromGateway(), IsEmpty());
}

}  // namespace
}  // namespace integration
