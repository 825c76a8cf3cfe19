// Which protected actions ask for which password, what the operator's typing decides, and the
// logins remembered for the session.
#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <ostream>

#include "source/access/AccessControl.h"
#include "tests/access/AccessFakes.h"

namespace {

// One mask bit per action, numbered by the enum value. For example, action value 2 gives 4.
constexpr std::uint32_t Bit(AccessAction action) {
    return 1u << static_cast<int>(action);
}

// Which login a row first stores with "Stay logged in" before its own Authorize call.
enum class Remembered { Nothing, User, Admin };

struct AuthorizeCase {
    const char* name;
    std::uint32_t user_actions;
    std::uint32_t admin_actions;
    Remembered remembered;
    std::vector<std::string> typed;     // empty: the operator cancels
    std::optional<AccessLevel> prompt;  // the level asked for, nothing when no prompt is shown
    bool accepted;
};

// Lets gtest print a failing row by its name instead of its raw bytes.
void PrintTo(const AuthorizeCase& row, std::ostream* out) {
    *out << row.name;
}

constexpr AccessAction kAction = AccessAction::ChangeGroupSet;
// Both constants are the same bit. The name only says which mask a row puts it in.
constexpr std::uint32_t kUser = Bit(kAction);
constexpr std::uint32_t kAdmin = Bit(kAction);

// Facts these rows pin down: ~kUser sets every bit but kAction's in the user mask and still asks
// nothing. A bit in both masks asks at User level. The admin password passes a User prompt, but
// the user password never passes an Admin prompt.
const AuthorizeCase kAuthorizeCases[] = {
    {"BothMasksZeroNeverPrompt", 0, 0, Remembered::Nothing, {}, std::nullopt, true},
    {"OtherActionsBitsDoNotCount", ~kUser, 0, Remembered::Nothing, {}, std::nullopt, true},
    {"UserLevelAcceptsUserPassword",
     kUser,
     0,
     Remembered::Nothing,
     {"user1"},
     AccessLevel::User,
     true},
    {"UserLevelAcceptsAdminPassword",
     kUser,
     0,
     Remembered::Nothing,
     {"boss"},
     AccessLevel::User,
     true},
    {"BitInBothMasksAsksForUser",
     kUser,
     kAdmin,
     Remembered::Nothing,
     {"user1"},
     AccessLevel::User,
     true},
    {"BitInBothMasksAdminPasswordSatisfiesUser",
     kUser,
     kAdmin,
     Remembered::Nothing,
     {"boss"},
     AccessLevel::User,
     true},
    {"AdminLevelRefusesUserPassword",
     0,
     kAdmin,
     Remembered::Nothing,
     {"user1"},
     AccessLevel::Admin,
     false},
    {"AdminLevelAcceptsAdminPassword",
     0,
     kAdmin,
     Remembered::Nothing,
     {"boss"},
     AccessLevel::Admin,
     true},
    {"ComparisonIsCaseSensitive",
     0,
     kAdmin,
     Remembered::Nothing,
     {"Boss"},
     AccessLevel::Admin,
     false},
    {"APrefixIsNotThePassword", kUser, 0, Remembered::Nothing, {"user"}, AccessLevel::User, false},
    {"EmptyTextIsNotThePassword", kUser, 0, Remembered::Nothing, {""}, AccessLevel::User, false},
    {"WrongThenRightIsAccepted",
     kUser,
     0,
     Remembered::Nothing,
     {"nope", "user1"},
     AccessLevel::User,
     true},
    {"CancelRefuses", kUser, 0, Remembered::Nothing, {}, AccessLevel::User, false},
    {"RememberedUserPassesUser", kUser, 0, Remembered::User, {}, std::nullopt, true},
    {"RememberedUserStillAsksForAdmin",
     0,
     kAdmin,
     Remembered::User,
     {"boss"},
     AccessLevel::Admin,
     true},
    {"RememberedUserDoesNotLetUserPasswordPassAdmin",
     0,
     kAdmin,
     Remembered::User,
     {"user1"},
     AccessLevel::Admin,
     false},
    {"RememberedAdminPassesAdmin", 0, kAdmin, Remembered::Admin, {}, std::nullopt, true},
    {"RememberedAdminPassesUser", kUser, 0, Remembered::Admin, {}, std::nullopt, true},
    {"RememberedAdminPassesBoth", kUser, kAdmin, Remembered::Admin, {}, std::nullopt, true},
};

class AuthorizeTable : public ::testing::TestWithParam<AuthorizeCase> {};

TEST_P(AuthorizeTable, ShowsThePromptOnlyWhenNeededAndAcceptsOnlyTheRightPassword) {
    const AuthorizeCase& row = GetParam();
    FakeAccessSettings settings;
    FakePasswordPrompt prompt;
    AccessControl access(settings, prompt);
    // Settings must be connected and read first. Otherwise every protected action is refused
    // without a prompt, as UnknownSettingsTable shows.
    access.ConnectingTo("gateway A");
    access.AccessSettingsRead();
    // The login to remember goes through Reconnect, not kAction, so the row's Authorize is the
    // first call to decide kAction.
    if (row.remembered != Remembered::Nothing) {
        // Log in once with "Stay logged in" at the level to remember.
        const bool admin = row.remembered == Remembered::Admin;
        settings.user_actions = admin ? 0 : Bit(AccessAction::Reconnect);
        settings.admin_actions = admin ? Bit(AccessAction::Reconnect) : 0;
        prompt.typed = {admin ? "boss" : "user1"};
        prompt.stay_logged_in = true;
        ASSERT_TRUE(access.Authorize(AccessAction::Reconnect));
        // Clearing asked leaves only the row's own prompt to check. Resetting stay_logged_in keeps
        // the row's own login from changing what is remembered.
        prompt.asked.clear();
        prompt.stay_logged_in = false;
    }
    settings.user_actions = row.user_actions;
    settings.admin_actions = row.admin_actions;
    prompt.typed = row.typed;

    EXPECT_EQ(access.Authorize(kAction), row.accepted);

    if (row.prompt) {
        // Exactly one prompt, at the expected level. The fake tries every typed text within one
        // Ask, so "WrongThenRightIsAccepted" still counts a single prompt.
        EXPECT_EQ(prompt.asked, std::vector<AccessLevel>{*row.prompt});
    } else {
        EXPECT_TRUE(prompt.asked.empty());
    }
}

// The test names come from the row names, so each must be a valid gtest name: letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Access, AuthorizeTable, ::testing::ValuesIn(kAuthorizeCases),
                         [](const auto& info) { return std::string(info.param.name); });

