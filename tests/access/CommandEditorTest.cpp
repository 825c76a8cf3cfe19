// The Command Editor offscreen over the real mirror and encoder: redraws send nothing, each edit
// sends its exact command, and the number, name and receiver rules.
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include "source/access/ui/CommandEditor.h"
#include "tests/access/AccessWindowsFixture.h"

namespace {

// Each test starts with command 12 selected and shown, and with nothing recorded by the sink.
class CommandEditorTest : public AccessWindowsTest {
protected:
    CommandEditorTest() {
        // For command 12, eb 0x0802 blocks bits 1 and 11 (ports 2 and 12), giving "1,3-11", and ul
        // 0x5 gives level 5. For command 13, eb 0 gives "1-12".
        Read(
            "[commands]\n"
            "i[12]={nl=0x3,ul=0x5,eb=0x0802,nm=\"12#\"}\n"
            "i[13]={nl=0x2,ul=0x1,eb=0x0000,nm=\"77\"}\n");
        // The editor observes the mirror, so refreshes from the mirror reach it.
        mirror->AddObserver(&editor);
        editor.show();
        Number()->setText("12");
        // This clears anything recorded while the fixture set up, so each test sees only what it
        // causes.
        sink.sent.clear();
    }
    // The editor is destroyed before the base fixture's mirror, so it leaves the mirror's
    // observers first.
    ~CommandEditorTest() override { mirror->RemoveObserver(&editor); }

    QLineEdit* Number() { return editor.findChild<QLineEdit*>("eCmdNum"); }
    QLineEdit* Name() { return editor.findChild<QLineEdit*>("eName"); }
    QLineEdit* Receivers() { return editor.findChild<QLineEdit*>("eAllowForRX"); }
    QComboBox* Level() { return editor.findChild<QComboBox*>("drpdwnSecurityLevel"); }

