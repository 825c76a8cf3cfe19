// The macro editor offscreen over the real mirror and encoder: the edit pairs follow the mirrored
// macro without sending, every change sends the whole macro (053, then 056 lines), deleting the
// last line erases it (055), and an edit being typed in is not overwritten with the same value.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "source/portconfig/ui/MacroEditor.h"
#include "tests/portconfig/PortConfigWindowsFixture.h"

namespace {

using Texts = std::vector<std::string>;

// The fixture stores two macros: storage index 20 is macro 320 and index 50 is macro 350. Their
// commands 0x76, 0x42 and 0x28 show as the three-digit decimals 118, 066 and 040.
class MacroEditorTest : public PortConfigWindowsTest {
protected:
    MacroEditorTest() {
        Read(
            "[macro_storage]\n"
            "i[20]={i[0]={cmd=0x76,data=\"KD0ABC\"},i[1]={cmd=0x42,data=\"station one\"}}\n"
            "i[50]={i[0]={cmd=0x28,data=\"0200010500\"}}\n");
        // The editor follows mirror changes only as an observer. The destructor body removes it
        // while the editor member still exists.
        mirror->AddObserver(&editor);
        editor.show();
        editor.activateWindow();
        // Focus, key clicks and hasFocus checks in the tests below rely on the editor being the
        // active window.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&editor));
    }
    ~MacroEditorTest() override { mirror->RemoveObserver(&editor); }

    template <class T>
    T* Child(const char* name) {
        // A missing child fails the test but still returns null, so the caller crashes on that
        // name rather than passing silently.
        T* child = editor.findChild<T*>(name);
        EXPECT_NE(child, nullptr) << name;
        return child;
    }
    QLineEdit* Number() { return Child<QLineEdit>("eMacroNum"); }
    void EnterNumber(const char* number) {
        Number()->setFocus();
        // Selecting all first makes the typed digits replace the number instead of joining it.
        Number()->selectAll();
        QTest::keyClicks(Number(), number);
    }
    void TypeAtEnd(QLineEdit* edit, const char* text) {
        edit->setFocus();
        // end(false) puts the cursor after the last character without selecting, so the text is
        // appended.
        edit->end(false);
        QTest::keyClicks(edit, text);
    }
    // Enter: the line is committed and the macro sent.
    static void Commit(QLineEdit* edit) { QTest::keyClick(edit, Qt::Key_Return); }
    std::vector<std::pair<QString, QString>> Shown() {
        std::vector<std::pair<QString, QString>> lines;
        for (int i = 0; i < editor.LineCount(); ++i) {
            lines.emplace_back(editor.CommandEdit(i)->text(), editor.DataEdit(i)->text());
        }
        return lines;
    }
    // The gateway stores the macro and reports it back.
    void GatewayReports(const std::string& macro_text) {
        // Reading only updates the mirror; RefreshMacroEditor is called explicitly so the editor
        // redraws from it.
        Read("[macro_storage]\n" + macro_text + "\n");
        editor.RefreshMacroEditor();
    }