class AccessControlTest : public ::testing::Test {
protected:
    // The observer is set before any login, so every remembered-login change is recorded. Each
    // test starts with gateway A's settings read and nothing remembered.
    AccessControlTest() {
        access.SetLoginObserver(&observer);
        access.ConnectingTo("gateway A");
        access.AccessSettingsRead();
    }

    // Remembers an Admin login made through ResetZora. The ResetZora bit stays in the admin mask
    // afterwards. typed and asked are cleared, so later prompts are refused and counted from zero.
    void RememberAdminLogin() {
        settings.admin_actions = Bit(AccessAction::ResetZora);
        prompt.typed = {"boss"};
        prompt.stay_logged_in = true;
        ASSERT_TRUE(access.Authorize(AccessAction::ResetZora));
        prompt.typed.clear();
        prompt.asked.clear();
    }

    FakeAccessSettings settings;
    FakePasswordPrompt prompt;
    RecordingLoginObserver observer;
    AccessControl access{settings, prompt};
};

TEST_F(AccessControlTest, AdminLoginWithStayLoggedInLetsLaterUserAndAdminActionsPass) {
    settings.user_actions = Bit(AccessAction::ChangeChannel);
    settings.admin_actions = Bit(AccessAction::ResetZora);
    prompt.typed = {"boss"};
    prompt.stay_logged_in = true;
    ASSERT_TRUE(access.Authorize(AccessAction::ResetZora));
    prompt.typed.clear();

    EXPECT_TRUE(access.Authorize(AccessAction::ChangeChannel));
    EXPECT_TRUE(access.Authorize(AccessAction::ResetZora));
    // Only the first action prompted; the remembered Admin login let both later calls pass. The
    // observer heard "remembered" once.
    EXPECT_EQ(prompt.asked.size(), 1u);
    EXPECT_TRUE(access.UserRemembered());
    EXPECT_TRUE(access.AdminRemembered());
    EXPECT_EQ(observer.told, std::vector<bool>{true});
}