    // The sink is given both to the encoder and to the editor directly. After redraws, sending
    // must still be enabled on it.
    TCommandEditor editor{command_settings, encoder, sink};
};

TEST_F(CommandEditorTest, ShowsTheCommandFromTheMirrorAndSendsNothing) {
    EXPECT_EQ(editor.windowTitle(), "Command Editor");
    EXPECT_EQ(Name()->text(), "12#");
    EXPECT_EQ(Receivers()->text(), "1,3-11");
    EXPECT_EQ(Level()->currentText(), "5");
    EXPECT_TRUE(sink.sent.empty());
    EXPECT_TRUE(sink.SendingEnabled());
}

TEST_F(CommandEditorTest, ANameIsSentOnceWhenCommitted) {
    Name()->clear();
    sink.sent.clear();
    // Typing alone commits nothing; only Return sends the name.
    QTest::keyClicks(Name(), "1*A");
    EXPECT_TRUE(sink.sent.empty()) << "no half-typed name";
    QTest::keyClick(Name(), Qt::Key_Return);
    // The command number is sent as three digits, so 12 becomes "012".
    EXPECT_EQ(SentTexts(), (std::vector<std::string>{"N010 012 \"1*A\""}));
}

TEST_F(CommandEditorTest, NonDtmfKeysAskFirstAndASeventhCharacterIsRefusedSilently) {
    Name()->clear();
    sink.sent.clear();
    // The answerer uses its answers in order: the box for "D" is cancelled and the box for "d" is
    // confirmed.
    message_boxes.answers = {QMessageBox::Cancel, QMessageBox::Ok};
    QTest::keyClicks(Name(), "D");  // cancelled
    QTest::keyClicks(Name(), "d");  // confirmed
    EXPECT_EQ(Name()->text(), "d");
    ASSERT_EQ(message_boxes.texts.size(), 2u);
    EXPECT_EQ(message_boxes.texts[0],
              "Warning: Only 0-9, A-C, #, and * can be entered from DTMF.  Continue anyway?");
    QTest::keyClicks(Name(), "12345");
    // "6" would be the seventh character. It and the following "x" are refused without any box
    // being shown.
    QTest::keyClicks(Name(), "6");
    QTest::keyClicks(Name(), "x");
    EXPECT_EQ(Name()->text(), "d12345");
    EXPECT_EQ(message_boxes.texts.size(), 2u);
    // A space is refused without asking.
    QTest::keyClicks(Name(), " ");
    EXPECT_EQ(message_boxes.texts.size(), 2u);
    QTest::keyClick(Name(), Qt::Key_Return);
    EXPECT_EQ(SentTexts().back(), "N010 012 \"d12345\"");
}

// The block-all and the unblock go once, on commit, and only for a list the gateway takes: a
// port outside 1 to 12 is refused with the reason and sends neither.
TEST_F(CommandEditorTest, ReceiversGoOnCommitAsOnePairTheGatewayTakes) {
    // Starting the edit keeps redraws from overwriting the box while it is being typed in.
    editor.eAllowForRXEnter();
    Receivers()->selectAll();
    QTest::keyClick(Receivers(), Qt::Key_Backspace);
    sink.sent.clear();
    // The wire is cleared too, so the prefix checks below see only this pair.
    sink.wire.clear();
    QTest::keyClicks(Receivers(), "1,99");
    QTest::keyClick(Receivers(), Qt::Key_Return);
    EXPECT_TRUE(sink.sent.empty());
    ASSERT_EQ(message_boxes.texts.size(), 1u);
    EXPECT_TRUE(message_boxes.texts[0].contains("\"1,99\" is not a list of receiver ports"))
        << message_boxes.texts[0].toStdString();
    // A refused list is replaced by the list the gateway reported.
    EXPECT_EQ(Receivers()->text(), "1,3-11") << "the gateway's list again";

    Receivers()->selectAll();
    // The key filter drops "x" and the space, leaving "1,3-5".
    QTest::keyClicks(Receivers(), "1,3-5x ");
    EXPECT_TRUE(sink.sent.empty());
    QTest::keyClick(Receivers(), Qt::Key_Return);
    // The block-all with "01-12" goes first, then the unblock with the typed list. Both go only
    // after Return.
    EXPECT_EQ(SentTexts(),
              (std::vector<std::string>{"N130 00 012 012 \"01-12\"", "N131 00 012 012 \"1,3-5\""}));
    // On the wire each command of the pair is framed and followed by its sequence request.
    EXPECT_TRUE(sink.wire.starts_with("!N130 00 012 012 \"01-12\"!N236 ")) << sink.wire;
    EXPECT_NE(sink.wire.find("!!N131 00 012 012 \"1,3-5\"!N236 "), std::string::npos) << sink.wire;
}

TEST_F(CommandEditorTest, AReceiverEditIsNotOverwrittenUntilItEnds) {
    editor.eAllowForRXEnter();
    Receivers()->selectAll();
    QTest::keyClicks(Receivers(), "2-");
    // A refresh arriving during the edit leaves the typed text alone.
    editor.RefreshCommandSettings();
    EXPECT_EQ(Receivers()->text(), "2-");
    editor.eAllowForRXExit();  // leaving commits: "2-" is refused, the gateway's list returns
    EXPECT_EQ(Receivers()->text(), "1,3-11");
    EXPECT_EQ(message_boxes.texts.size(), 1u);
    EXPECT_TRUE(sink.sent.empty());
}

TEST_F(CommandEditorTest, TheSpinnerEndsAReceiverEditBeforeMoving) {
    editor.eAllowForRXEnter();
    Receivers()->setText("2-");
    sink.sent.clear();
    // The spinner ends the edit before moving. Nothing is sent for "2-", and command 13 is drawn
    // with its own name, receivers and level.
    editor.findChild<QToolButton*>("UpDownCmdNumUp")->click();
    EXPECT_EQ(Number()->text(), "13");
    EXPECT_EQ(Name()->text(), "77");
    EXPECT_EQ(Receivers()->text(), "1-12");
    EXPECT_EQ(Level()->currentIndex(), 1);
    EXPECT_TRUE(sink.sent.empty());
}

TEST_F(CommandEditorTest, LeavingAnEmptyNameNamesTheCommandAfterItsNumber) {
    Name()->selectAll();
    QTest::keyClick(Name(), Qt::Key_Backspace);
    sink.sent.clear();
    // Leaving an empty name names the command after its number, and that name is sent.
    editor.eNameExit();
    EXPECT_EQ(Name()->text(), "12");
    EXPECT_EQ(SentTexts(), std::vector<std::string>{"N010 012 \"12\""});
}

TEST_F(CommandEditorTest, ChoosingASecurityLevelSendsIt) {
    // Setting the index from code sends nothing. The Down key moves to index 3, which sends level
    // 3.
    Level()->setCurrentIndex(2);  // a redraw-like change sends nothing
    EXPECT_TRUE(sink.sent.empty());
    QTest::keyClick(Level(), Qt::Key_Down);
    EXPECT_EQ(SentTexts(), std::vector<std::string>{"N190 012 3"});
}

TEST_F(CommandEditorTest, ANumberOutsideTheRangeOrWithAPointIsRefusedAndTheOldOneKept) {
    // Setting the text programmatically to more than 999, or to text with a point, reverts to the
    // old "12".
    Number()->setText("1000");
    EXPECT_EQ(Number()->text(), "12");
    Number()->setText("12.5");
    EXPECT_EQ(Number()->text(), "12");
    QTest::keyClicks(Number(), ".");
    EXPECT_EQ(Number()->text(), "12");
    Number()->setText("999");
    // A fourth digit after "999" is refused, so the number stays at 999.
    QTest::keyClicks(Number(), "9");
    EXPECT_EQ(Number()->text(), "999");
    EXPECT_EQ(editor.CommandNumber(), 999);
    EXPECT_TRUE(sink.sent.empty());
}

TEST_F(CommandEditorTest, LeavingAnEmptyNumberBoxShowsCommand0) {
    Number()->clear();
    // Leaving an empty number box shows command 0. The mirror holds no command 0, so the name is
    // empty and all ports are allowed.
    editor.eCmdNumExit();
    EXPECT_EQ(Number()->text(), "0");
    EXPECT_EQ(editor.CommandNumber(), 0);
    EXPECT_EQ(Name()->text(), "");
    EXPECT_EQ(Receivers()->text(), "1-12");
    EXPECT_TRUE(sink.sent.empty());
}

TEST_F(CommandEditorTest, ARefreshAfterABlockRedrawsWhileVisibleAndSendsNothing) {
    // eb 0x0FFE blocks ports 2 to 12, leaving only "1".
    Read("[commands]\ni[12]={nl=0x2,ul=0x7,eb=0x0FFE,nm=\"99\"}\n");
    editor.RefreshCommandSettings();
    EXPECT_EQ(Name()->text(), "99");
    EXPECT_EQ(Receivers()->text(), "1");
    EXPECT_EQ(Level()->currentText(), "7");
    EXPECT_TRUE(sink.sent.empty());

    editor.hide();
    Read("[commands]\ni[12]={nl=0x1,ul=0x0,eb=0x0000,nm=\"5\"}\n");
    // While the editor is hidden, the refresh does not redraw it. Showing it again draws the newer
    // values.
    editor.RefreshCommandSettings();
    EXPECT_EQ(Name()->text(), "99");
    editor.show();
    EXPECT_EQ(Name()->text(), "5");
    EXPECT_TRUE(sink.sent.empty());
}

}  // namespace
