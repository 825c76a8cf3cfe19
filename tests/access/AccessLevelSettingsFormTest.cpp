// Access Level Settings: the lists drawn from the mirrored masks, the moves, and both masks sent
// and stored on every close.
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "source/access/AccessControl.h"
#include "source/access/ui/AccessLevelSettingsForm.h"
#include "source/access/ui/ChangePasswords.h"
#include "tests/access/AccessFakes.h"
#include "tests/access/AccessWindowsFixture.h"

namespace {

// The item texts in row order, so a test can compare both order and content.
QStringList Names(const QListWidget* list) {
    QStringList names;
    for (int row = 0; row < list->count(); ++row) {
        names << list->item(row)->text();
    }
    return names;
}

class AccessLevelSettingsFormTest : public AccessWindowsTest {
protected:
    AccessLevelSettingsFormTest() {
        // Reconnect (0) and Change Group Set (1) need USER, 1 also in the admin mask; Drag and
        // Drop (2) and Save Settings (16) need ADMIN.
        Read("<user_actions=3>\n<admin_actions=65542>\n");
    }

    // Shows the window, lets act work on it, then closes it with close_with.
    void Run(std::function<void(TAccessLevelSettingsForm*)> act,
             std::function<void(TAccessLevelSettingsForm*)> close_with) {
        // WhenModal runs act and then close_with once the form is up. Because exec blocks until
        // the form closes, close_with must close it or the test hangs.
        WhenModal<TAccessLevelSettingsForm>([act, close_with](auto* shown) {
            act(shown);
            close_with(shown);
        });
        form.exec();
    }

    QListWidget* List(const char* name) { return form.findChild<QListWidget*>(name); }
    void Click(const char* name) { form.findChild<QPushButton*>(name)->click(); }
    void Select(const char* list, const QString& name) {
        QListWidget* widget = List(list);
        // first() needs an item with that exact text in the list.
        widget->findItems(name, Qt::MatchExactly).first()->setSelected(true);
    }