TEST_F(AccessControlTest, UserLoginWithStayLoggedInRemembersOnlyUser) {
    settings.user_actions = Bit(AccessAction::ChangeChannel);
    settings.admin_actions = Bit(AccessAction::ResetZora);
    prompt.typed = {"user1"};
    prompt.stay_logged_in = true;
    ASSERT_TRUE(access.Authorize(AccessAction::ChangeChannel));
    prompt.typed.clear();

    EXPECT_TRUE(access.Authorize(AccessAction::ChangeChannel));
    EXPECT_FALSE(access.Authorize(AccessAction::ResetZora));
    // The ResetZora attempt still asks at Admin level, and fails because typed is empty.
    EXPECT_EQ(prompt.asked, (std::vector<AccessLevel>{AccessLevel::User, AccessLevel::Admin}));
    EXPECT_TRUE(access.UserRemembered());
    EXPECT_FALSE(access.AdminRemembered());
}

// What is remembered follows the prompt's level, not which password matched it.
TEST_F(AccessControlTest, TheAdminPasswordTypedAtAUserPromptRemembersOnlyUser) {
    settings.user_actions = Bit(AccessAction::ChangeChannel);
    prompt.typed = {"boss"};
    prompt.stay_logged_in = true;
    ASSERT_TRUE(access.Authorize(AccessAction::ChangeChannel));
    EXPECT_TRUE(access.UserRemembered());
    EXPECT_FALSE(access.AdminRemembered());
}

TEST_F(AccessControlTest, WithoutStayLoggedInEveryActionAsksAgain) {
    settings.user_actions = Bit(AccessAction::ChangeChannel);
    prompt.typed = {"user1"};
    ASSERT_TRUE(access.Authorize(AccessAction::ChangeChannel));
    ASSERT_TRUE(access.Authorize(AccessAction::ChangeChannel));
    EXPECT_EQ(prompt.asked.size(), 2u);
    EXPECT_FALSE(access.LoginRemembered());
    // Without "Stay logged in", the observer is never told anything.
    EXPECT_TRUE(observer.told.empty());
}

TEST_F(AccessControlTest, LogoutForgetsBothLoginsAndHidesLogout) {
    settings.admin_actions = Bit(AccessAction::ResetZora);
    prompt.typed = {"boss"};
    prompt.stay_logged_in = true;
    ASSERT_TRUE(access.Authorize(AccessAction::ResetZora));

    access.Logout();

    EXPECT_FALSE(access.LoginRemembered());
    EXPECT_EQ(observer.told, (std::vector<bool>{true, false}));
    prompt.typed.clear();
    EXPECT_FALSE(access.Authorize(AccessAction::ResetZora));
    // The second prompt is the refused retry after logout, asked because typed was cleared.
    EXPECT_EQ(prompt.asked.size(), 2u);
}

TEST_F(AccessControlTest, CheckPasswordByLevel) {
    EXPECT_TRUE(access.CheckPassword(AccessLevel::User, "user1"));
    EXPECT_TRUE(access.CheckPassword(AccessLevel::User, "boss"));
    EXPECT_FALSE(access.CheckPassword(AccessLevel::Admin, "user1"));
    EXPECT_TRUE(access.CheckPassword(AccessLevel::Admin, "boss"));
    // No password opens the Anybody level, and a trailing space makes "user1 " wrong.
    EXPECT_FALSE(access.CheckPassword(AccessLevel::Anybody, "boss"));
    EXPECT_FALSE(access.CheckPassword(AccessLevel::User, "user1 "));
}

