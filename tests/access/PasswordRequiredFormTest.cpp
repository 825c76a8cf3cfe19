// The password prompt in front of the real access control and the real mirror.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "source/access/AccessControl.h"
#include "source/access/ui/PasswordRequiredForm.h"
#include "tests/access/AccessFakes.h"
#include "tests/access/AccessWindowsFixture.h"

namespace {

// The form is the access control's prompt, so every Authorize here opens it as a modal window.
class PasswordRequiredFormTest : public AccessWindowsTest {
protected:
    PasswordRequiredFormTest() {
        // The login observer is set before connecting, and settings are marked read last.
        // Authorize depends on that mark: once settings are lost, it refuses with a message and
        // shows no prompt.
        Read(
            "<user_password=\"user1\">\n<admin_password=\"boss\">\n<user_actions=2>\n"
            "<admin_actions=16>\n");  // Change Group Set: USER; Reset ZORA: ADMIN
        access.SetLoginObserver(&observer);
        access.ConnectingTo("gateway");
        access.AccessSettingsRead();
    }

    // Types each text and presses OK; a text that is refused gets its message box answered.
    void TypeAtThePrompt(std::vector<QString> typed, bool stay_logged_in) {
        // The action must be queued before Authorize, because the prompt blocks in a nested loop.
        // It records the label, and whether the prompt opened empty and unticked.
        WhenModal<TPasswordRequiredForm>([this, typed, stay_logged_in](auto* form) {
            labels.push_back(form->template findChild<QLabel*>("AccessLevelLabel")->text());
            auto* password = form->template findChild<QLineEdit*>("ePassword");
            auto* remember = form->template findChild<QCheckBox*>("cbRememberPassword");
            shown_empty = password->text().isEmpty() && !remember->isChecked();
            remember->setChecked(stay_logged_in);
            for (const QString& text : typed) {
                password->setText(text);
                form->bOKClick();
                // After a refused OK, the form stays open with the wrong text selected for
                // retyping.
                if (form->isVisible()) {
                    selected_after_refusal = password->selectedText();
                }
            }
            // If every text was refused, cancelling lets the prompt return.
            if (form->isVisible()) {
                form->bCancelClick();
            }
        });
    }

    // The form is declared before access, which holds a reference to it, so it is built first.
    TPasswordRequiredForm form;
    AccessControl access{access_settings, form};
    RecordingLoginObserver observer;
    std::vector<QString> labels;
    QString selected_after_refusal;
    bool shown_empty = false;
};

TEST_F(PasswordRequiredFormTest, RightPasswordAcceptsAndRemembersWhenTicked) {
    TypeAtThePrompt({"boss"}, true);
    // "boss" is accepted at ADMIN level for ResetZora. With the box ticked, both logins are
    // remembered and the observer is told once.
    EXPECT_TRUE(access.Authorize(AccessAction::ResetZora));
    EXPECT_EQ(labels, std::vector<QString>{"Password Required: ADMIN"});
    EXPECT_EQ(form.windowTitle(), "Authorization Required");
    EXPECT_TRUE(access.AdminRemembered());
    EXPECT_TRUE(access.UserRemembered());
    EXPECT_EQ(observer.told, std::vector<bool>{true});
    // The remembered admin login covers this USER action, so no prompt opens and no label is
    // recorded.
    EXPECT_TRUE(access.Authorize(AccessAction::ChangeGroupSet));  // no prompt this time
    EXPECT_EQ(labels.size(), 1u);
    EXPECT_TRUE(sink.sent.empty());
}

TEST_F(PasswordRequiredFormTest, WrongPasswordKeepsThePromptOpenWithItsMessage) {
    // "user1" is refused for an ADMIN action with one message box, and then "boss" is accepted.
    // Because nothing was ticked, nothing is remembered.
    TypeAtThePrompt({"user1", "boss"}, false);
    EXPECT_TRUE(access.Authorize(AccessAction::ResetZora));
    EXPECT_EQ(message_boxes.texts, std::vector<QString>{"Incorrect password. Please try again."});
    EXPECT_EQ(selected_after_refusal, "user1");
    EXPECT_FALSE(access.LoginRemembered());
}

TEST_F(PasswordRequiredFormTest, CancelRefusesAndClearsTheTick) {
    // "wrong" is refused, its box is answered OK, and then the prompt is cancelled. Cancelling
    // clears both the tick and the password box.
    TypeAtThePrompt({"wrong"}, true);
    EXPECT_FALSE(access.Authorize(AccessAction::ChangeGroupSet));
    EXPECT_EQ(labels, std::vector<QString>{"Password Required: USER"});
    EXPECT_FALSE(access.LoginRemembered());
    EXPECT_FALSE(form.findChild<QCheckBox*>("cbRememberPassword")->isChecked());
    EXPECT_TRUE(form.findChild<QLineEdit*>("ePassword")->text().isEmpty());
}

TEST_F(PasswordRequiredFormTest, ClosingByTheFrameRefuses) {
    // Even with the right password typed, closing the prompt by its frame counts as a refusal.
    WhenModal<TPasswordRequiredForm>([](auto* prompt) {
        prompt->template findChild<QLineEdit*>("ePassword")->setText("boss");
        prompt->close();
    });
    EXPECT_FALSE(access.Authorize(AccessAction::ResetZora));
}

TEST_F(PasswordRequiredFormTest, EachPromptStartsEmptyAndUnticked) {
    TypeAtThePrompt({"user1"}, false);
    ASSERT_TRUE(access.Authorize(AccessAction::ChangeGroupSet));
    // Leftovers are set between prompts. The second prompt overwrites shown_empty, so the check
    // applies to it.
    form.findChild<QLineEdit*>("ePassword")->setText("left over");
    form.findChild<QCheckBox*>("cbRememberPassword")->setChecked(true);
    TypeAtThePrompt({"user1"}, false);
    ASSERT_TRUE(access.Authorize(AccessAction::ChangeGroupSet));
    EXPECT_TRUE(shown_empty);
}

TEST_F(PasswordRequiredFormTest, ThePasswordIsHiddenAndNotKeptAfterClosing) {
    EXPECT_EQ(form.findChild<QLineEdit*>("ePassword")->echoMode(), QLineEdit::Password);
    TypeAtThePrompt({"user1"}, false);
    ASSERT_TRUE(access.Authorize(AccessAction::ChangeGroupSet));
    EXPECT_TRUE(form.findChild<QLineEdit*>("ePassword")->text().isEmpty());
}

TEST_F(PasswordRequiredFormTest, ACharacterOutsideLatin1MatchesNothing) {
    // The text starts with "boss" but does not match it. One message box is shown, and then "boss"
    // is accepted.
    TypeAtThePrompt({QString::fromUtf8("boss\u20AC"), "boss"}, false);
    EXPECT_TRUE(access.Authorize(AccessAction::ResetZora));
    EXPECT_EQ(message_boxes.texts.size(), 1u);
}

TEST_F(PasswordRequiredFormTest, UnreadSettingsAreRefusedWithTheReasonAndWithoutAPrompt) {
    // Once settings are lost, Authorize refuses with a message and no prompt, so no label is
    // recorded.
    access.AccessSettingsLost();
    EXPECT_FALSE(access.Authorize(AccessAction::ChangeGroupSet));
    EXPECT_EQ(message_boxes.texts,
              std::vector<QString>{QString::fromLatin1(kAccessSettingsUnknownMessage.data(),
                                                       kAccessSettingsUnknownMessage.size())});
    EXPECT_TRUE(labels.empty());
}

}  // namespace