    FakePasswordPrompt prompt;
    AccessControl access{access_settings, prompt};
    TChangePasswords change_passwords{access, encoder, [] { return true; }};
    TAccessLevelSettingsForm form{access_settings, encoder, change_passwords};
};

const auto kDone = [](TAccessLevelSettingsForm* shown) { shown->bDoneClick(); };

TEST_F(AccessLevelSettingsFormTest, ListsEachActionUnderItsLevelInNumberOrder) {
    QStringList anybody, users, administrator;
    Run(
        [&](auto*) {
            anybody = Names(List("lstAnybody"));
            users = Names(List("lstUsers"));
            administrator = Names(List("lstAdministrator"));
        },
        kDone);
    EXPECT_EQ(form.windowTitle(), "Access Level Settings");
    EXPECT_EQ(users, (QStringList{"Reconnect", "Change Group Set"}));
    EXPECT_EQ(administrator, (QStringList{"Drag and Drop", "Save Settings (On ZORA)"}));
    // Besides the four actions named in the masks, 13 others are listed under Anybody, in number
    // order.
    EXPECT_EQ(anybody.size(), 13);
    EXPECT_EQ(anybody.first(), "Change Channel");
    EXPECT_EQ(anybody.last(), "Update Firmware");
}

TEST_F(AccessLevelSettingsFormTest, ClosingUnchangedStillSendsBothMasks) {
    Run([](auto*) {}, kDone);
    // The name in both masks is a USER action; the administrator mask no longer holds it.
    EXPECT_EQ(SentTexts(), (std::vector<std::string>{"N238 3 3", "N238 4 65540"}));
    EXPECT_EQ(sink.wire, "!N238 3 3!N236 1!!N238 4 65540!N236 2!");
}

TEST_F(AccessLevelSettingsFormTest, EveryWayOfClosingSendsTheMasks) {
    const std::function<void(TAccessLevelSettingsForm*)> closers[] = {
        [](auto* shown) { shown->close(); },
        [](auto* shown) { QTest::keyClick(shown, Qt::Key_Escape); },
        kDone,
    };
    for (const auto& close_with : closers) {
        // Cleared for each closer, so each pass checks only what its own close sent.
        sink.sent.clear();
        Run([](auto*) {}, close_with);
        EXPECT_EQ(SentTexts(), (std::vector<std::string>{"N238 3 3", "N238 4 65540"}));
    }
}

TEST_F(AccessLevelSettingsFormTest, AWindowNeverShownSendsNoEmptyMasks) {
    form.reject();
    EXPECT_TRUE(sink.sent.empty());
    // A form that was never shown sends nothing and leaves the mirror's user mask at 3.
    EXPECT_EQ(mirror->user_actions, 3u);
}

TEST_F(AccessLevelSettingsFormTest, MovesGoToTheEndOfTheNeighbouringListAndAreStoredAtOnce) {
    QStringList users, administrator;
    // Trace: Access Terminal (bit 14) joins users at the end. Reconnect (bit 0) moves from users
    // to the end of administrator. Drag and Drop (bit 2) moves from administrator to the end of
    // users. Change Group Set (bit 1) moves from users to anybody.
    Run(
        [&](auto*) {
            Select("lstAnybody", "Access Terminal");
            Click("bAnybodyToUsers");
            Select("lstUsers", "Reconnect");
            Click("bUsersToAdministrator");
            Select("lstAdministrator", "Drag and Drop");
            Click("bAdministratorToUsers");
            Select("lstUsers", "Change Group Set");
            Click("bUsersToAnybody");
            users = Names(List("lstUsers"));
            administrator = Names(List("lstAdministrator"));
        },
        kDone);
    EXPECT_EQ(users, (QStringList{"Access Terminal", "Drag and Drop"}));
    EXPECT_EQ(administrator, (QStringList{"Save Settings (On ZORA)", "Reconnect"}));
    // 16384 + 4 = 16388 for users, and 65536 + 1 = 65537 for administrator.
    const std::uint32_t user_mask = (1u << 14) | (1u << 2);
    const std::uint32_t admin_mask = (1u << 16) | (1u << 0);
    EXPECT_EQ(SentTexts(), (std::vector<std::string>{"N238 3 " + std::to_string(user_mask),
                                                     "N238 4 " + std::to_string(admin_mask)}));
    EXPECT_EQ(mirror->user_actions, user_mask);
    EXPECT_EQ(mirror->admin_actions, admin_mask);
    EXPECT_EQ(access.LevelOf(AccessAction::AccessTerminal), AccessLevel::User);
}

TEST_F(AccessLevelSettingsFormTest, NothingMovesWithoutASelection) {
    QStringList users;
    Run(
        [&](auto*) {
            // Neither button moves anything with nothing selected, and lstUsers keeps its order.
            Click("bAnybodyToUsers");
            Click("bAdministratorToUsers");
            users = Names(List("lstUsers"));
        },
        kDone);
    EXPECT_EQ(users, (QStringList{"Reconnect", "Change Group Set"}));
}

TEST_F(AccessLevelSettingsFormTest, ClickingAnItemClearsTheOtherListsSelection) {
    bool anybody_selected = true;
    bool users_selected = false;
    Run(
        [&](auto*) {
            Select("lstAnybody", "Reset ZORA");
            QListWidget* users_list = List("lstUsers");
            const QRect rect = users_list->visualItemRect(users_list->item(0));
            // A real click in lstUsers, after a selection in lstAnybody, must clear lstAnybody's
            // selection.
            QTest::mouseClick(users_list->viewport(), Qt::LeftButton, {}, rect.center());
            anybody_selected = !List("lstAnybody")->selectedItems().isEmpty();
            users_selected = !users_list->selectedItems().isEmpty();
        },
        kDone);
    EXPECT_FALSE(anybody_selected);
    EXPECT_TRUE(users_selected);
}

TEST_F(AccessLevelSettingsFormTest, ChangePasswordsOpensManagePasswords) {
    bool opened = false;
    Run(
        [&](auto*) {
            // A nested WhenModal handles the password window opened by the button. It closes that
            // window with its Done button before the outer closer ends the form.
            WhenModal<TChangePasswords>([&opened](auto* passwords) {
                opened = passwords->windowTitle() == "Manage Passwords";
                passwords->bDoneClick();
            });
            Click("bChangePasswords");
        },
        kDone);
    EXPECT_TRUE(opened);
}

}  // namespace