// Masks are read at each request. With both masks zero the action runs with no prompt. After
// storing the admin bit it asks at Admin level and, with nothing typed, is refused.
TEST_F(AccessControlTest, NewMasksApplyToTheNextRequest) {
    EXPECT_TRUE(access.Authorize(AccessAction::AccessTerminal));
    settings.StoreActionLevels(0, Bit(AccessAction::AccessTerminal));
    EXPECT_FALSE(access.Authorize(AccessAction::AccessTerminal));
    EXPECT_EQ(prompt.asked, std::vector<AccessLevel>{AccessLevel::Admin});
}

// Numbers outside the enum fall back to Admin: the count itself, -1, and 40.
TEST_F(AccessControlTest, AnUnknownActionNumberNeedsTheAdministrator) {
    EXPECT_EQ(access.LevelOf(static_cast<AccessAction>(kAccessActionCount)), AccessLevel::Admin);
    EXPECT_EQ(access.LevelOf(static_cast<AccessAction>(-1)), AccessLevel::Admin);
    EXPECT_EQ(access.LevelOf(static_cast<AccessAction>(40)), AccessLevel::Admin);
}

// Before the current gateway's first full report the mirror holds nothing of it (or another
// gateway's values): only the console's own actions run, whatever the masks say.
class UnknownSettingsTable : public ::testing::TestWithParam<int> {};

// Settings are never read here. Both an empty admin mask and a full one are tried, to show the
// masks are ignored. Each refused action shows the unknown-settings message once and never
// prompts.
TEST_P(UnknownSettingsTable, OnlyTheConsolesOwnActionsRunAndNothingIsAsked) {
    const auto action = static_cast<AccessAction>(GetParam());
    const bool console_only =
        action == AccessAction::Reconnect || action == AccessAction::EditMainPreferences;
    for (const std::uint32_t admin_actions : {0u, ~0u}) {
        SCOPED_TRACE(admin_actions);
        FakeAccessSettings settings;
        settings.admin_actions = admin_actions;
        FakePasswordPrompt prompt;
        prompt.typed = {"boss"};
        AccessControl access(settings, prompt);
        access.ConnectingTo("gateway A");

        EXPECT_EQ(access.Authorize(action), console_only);

        EXPECT_TRUE(prompt.asked.empty());
        EXPECT_EQ(prompt.refusals, console_only ? std::vector<std::string>{}
                                                : std::vector<std::string>{
                                                      std::string(kAccessSettingsUnknownMessage)});
    }
}

// Every action number is tested. Each test name is the action's display name with everything but
// letters and digits removed.
INSTANTIATE_TEST_SUITE_P(Access, UnknownSettingsTable, ::testing::Range(0, kAccessActionCount),
                         [](const auto& info) {
                             std::string name(
                                 AccessActionName(static_cast<AccessAction>(info.param)));
                             std::erase_if(name, [](char c) { return !std::isalnum(c); });
                             return name;
                         });

// Connecting again is not enough: refusals continue until AccessSettingsRead. After the read, no
// new refusal is added.
TEST_F(AccessControlTest, ALostLinkRefusesUntilTheNextReportIsIn) {
    access.AccessSettingsLost();
    EXPECT_FALSE(access.Authorize(AccessAction::ChangeGroupSet));
    access.ConnectingTo("gateway A");
    EXPECT_FALSE(access.Authorize(AccessAction::ChangeGroupSet));
    EXPECT_EQ(prompt.refusals.size(), 2u);

    access.AccessSettingsRead();
    EXPECT_TRUE(access.Authorize(AccessAction::ChangeGroupSet));
    EXPECT_EQ(prompt.refusals.size(), 2u);
}

