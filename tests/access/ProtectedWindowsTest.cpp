// Windows opened through a protected action lock on Logout, on a raised level and while the link
// is down, and take input again only when the grant still holds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "source/access/ProtectedWindows.h"
#include "tests/access/AccessFakes.h"

namespace {

// Stands in for a protected window. It records every Lock reason in order, so a test can compare
// the whole list and see both how many times the window was locked and why. Unlock only clears the
// flag and keeps the reasons.
class RecordingWindow final : public ProtectedWindow {
public:
    bool IsOpen() const override { return open; }
    void Lock(std::string_view reason) override {
        locked = true;
        reasons.emplace_back(reason);
    }
    void Unlock() override { locked = false; }

    bool open = true;
    bool locked = false;
    std::vector<std::string> reasons;
};

// The mask bit for AccessTerminal, shifted by that enum value. Putting it in user_actions or
// admin_actions chooses the level the terminal asks for.
constexpr std::uint32_t kTerminalBit = 1u << static_cast<int>(AccessAction::AccessTerminal);

class ProtectedWindowsTest : public ::testing::Test {
protected:
    // Registers windows as the grant observer before anything is authorised. It then makes the
    // terminal a user-level action and answers the prompt with user1, so every test starts with
    // the terminal granted, open and unlocked.
    ProtectedWindowsTest() {
        access.SetGrantObserver(&windows);
        access.ConnectingTo("gateway A");
        access.AccessSettingsRead();
        settings.user_actions = kTerminalBit;
        prompt.typed = {"user1"};
        windows.Add(terminal, AccessAction::AccessTerminal);
        OpenTerminal();
    }

    // ASSERT_TRUE in a void helper returns only from the helper, so a refused Authorize skips
    // marking the window open and reporting it to windows.
    void OpenTerminal() {
        ASSERT_TRUE(access.Authorize(AccessAction::AccessTerminal));
        terminal.open = true;
        windows.Opened(terminal);
    }

    FakeAccessSettings settings;
    FakePasswordPrompt prompt;
    AccessControl access{settings, prompt};
    ProtectedWindows windows{access};
    RecordingWindow terminal;
};

TEST_F(ProtectedWindowsTest, LogoutLocksUntilTheActionIsAuthorisedAgain) {
    access.Logout();
    EXPECT_TRUE(terminal.locked);
    EXPECT_EQ(terminal.reasons, std::vector<std::string>{std::string(kLoggedOutLockMessage)});

    // Access and windows are both told about the loss and the new report. The check is that a
    // report alone, with the grant gone, leaves the window locked.
    access.AccessSettingsLost();
    windows.SettingsLost();
    access.AccessSettingsRead();
    windows.SettingsRead();
    EXPECT_TRUE(terminal.locked) << "a new report does not give back what Logout took";

    OpenTerminal();
    EXPECT_FALSE(terminal.locked);
}

TEST_F(ProtectedWindowsTest, ALostLinkLocksUntilTheNextReportKeepsTheLevel) {
    // Only windows hears of the loss here, so the access grant itself is untouched and the next
    // report with the same mask can unlock.
    windows.SettingsLost();
    EXPECT_TRUE(terminal.locked);
    EXPECT_EQ(terminal.reasons, std::vector<std::string>{std::string(kLinkLostLockMessage)});

    windows.SettingsRead();
    EXPECT_FALSE(terminal.locked);
}

TEST_F(ProtectedWindowsTest, AReportThatRaisesTheLevelLocksOpenAndLinkLockedWindows) {
    // Moves the terminal bit from the user mask to the admin mask, so this report asks for a
    // higher level than the one granted.
    settings.user_actions = 0;
    settings.admin_actions = kTerminalBit;
    windows.SettingsRead();
    EXPECT_TRUE(terminal.locked);
    EXPECT_EQ(terminal.reasons, std::vector<std::string>{std::string(kLevelRaisedLockMessage)});

    prompt.typed = {"boss"};
    OpenTerminal();  // the operator gives the administrator password
    // The prompt recorded that it asked at administrator level, which shows the raised mask was
    // used for the new authorisation.
    EXPECT_EQ(prompt.asked.back(), AccessLevel::Admin);
    ASSERT_FALSE(terminal.locked);
    // The level drops back to user before the link goes and is raised again by the next report.
    // The window stays unlocked because the grant it holds is already administrator.
    settings.admin_actions = 0;
    settings.user_actions = kTerminalBit;
    windows.SettingsLost();
    settings.user_actions = 0;
    settings.admin_actions = kTerminalBit;
    windows.SettingsRead();
    EXPECT_FALSE(terminal.locked) << "ADMIN was granted";
}

TEST_F(ProtectedWindowsTest, ALevelRaisedWhileTheLinkWasDownKeepsTheWindowLocked) {
    // The raise arrives in the first report after the loss. The last reason is the raised-level
    // message, which follows the link-lost one recorded when the link went down.
    windows.SettingsLost();
    settings.user_actions = 0;
    settings.admin_actions = kTerminalBit;
    windows.SettingsRead();
    EXPECT_TRUE(terminal.locked);
    EXPECT_EQ(terminal.reasons.back(), kLevelRaisedLockMessage);
}

TEST_F(ProtectedWindowsTest, ConnectingToAnotherGatewayWithdrawsTheGrant) {
    // Switching gateways withdraws the grant. The later loss and report add no further reason, so
    // the list holds only the logged-out message.
    access.ConnectingTo("gateway B");
    windows.SettingsLost();
    access.AccessSettingsRead();
    windows.SettingsRead();
    EXPECT_TRUE(terminal.locked);
    EXPECT_EQ(terminal.reasons, std::vector<std::string>{std::string(kLoggedOutLockMessage)});
}

TEST_F(ProtectedWindowsTest, AWindowOpenToAnybodyStaysOpenOnLogoutAndClosedWindowsAreLeftAlone) {
    // With no mask bit the terminal needs no level, so Logout has nothing to take from it.
    settings.user_actions = 0;
    OpenTerminal();
    access.Logout();
    EXPECT_FALSE(terminal.locked);

    // Once the window reports itself closed, a loss does not lock it.
    terminal.open = false;
    windows.SettingsLost();
    EXPECT_FALSE(terminal.locked);
}

}  // namespace

// A window that always asks for the administrator (the command editor) closes on Logout whatever
// the masks, and a new report never counts as raising it.
TEST_F(ProtectedWindowsTest, AWindowAtAFixedLevelFollowsOnlyItsGrant) {
    // The editor is tied to the administrator level rather than to a mask bit. Setting every admin
    // bit therefore does not count as a raise, and only Logout locks it.
    RecordingWindow editor;
    windows.AddAtLevel(editor, AccessLevel::Admin);
    windows.Opened(editor);

    settings.admin_actions = ~0u;
    windows.SettingsRead();
    EXPECT_FALSE(editor.locked);

    access.Logout();
    EXPECT_EQ(editor.reasons, std::vector<std::string>{std::string(kLoggedOutLockMessage)});
}
