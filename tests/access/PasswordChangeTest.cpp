// Manage Passwords: the checks in order, their messages, and the exact command when all pass.
#include <gtest/gtest.h>

#include <ostream>

#include "source/access/PasswordChange.h"
#include "source/encoder/CommandEncoder.h"
#include "tests/access/AccessFakes.h"
#include "tests/support/FakeCommandSink.h"
#include "tests/support/FakeMirroredSettings.h"
#include "zir_345/PersistenceBuffer.h"

namespace {

// When wire is empty, nothing may reach the sink. When gateway_connected is false, the connection
// check is expected to fail before any other check.
struct PasswordChangeCase {
    const char* name;
    AccessLevel level;
    std::string old_password;
    std::string new_password;
    std::string retyped;
    std::string_view message;
    std::string wire;  // empty: nothing sent
    bool gateway_connected = true;
};

void PrintTo(const PasswordChangeCase& row, std::ostream* out) {
    *out << row.name;
}

// k15 is at the length limit and k16 is one character past it.
const std::string k15 = "abcdefghijklmno";
const std::string k16 = "abcdefghijklmnop";

// The rows fix the order of checks: connection, then retype, then old password, then length, then
// unusable characters. A change is sent as 194 038, then 1 for user or 2 for admin, then the
// quoted password. A sequence request "N236 1" follows it. The admin password may change the user
// password, but not the other way round. Byte 0xE9 passes unchanged.
const PasswordChangeCase kCases[] = {
    {"NotConnectedSendsNothingAndSaysSo", AccessLevel::User, "user1", "new", "new",
     kNotConnectedMessage, "", false},
    {"UserChanged", AccessLevel::User, "user1", "new", "new", kPasswordChangedMessage,
     "!194 038 1 \"new\"!N236 1!"},
    {"AdminChanged", AccessLevel::Admin, "boss", "chief", "chief", kPasswordChangedMessage,
     "!194 038 2 \"chief\"!N236 1!"},
    {"AdminPasswordChangesTheUserPassword", AccessLevel::User, "boss", "new", "new",
     kPasswordChangedMessage, "!194 038 1 \"new\"!N236 1!"},
    {"UserPasswordCannotChangeTheAdminPassword", AccessLevel::Admin, "user1", "new", "new",
     kOldPasswordIncorrectMessage, ""},
    {"RetypeDiffers", AccessLevel::User, "user1", "new", "neW", kRetypeMessage, ""},
    {"RetypeIsCheckedBeforeTheOldPassword", AccessLevel::User, "wrong", "new", "other",
     kRetypeMessage, ""},
    {"OldPasswordWrong", AccessLevel::User, "wrong", "new", "new", kOldPasswordIncorrectMessage,
     ""},
    {"OldPasswordIsCheckedBeforeTheLength", AccessLevel::User, "wrong", k16, k16,
     kOldPasswordIncorrectMessage, ""},
    {"FifteenCharactersAccepted", AccessLevel::User, "user1", k15, k15, kPasswordChangedMessage,
     "!194 038 1 \"" + k15 + "\"!N236 1!"},
    {"SixteenCharactersRefused", AccessLevel::User, "user1", k16, k16, kTooLongMessage, ""},
    {"DoubleQuoteRefused", AccessLevel::User, "user1", "a\"b", "a\"b", kUnusablePasswordMessage,
     ""},
    {"GreaterThanRefused", AccessLevel::Admin, "boss", "a>b", "a>b", kUnusablePasswordMessage, ""},
    {"ExclamationMarkRefused", AccessLevel::Admin, "boss", "a!b", "a!b", kUnusablePasswordMessage,
     ""},
    {"LineFeedRefused", AccessLevel::Admin, "boss", "a\nb", "a\nb", kUnusablePasswordMessage, ""},
    {"PromptTextRefused", AccessLevel::Admin, "boss", "root:", "root:", kUnusablePasswordMessage,
     ""},
    {"EightBitCharactersAccepted", AccessLevel::User, "user1", "caf\xE9", "caf\xE9",
     kPasswordChangedMessage, "!194 038 1 \"caf\xE9\"!N236 1!"},
};

class PasswordChangeTable : public ::testing::TestWithParam<PasswordChangeCase> {};

// Every row gets fresh fakes. The real encoder writes the framed bytes into the sink's wire.
TEST_P(PasswordChangeTable, ToldTheOutcomeAndSentOnlyWhenEveryCheckPasses) {
    const PasswordChangeCase& row = GetParam();
    FakeAccessSettings settings;
    FakePasswordPrompt prompt;
    AccessControl access(settings, prompt);
    FakeCommandSink sink;
    FakeMirroredSettings mirrored;
    PersistenceBuffer buffer;
    CommandEncoder encoder(sink, mirrored, buffer);

    // The outcome comes back as text rather than as a shown message.
    const std::string message = ChangePassword(access, encoder, row.gateway_connected, row.level,
                                               row.old_password, row.new_password, row.retyped);

    EXPECT_EQ(message, row.message);
    EXPECT_EQ(sink.wire, row.wire);
    // The mirrored password changes only when the gateway reports it.
    EXPECT_EQ(settings.user_password, "user1");
    EXPECT_EQ(settings.admin_password, "boss");
    // ChangePassword checks the old password itself and never asks the prompt.
    EXPECT_TRUE(prompt.asked.empty());
}

INSTANTIATE_TEST_SUITE_P(Access, PasswordChangeTable, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
