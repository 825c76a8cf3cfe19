// Manage Passwords: the message of each outcome, the exact command, and every box emptied.
#include <QLineEdit>
#include <QPushButton>

#include "source/access/AccessControl.h"
#include "source/access/PasswordChange.h"
#include "source/access/ui/ChangePasswords.h"
#include "tests/access/AccessFakes.h"
#include "tests/access/AccessWindowsFixture.h"

namespace {

// Every case fills all six boxes first, so the test can check that a click on one side also
// empties the other side's boxes.
const char* const kBoxes[] = {"eUserOldPassword",  "eUserNewPassword",  "eUserRetypePassword",
                              "eAdminOldPassword", "eAdminNewPassword", "eAdminRetypePassword"};

// The prefix picks the side whose three boxes get the row's texts. The row also holds the single
// message box text expected and the commands the sink should record.
struct ChangeCase {
    const char* name;
    const char* prefix;  // "User" or "Admin"
    QString old_password;
    QString new_password;
    QString retyped;
    QString message;
    std::vector<std::string> sent;
};

// gtest prints a parameter through this function, so a failing row shows its name rather than its
// fields.
void PrintTo(const ChangeCase& row, std::ostream* out) {
    *out << row.name;
}

class ChangePasswordsTable : public AccessWindowsTest,
                             public ::testing::WithParamInterface<ChangeCase> {
protected:
    // Every row relies on the mirror starting with user password "user1" and admin password
    // "boss".
    ChangePasswordsTable() { Read("<user_password=\"user1\">\n<admin_password=\"boss\">\n"); }

    // Boxes are looked up by object name, so kBoxes and the built names must match the form's
    // widgets exactly.
    void Type(const QString& box, const QString& text) {
        form.findChild<QLineEdit*>(box)->setText(text);
    }

    FakePasswordPrompt prompt;
    AccessControl access{access_settings, prompt};
    // The callable passed third always returns true, so no row here reaches a branch where it
    // answers false.
    TChangePasswords form{access, encoder, [] { return true; }};
};

TEST_P(ChangePasswordsTable, ShowsTheOutcomeSendsOnlyWhenAllowedAndEmptiesEveryBox) {
    const ChangeCase& row = GetParam();
    const QString prefix = row.prefix;
    for (const char* box : kBoxes) {
        Type(box, "typed");
    }
    // The names are built from the prefix; for example, "Admin" gives "eAdminOldPassword".
    Type("e" + prefix + "OldPassword", row.old_password);
    Type("e" + prefix + "NewPassword", row.new_password);
    Type("e" + prefix + "RetypePassword", row.retyped);

    // The click shows one message box, which the fixture's answerer records and closes with OK.
    form.findChild<QPushButton*>("b" + prefix + "Change")->click();

    // Each click must show exactly one message, whether it succeeds or fails.
    EXPECT_EQ(message_boxes.texts, std::vector<QString>{row.message});
    EXPECT_EQ(SentTexts(), row.sent);
    for (const char* box : kBoxes) {
        EXPECT_TRUE(form.findChild<QLineEdit*>(box)->text().isEmpty()) << box;
        // Emptying the boxes must not switch them to showing their text.
        EXPECT_EQ(form.findChild<QLineEdit*>(box)->echoMode(), QLineEdit::Password) << box;
    }
    // The mirrored passwords change only when the gateway reports them.
    EXPECT_STREQ(mirror->user_password, "user1");
    EXPECT_STREQ(mirror->admin_password, "boss");
}

// In these rows, the admin password "boss" is accepted as the old password on the User side and
// still sends level 1. Fifteen characters pass and sixteen are refused. A double quote, or a
// character outside Latin-1, gets kUnusablePasswordMessage. The final lambda names each instance
// after its row.
INSTANTIATE_TEST_SUITE_P(
    Access, ChangePasswordsTable,
    ::testing::Values(
        ChangeCase{"UserChanged",
                   "User",
                   "user1",
                   "fresh",
                   "fresh",
                   "Password changed successfully",
                   {"194 038 1 \"fresh\""}},
        ChangeCase{"AdminPasswordChangesUser",
                   "User",
                   "boss",
                   "fresh",
                   "fresh",
                   "Password changed successfully",
                   {"194 038 1 \"fresh\""}},
        ChangeCase{"AdminChanged",
                   "Admin",
                   "boss",
                   "chief",
                   "chief",
                   "Password changed successfully",
                   {"194 038 2 \"chief\""}},
        ChangeCase{
            "RetypeDiffers", "Admin", "boss", "chief", "chef", "Please retype new password.", {}},
        ChangeCase{
            "OldIncorrect", "Admin", "user1", "chief", "chief", "Old password incorrect.", {}},
        ChangeCase{"FifteenAccepted",
                   "User",
                   "user1",
                   "123456789012345",
                   "123456789012345",
                   "Password changed successfully",
                   {"194 038 1 \"123456789012345\""}},
        ChangeCase{"SixteenRefused",
                   "User",
                   "user1",
                   "1234567890123456",
                   "1234567890123456",
                   "Passwords may not exceed 15 characters in length",
                   {}},
        ChangeCase{
            "QuoteRefused",
            "User",
            "user1",
            "a\"b",
            "a\"b",
            QString::fromLatin1(kUnusablePasswordMessage.data(), kUnusablePasswordMessage.size()),
            {}},
        ChangeCase{
            "NotLatin1Refused",
            "User",
            "user1",
            QString::fromUtf8("\u20AC"),
            QString::fromUtf8("\u20AC"),
            QString::fromLatin1(kUnusablePasswordMessage.data(), kUnusablePasswordMessage.size()),
            {}}),
    [](const auto& info) { return std::string(info.param.name); });

// This fixture reads no passwords and has no table, because it only checks what closing does.
class ChangePasswordsTest : public AccessWindowsTest {
protected:
    FakePasswordPrompt prompt;
    AccessControl access{access_settings, prompt};
    TChangePasswords form{access, encoder, [] { return true; }};
};

TEST_F(ChangePasswordsTest, ClosingEmptiesEveryBox) {
    // exec() runs its own event loop and blocks, so the action must be queued before the call; it
    // runs once the form is the active modal widget.
    WhenModal<TChangePasswords>([](auto* shown) {
        for (const char* box : kBoxes) {
            shown->template findChild<QLineEdit*>(box)->setText("secret");
        }
        // The form is closed by the frame rather than by a button, and the boxes must still be
        // emptied.
        shown->close();
    });
    form.exec();
    for (const char* box : kBoxes) {
        EXPECT_TRUE(form.findChild<QLineEdit*>(box)->text().isEmpty()) << box;
    }
    EXPECT_TRUE(sink.sent.empty());
}

}  // namespace
