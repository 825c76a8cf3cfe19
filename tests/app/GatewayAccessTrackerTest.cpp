// The connection's states decide whose access settings count: read at "Connected", stale from a
// reopened link until the next report, untouched by a firmware update's own drops.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "source/access/ProtectedWindows.h"
#include "source/app/GatewayAccessTracker.h"
#include "tests/access/AccessFakes.h"

namespace {

// A protected window that always reports itself open and records each lock reason and each unlock,
// so a test can see exactly what the tracker locked when access settings went stale.
class OpenWindow final : public ProtectedWindow {
public:
    bool IsOpen() const override { return true; }
    void Lock(std::string_view reason) override { locks.emplace_back(reason); }
    void Unlock() override { ++unlocks; }

    std::vector<std::string> locks;
    int unlocks = 0;
};

class GatewayAccessTrackerTest : public ::testing::Test {
protected:
    // Access control reports grants to the window registry, and the one window is registered under
    // AccessTerminal, so the lock expected after a reopened link lands in window.locks.
    GatewayAccessTrackerTest() {
        access.SetGrantObserver(&windows);
        windows.Add(window, AccessAction::AccessTerminal);
    }

    // Feeds the states to the tracker one at a time in the order given, as the connection would
    // report them.
    void Pass(std::initializer_list<ConnectionState> states) {
        for (ConnectionState state : states) {
            tracker.StateChanged(state);
        }
    }

    // Walks the whole opening sequence; the check before Connected pins that the synchronising
    // states alone never make the settings known.
    void Connect() {
        Pass({ConnectionState::OpeningConnection, ConnectionState::WaitingForConnection,
              ConnectionState::StartingClient, ConnectionState::EnablingMonitoring,
              ConnectionState::PreparingToSynchronize, ConnectionState::Synchronizing});
        EXPECT_FALSE(access.AccessSettingsKnown()) << "the report is not in before Connected";
        Pass({ConnectionState::Connected});
    }

    // Members are built in declaration order: settings and prompt must precede access, and tracker
    // comes last because it holds access, windows and a lambda over gateway.
    FakeAccessSettings settings;
    FakePasswordPrompt prompt;
    AccessControl access{settings, prompt};
    ProtectedWindows windows{access};
    OpenWindow window;
    std::string gateway = "10.0.0.7";
    // The lambda reads gateway each time it is called, so assigning gateway later changes the
    // address seen by the next connection.
    GatewayAccessTracker tracker{access, windows, [this] { return gateway; }};
};

TEST_F(GatewayAccessTrackerTest, SettingsAreKnownFromConnectedUntilTheLinkIsReopened) {
    Connect();
    EXPECT_TRUE(access.AccessSettingsKnown());

    // Reopening the link makes the settings stale and locks the open terminal window once, with
    // the link-lost message.
    Pass({ConnectionState::OpeningConnection});
    EXPECT_FALSE(access.AccessSettingsKnown());
    EXPECT_EQ(window.locks, std::vector<std::string>{std::string(kLinkLostLockMessage)});

    Connect();
    EXPECT_TRUE(access.AccessSettingsKnown());
}

TEST_F(GatewayAccessTrackerTest, AResynchronisationMakesThemStaleUntilItsReport) {
    Connect();
    Pass({ConnectionState::PreparingToSynchronize});
    EXPECT_FALSE(access.AccessSettingsKnown());
    Pass({ConnectionState::Synchronizing, ConnectionState::Connected});
    EXPECT_TRUE(access.AccessSettingsKnown());
}

TEST_F(GatewayAccessTrackerTest, AFirmwareUpdateKeepsThemUntilItReconnects) {
    Connect();
    // Clears the locks from the first connection so only locks made during the update are checked.
    window.locks.clear();
    Pass({ConnectionState::StartingFirmwareUpdate, ConnectionState::TransferringImageViaFtp,
          ConnectionState::ExitingClient, ConnectionState::Rebooting,
          ConnectionState::WaitingToReconnect});
    EXPECT_TRUE(access.AccessSettingsKnown());
    EXPECT_TRUE(window.locks.empty());

    // The reconnection's own OpeningConnection is what finally makes the settings stale.
    Pass({ConnectionState::OpeningConnection});
    EXPECT_FALSE(access.AccessSettingsKnown());
}

TEST_F(GatewayAccessTrackerTest, OnlyAnotherGatewayForgetsTheRememberedLogin) {
    Connect();
    // Grants the user only ResetZora, as one bit at the position of that action's enum value.
    settings.user_actions = 1u << static_cast<int>(AccessAction::ResetZora);
    prompt.typed = {"user1"};
    prompt.stay_logged_in = true;
    // The prompt answers "user1" and asks to stay logged in, so a successful authorisation leaves
    // a remembered login.
    ASSERT_TRUE(access.Authorize(AccessAction::ResetZora));

    // A reconnection to the same address keeps the remembered login.
    Connect();
    EXPECT_TRUE(access.LoginRemembered());

    // The gateway lambda now returns another address, so the next Connect reaches a different
    // gateway.
    gateway = "10.0.0.8";
    Connect();
    EXPECT_FALSE(access.LoginRemembered());
}

}  // namespace
