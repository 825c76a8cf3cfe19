// The group properties window offscreen over the real mirror and encoder: a redraw shows the
// group and sends nothing, each edit sends its exact command, and the name rules.
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "source/portconfig/ui/GroupProps.h"
#include "tests/portconfig/PortConfigWindowsFixture.h"

namespace {

// Group indices in the block are zero-based. SetGroup(3) therefore shows i[2]: the name "North"
// with the group disabled.
class GroupPropsTest : public PortConfigWindowsTest {
protected:
    GroupPropsTest() {
        Read(
            "[group_name]\ni[0]=\"Fire\"\ni[2]=\"North\"\n"
            "[port_group_enabled]\ni[0]=1\ni[2]=0\n");
        // The window is registered as a mirror observer before it is shown. The destructor removes
        // it again, pairing every AddObserver with a RemoveObserver.
        mirror->AddObserver(&window);
        window.SetGroup(3);
        window.show();
        QTest::qWaitForWindowExposed(&window);
    }
    ~GroupPropsTest() override { mirror->RemoveObserver(&window); }

    // Children are found by object name, so renaming them in the window makes these return null.
    QLineEdit* Name() { return window.findChild<QLineEdit*>("eGroupName"); }
    QCheckBox* Enabled() { return window.findChild<QCheckBox*>("cbGroupEnabled"); }

    // Built from the base fixture's mirror, encoder and sink, which exist before this member is
    // initialised.
    TGroupProps window{*mirror, encoder, sink};
};

// The name arrives fully selected. A Refresh overwrites a programmatic setText, sends nothing, and
// leaves sending enabled.
TEST_F(GroupPropsTest, ShowsItsGroupAndSendsNothing) {
    EXPECT_EQ(window.windowTitle(), "Group 3 Properties");
    EXPECT_EQ(Name()->text(), "North");
    EXPECT_EQ(Name()->selectedText(), "North");
    EXPECT_FALSE(Enabled()->isChecked());
    Name()->setText("Changed");  // as a redraw would: not the operator's edit
    window.Refresh();
    EXPECT_EQ(Name()->text(), "North");
    EXPECT_TRUE(Sent().empty());
    EXPECT_TRUE(sink.SendingEnabled());
}

TEST_F(GroupPropsTest, ARefreshAfterABlockShowsTheNewValuesAndSendsNothing) {
    Read("[group_name]\ni[2]=\"South\"\n[port_group_enabled]\ni[2]=1\n");
    window.RefreshGroupProperties();
    EXPECT_EQ(Name()->text(), "South");
    EXPECT_TRUE(Enabled()->isChecked());
    EXPECT_TRUE(Sent().empty());
}

// i[0] is group 1, so renaming it changes neither the title nor the name of the group 3 window.
TEST_F(GroupPropsTest, AnotherGroupsNewNameLeavesTheWindowOnItsOwnGroup) {
    Read("[group_name]\ni[0]=\"Blaze\"\n");
    window.RefreshGroupProperties();
    EXPECT_EQ(window.windowTitle(), "Group 3 Properties");
    EXPECT_EQ(Name()->text(), "North");
}

// Keystrokes only edit the name (a Space held from talking must not rename the group); Enter
// sends the whole name once, and a redraw meanwhile keeps what is being typed.
TEST_F(GroupPropsTest, TheNameIsSentWhenTheOperatorFinishesIt) {
    // Appending "ern" to "North" gives "Northern". The Refresh in between must neither send it nor
    // overwrite it.
    Name()->setFocus();
    QTest::keyClick(Name(), Qt::Key_End);
    QTest::keyClicks(Name(), "ern");
    window.Refresh();
    EXPECT_EQ(Name()->text(), "Northern");
    EXPECT_TRUE(Sent().empty());
    QTest::keyClick(Name(), Qt::Key_Return);
    // The command carries the group as three digits, 003, and the name in quotes.
    EXPECT_EQ(Sent(), (std::vector<std::string>{"N219 003 \"Northern\""}));
    QTest::keyClick(Name(), Qt::Key_Return);  // nothing typed since: nothing more
    EXPECT_EQ(Sent(), (std::vector<std::string>{"N219 003 \"Northern\""}));
}

TEST_F(GroupPropsTest, ATenthCharacterIsRefusedButReplacesASelection) {
    // Nine characters, the Name limit. The sink is cleared afterwards so only sends caused by the
    // keys below are counted.
    Name()->setText("ABCDEFGHI");
    sink.Clear();
    // Deselects so that End followed by 'J' is an insertion, not a replacement.
    Name()->deselect();
    QTest::keyClick(Name(), Qt::Key_End);
    QTest::keyClicks(Name(), "J");
    EXPECT_EQ(Name()->text(), "ABCDEFGHI");
    EXPECT_TRUE(Sent().empty());
    QTest::keyClick(Name(), Qt::Key_Backspace);
    EXPECT_EQ(Name()->text(), "ABCDEFGH");
    Name()->selectAll();
    QTest::keyClicks(Name(), "Z");
    EXPECT_EQ(Name()->text(), "Z");
    QTest::keyClick(Name(), Qt::Key_Return);
    EXPECT_EQ(Sent(), (std::vector<std::string>{"N219 003 \"Z\""}));
}

// Both characters are refused, so the name stays "North" and nothing is sent.
TEST_F(GroupPropsTest, SemicolonAndQuoteAreRefused) {
    QTest::keyClick(Name(), Qt::Key_End);
    QTest::keyClicks(Name(), ";\"");
    EXPECT_EQ(Name()->text(), "North");
    EXPECT_TRUE(Sent().empty());
}

// Group 3 starts disabled, so the first click sends 003 with 1 and the second sends 003 with 0.
TEST_F(GroupPropsTest, TheBoxEnablesAndDisablesTheGroup) {
    QTest::mouseClick(Enabled(), Qt::LeftButton);
    EXPECT_EQ(Sent(), std::vector<std::string>{"N018 0031"});
    QTest::mouseClick(Enabled(), Qt::LeftButton);
    EXPECT_EQ(Sent(), (std::vector<std::string>{"N018 0031", "N018 0030"}));
}

TEST_F(GroupPropsTest, ANameOutsideLatin1IsRefusedWithAReason) {
    QTest::keyClick(Name(), Qt::Key_End);
    // The euro sign cannot be held in Latin-1, so the key reaches the edit and is refused only
    // when Enter is pressed.
    QKeyEvent euro(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString::fromUtf8("\u20AC"));
    QApplication::sendEvent(Name(), &euro);
    QTest::keyClick(Name(), Qt::Key_Return);
    EXPECT_TRUE(Sent().empty());
    ASSERT_EQ(message_boxes.texts.size(), 1u);
    EXPECT_TRUE(message_boxes.texts[0].contains("group name"))
        << message_boxes.texts[0].toStdString();
    EXPECT_EQ(Name()->text(), "North");
}

TEST_F(GroupPropsTest, DoneHidesTheWindow) {
    window.findChild<QPushButton*>("bDone")->click();
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.result(), QDialog::Accepted);
}

// Built without the fixture. Group 0 makes ShowModal return at once without showing the window.
TEST(GroupPropsWithoutGroup, DoesNotOpen) {
    DeviceMirror mirror;
    DeviceMirrorSettings mirrored{mirror};
    FakeCommandSink sink;
    PersistenceBuffer buffer;
    CommandEncoder encoder{sink, mirrored, buffer};
    TGroupProps window{mirror, encoder, sink};
    window.SetGroup(0);
    window.ShowModal();  // returns at once
    EXPECT_FALSE(window.isVisible());
}

}  // namespace