    // As a member, the editor is built after the base fixture's mirror, encoder and sink, which it
    // takes by reference.
    TMacroEditor editor{*mirror, encoder, sink};
};

using Lines = std::vector<std::pair<QString, QString>>;

// The editor opens on macro 320 (storage index 20). Line rows are 28 pixels apart, and the
// contents are two rows plus 37 pixels high.
TEST_F(MacroEditorTest, ShowsMacro320AndSendsNothing) {
    EXPECT_EQ(editor.windowTitle(), "Macro Editor");
    EXPECT_EQ(Number()->text(), "320");
    EXPECT_EQ(Shown(), (Lines{{"118", "KD0ABC"}, {"066", "station one"}}));
    EXPECT_TRUE(Child<QScrollArea>("LineArea")->isVisible());
    EXPECT_FALSE(Child<QLabel>("Notice")->isVisible());
    EXPECT_EQ(editor.CommandEdit(1)->geometry().top() - editor.CommandEdit(0)->geometry().top(),
              28);
    EXPECT_EQ(Child<QWidget>("LineContents")->height(), 28 * 2 + 37);
    EXPECT_TRUE(Sent().empty());
    EXPECT_TRUE(sink.SendingEnabled());
}

// Appending "s" and pressing Enter sends the whole macro. The first line goes as 053 and each
// later line as 056, as macro number, three-digit command and quoted data.
TEST_F(MacroEditorTest, EditingLine2OfMacro320SendsBothLines) {
    TypeAtEnd(editor.DataEdit(1), "s");
    EXPECT_TRUE(Sent().empty()) << "a line is sent on commit, not per keystroke";
    Commit(editor.DataEdit(1));
    EXPECT_EQ(Sent(), (Texts{"053 320 118 \"KD0ABC\"", "056 320 066 \"station ones\""}));
}

// Typing "85" over the selected 118 passes through 8 on the way, but nothing goes out until Enter
// sends 085.
TEST_F(MacroEditorTest, EditingACommandSendsTheMacroWithTheNewNumber) {
    editor.CommandEdit(0)->setFocus();
    editor.CommandEdit(0)->selectAll();
    QTest::keyClicks(editor.CommandEdit(0), "85");
    EXPECT_TRUE(Sent().empty()) << "no command 008 on the way to 085";
    Commit(editor.CommandEdit(0));
    EXPECT_EQ(Sent(), (Texts{"053 320 085 \"KD0ABC\"", "056 320 066 \"station one\""}));
}

TEST_F(MacroEditorTest, AnEmptyCommandEditBlocksSendingUntilFilled) {
    editor.CommandEdit(1)->setFocus();
    editor.CommandEdit(1)->selectAll();
    QTest::keyClick(editor.CommandEdit(1), Qt::Key_Backspace);
    TypeAtEnd(editor.DataEdit(0), "D");
    EXPECT_TRUE(Sent().empty());
    QTest::keyClicks(editor.CommandEdit(1), "x");  // not a digit: refused by the filter
    EXPECT_EQ(editor.CommandEdit(1)->text(), "");
    TypeAtEnd(editor.CommandEdit(1), "66");
    Commit(editor.CommandEdit(1));
    EXPECT_EQ(Sent().back(), "056 320 066 \"station one\"");
}

// Macro 350 comes from storage index 50. Deleting its only line sends 055 with just the macro
// number.
TEST_F(MacroEditorTest, DeletingTheOnlyLineOfMacro350ErasesIt) {
    EnterNumber("350");
    EXPECT_EQ(Shown(), (Lines{{"040", "0200010500"}}));
    EXPECT_TRUE(Sent().empty());
    Child<QPushButton>("bDeleteCmd")->click();
    EXPECT_EQ(editor.LineCount(), 0);
    EXPECT_EQ(Sent(), Texts{"055 350"});
}

// Delete removes the last line, and the remaining line is sent again with 053.
TEST_F(MacroEditorTest, DeletingTheLastOfTwoLinesSendsTheOtherAgain) {
    Child<QPushButton>("bDeleteCmd")->click();
    EXPECT_EQ(editor.LineCount(), 1);
    EXPECT_EQ(Sent(), Texts{"053 320 118 \"KD0ABC\""});
}

// Going from 300 down to 299 hides the lines, shows the notice and disables Add. Going back up to
// 300 shows the lines again.
TEST_F(MacroEditorTest, MacrosBelow300ShowTheNotice) {
    EnterNumber("300");
    Child<QToolButton>("UpDownMacroNumDown")->click();
    EXPECT_EQ(Number()->text(), "299");
    EXPECT_FALSE(Child<QScrollArea>("LineArea")->isVisible());
    EXPECT_TRUE(Child<QLabel>("Notice")->isVisible());
    EXPECT_EQ(Child<QLabel>("Notice")->text(), "Editable macros range from 300 to 999.");
    EXPECT_FALSE(Child<QPushButton>("bAddCmd")->isEnabled());
    EXPECT_TRUE(Sent().empty());
    Child<QToolButton>("UpDownMacroNumUp")->click();
    EXPECT_TRUE(Child<QScrollArea>("LineArea")->isVisible());
}

// "99" plus "9x" gives "999" because x is refused. Up stays at 999, the Down key gives 998, and
// MacroNumber follows the box.
TEST_F(MacroEditorTest, TheNumberBoxTakesOnly0To999) {
    EnterNumber("99");
    QTest::keyClicks(Number(), "9x");
    EXPECT_EQ(Number()->text(), "999");
    Child<QToolButton>("UpDownMacroNumUp")->click();
    EXPECT_EQ(Number()->text(), "999");
    QTest::keyClick(Number(), Qt::Key_Down);
    EXPECT_EQ(Number()->text(), "998");
    EXPECT_EQ(editor.MacroNumber(), 998);
    EXPECT_TRUE(Sent().empty());
}

// Nothing is stored for 321, so it shows no lines. Returning to 320 redraws its two lines from the
// mirror.
TEST_F(MacroEditorTest, SwitchingMacrosRedrawsThePairsAndSendsNothing) {
    Child<QToolButton>("UpDownMacroNumUp")->click();
    EXPECT_EQ(Number()->text(), "321");
    EXPECT_EQ(editor.LineCount(), 0);
    EnterNumber("320");
    EXPECT_EQ(editor.LineCount(), 2);
    EXPECT_TRUE(Sent().empty());
}

// The new third pair is sent on commit with an empty quoted data, after the two stored lines.
TEST_F(MacroEditorTest, AddLineAddsAnEmptyPairWithTheFocus) {
    Child<QPushButton>("bAddCmd")->click();
    ASSERT_EQ(editor.LineCount(), 3);
    EXPECT_TRUE(editor.CommandEdit(2)->hasFocus());
    EXPECT_EQ(editor.CommandEdit(2)->text(), "");
    EXPECT_TRUE(Sent().empty());
    QTest::keyClicks(editor.CommandEdit(2), "40");
    Commit(editor.CommandEdit(2));
    EXPECT_EQ(TakeSent(),
              (Texts{"053 320 118 \"KD0ABC\"", "056 320 066 \"station one\"", "056 320 040 \"\""}));
}

// Forty Add clicks leave only thirty lines, so the extra clicks are ignored.
TEST_F(MacroEditorTest, AtMost30Lines) {
    for (int i = 0; i < 40; ++i) {
        Child<QPushButton>("bAddCmd")->click();
    }
    EXPECT_EQ(editor.LineCount(), 30);
}

// The added empty pair is not in the mirror. A refresh keeps it while it has focus and drops it
// once focus moves to the number box.
TEST_F(MacroEditorTest, AnAddedPairStaysWhileTheOperatorIsInItAndGoesAfter) {
    Child<QPushButton>("bAddCmd")->click();
    editor.RefreshMacroEditor();
    EXPECT_EQ(editor.LineCount(), 3);
    Number()->setFocus();
    editor.RefreshMacroEditor();
    EXPECT_EQ(editor.LineCount(), 2);
}

// Typed text stays through every report until it is committed; after that the gateway's text
// shows again.
TEST_F(MacroEditorTest, ARedrawLeavesTheTypedTextAloneUntilItIsCommitted) {
    TypeAtEnd(editor.DataEdit(0), "D");
    GatewayReports("i[20]={i[0]={cmd=0x76,data=\"W1AW\"},i[1]={cmd=0x42,data=\"station one\"}}");
    EXPECT_EQ(editor.DataEdit(0)->text(), "KD0ABCD");
    EXPECT_EQ(editor.DataEdit(0)->cursorPosition(), 7);  // untouched
    EXPECT_TRUE(Sent().empty());
    // The commit sends the typed KD0ABCD, not the W1AW the gateway reported meanwhile.
    Commit(editor.DataEdit(0));
    EXPECT_EQ(TakeSent(), (Texts{"053 320 118 \"KD0ABCD\"", "056 320 066 \"station one\""}));
    // With nothing left uncommitted, the same report now replaces the line's text.
    GatewayReports("i[20]={i[0]={cmd=0x76,data=\"W1AW\"},i[1]={cmd=0x42,data=\"station one\"}}");
    EXPECT_EQ(editor.DataEdit(0)->text(), "W1AW");
}

// Typing 5 while the gateway reports command 0x05 keeps "5", since the number is the same. Once
// focus leaves, a refresh shows the padded "005".
TEST_F(MacroEditorTest, AFocusedCommandEditKeepsAShortFormOfTheSameNumber) {
    editor.CommandEdit(1)->setFocus();
    editor.CommandEdit(1)->selectAll();
    QTest::keyClicks(editor.CommandEdit(1), "5");
    GatewayReports("i[20]={i[0]={cmd=0x76,data=\"KD0ABC\"},i[1]={cmd=0x05,data=\"station one\"}}");
    EXPECT_EQ(editor.CommandEdit(1)->text(), "5");
    editor.DataEdit(1)->setFocus();
    editor.RefreshMacroEditor();
    EXPECT_EQ(editor.CommandEdit(1)->text(), "005");
}

// A quote in the data is refused on commit. The message box mentions the macro, and the line falls
// back to the mirror's text.
TEST_F(MacroEditorTest, AQuoteInTheDataIsRefusedWithAReasonAndNothingSent) {
    TypeAtEnd(editor.DataEdit(1), "\"");
    Commit(editor.DataEdit(1));
    EXPECT_TRUE(Sent().empty());
    ASSERT_EQ(message_boxes.texts.size(), 1u);
    EXPECT_TRUE(message_boxes.texts[0].contains("macro"));
    EXPECT_EQ(editor.DataEdit(1)->text(), "station one");
}

TEST_F(MacroEditorTest, ALineThatDoesNotFitIsRefusedWhole) {
    GatewayReports("i[20]={i[0]={cmd=0x42,data=\"" + std::string(88, 'a') + "\"}}");
    ASSERT_EQ(editor.LineCount(), 1);
    TypeAtEnd(editor.DataEdit(0), "b");  // 89 + 1 + 3 = 93: still fits
    Commit(editor.DataEdit(0));
    EXPECT_EQ(TakeSent().size(), 1u);
    // The gateway reports the accepted line back, so the mirror matches before the second line is
    // added.
    GatewayReports("i[20]={i[0]={cmd=0x42,data=\"" + std::string(88, 'a') + "b\"}}");
    Child<QPushButton>("bAddCmd")->click();
    TypeAtEnd(editor.CommandEdit(1), "66");
    TypeAtEnd(editor.DataEdit(1), "abcd");  // 93 bytes used + 4 = 97: fits
    Commit(editor.DataEdit(1));
    EXPECT_EQ(TakeSent().back(), "056 320 066 \"abcd\"");
    QTest::keyClicks(editor.DataEdit(1), "e");  // 93 + 5 = 98: the macro would overflow
    Commit(editor.DataEdit(1));
    EXPECT_TRUE(Sent().empty());
    ASSERT_EQ(message_boxes.texts.size(), 1u);
    EXPECT_TRUE(message_boxes.texts[0].contains("line 2 does not fit"))
        << message_boxes.texts[0].toStdString();
}

// Done hides the editor and removes every pair.
TEST_F(MacroEditorTest, ClosingRemovesAllPairs) {
    Child<QPushButton>("bDone")->click();
    EXPECT_FALSE(editor.isVisible());
    EXPECT_EQ(editor.LineCount(), 0);
}

// Storage index 92 opens as macro 392. The zero-delay timer fires inside ShowMacro's event
// processing, reads the pairs and closes the editor with bDoneClick so ShowMacro returns.
TEST(MacroEditorOpening, OpensOnTheGivenMacro) {
    DeviceMirror mirror;
    const std::string text = "[macro_storage]\ni[92]={i[0]={cmd=0x28,data=\"0200010500\"}}\n";
    mirror.ReadPersistentText(text.data(), text.size());
    DeviceMirrorSettings mirrored{mirror};
    FakeCommandSink sink;
    PersistenceBuffer buffer;
    CommandEncoder encoder{sink, mirrored, buffer};
    TMacroEditor editor{mirror, encoder, sink};
    std::vector<std::pair<QString, QString>> shown;
    QTimer::singleShot(0, &editor, [&] {
        for (int i = 0; i < editor.LineCount(); ++i) {
            shown.emplace_back(editor.CommandEdit(i)->text(), editor.DataEdit(i)->text());
        }
        editor.bDoneClick();
    });
    editor.ShowMacro(392);
    EXPECT_EQ(shown, (Lines{{"040", "0200010500"}}));
    EXPECT_TRUE(sink.Texts().empty());
}

}  // namespace