TEST_F(AccessControlTest, AReconnectToTheSameGatewayKeepsTheRememberedLogin) {
    RememberAdminLogin();
    access.AccessSettingsLost();
    access.ConnectingTo("gateway A");
    access.AccessSettingsRead();

    EXPECT_TRUE(access.Authorize(AccessAction::ResetZora));
    EXPECT_TRUE(prompt.asked.empty());
    // The observer was told only once, so the reconnect neither forgot nor re-announced the login.
    EXPECT_EQ(observer.told, std::vector<bool>{true});
}

TEST_F(AccessControlTest, ConnectingToAnotherGatewayForgetsTheRememberedLogin) {
    RememberAdminLogin();
    access.ConnectingTo("gateway B");
    EXPECT_FALSE(access.LoginRemembered());
    EXPECT_EQ(observer.told, (std::vector<bool>{true, false}));
    access.AccessSettingsRead();

    EXPECT_FALSE(access.Authorize(AccessAction::ResetZora));
    // The login is forgotten, so the prompt asks at Admin level and, with nothing typed, refuses.
    EXPECT_EQ(prompt.asked, std::vector<AccessLevel>{AccessLevel::Admin});
}

// The masks are all zero at first, yet AuthorizeAdministrator still asks at Admin level. A
// remembered Admin login passes with no prompt. Once the settings are lost, it refuses with a
// message and no prompt.
TEST_F(AccessControlTest, TheAdministratorIsAskedWhateverTheMasks) {
    prompt.typed = {"user1"};
    EXPECT_FALSE(access.AuthorizeAdministrator());
    EXPECT_EQ(prompt.asked, std::vector<AccessLevel>{AccessLevel::Admin});

    RememberAdminLogin();
    EXPECT_TRUE(access.AuthorizeAdministrator());
    EXPECT_TRUE(prompt.asked.empty());

    access.AccessSettingsLost();
    EXPECT_FALSE(access.AuthorizeAdministrator());
    EXPECT_TRUE(prompt.asked.empty());
    EXPECT_EQ(prompt.refusals.size(), 1u);
}

TEST(SerialRecoveryTest, IsUncheckedWhenNoSettingsOfThisGatewayWereEverRead) {
    FakeAccessSettings settings;
    settings.admin_actions = Bit(AccessAction::UpdateFirmware);
    FakePasswordPrompt prompt;
    AccessControl access(settings, prompt);
    access.ConnectingTo("gateway A");
    EXPECT_FALSE(access.SerialRecoveryCheckable());
    EXPECT_TRUE(access.AuthorizeSerialRecovery());

    access.AccessSettingsRead();
    // Settings read from gateway A don't count for gateway B, so recovery is again unchecked and
    // passes with no prompt.
    access.ConnectingTo("gateway B");  // the mirror still holds gateway A's settings
    EXPECT_FALSE(access.SerialRecoveryCheckable());
    EXPECT_TRUE(access.AuthorizeSerialRecovery());
    EXPECT_TRUE(prompt.asked.empty());
}

TEST(SerialRecoveryTest, AsksByTheSettingsReadEarlierFromTheSameGateway) {
    FakeAccessSettings settings;
    settings.admin_actions = Bit(AccessAction::UpdateFirmware);
    FakePasswordPrompt prompt;
    AccessControl access(settings, prompt);
    access.ConnectingTo("gateway A");
    access.AccessSettingsRead();
    access.AccessSettingsLost();
    access.ConnectingTo("gateway A");

    EXPECT_TRUE(access.SerialRecoveryCheckable());
    // Checked by the stored admin mask: the first call asks and, with nothing typed, refuses. The
    // second call passes with the admin password. Neither call shows a refusal message.
    EXPECT_FALSE(access.AuthorizeSerialRecovery());
    prompt.typed = {"boss"};
    EXPECT_TRUE(access.AuthorizeSerialRecovery());
    EXPECT_EQ(prompt.asked, (std::vector<AccessLevel>{AccessLevel::Admin, AccessLevel::Admin}));
    EXPECT_TRUE(prompt.refusals.empty());
}

}  // namespace
