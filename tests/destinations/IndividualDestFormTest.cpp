// The destination editor and the new page window offscreen: what they show, that opening and
// redrawing send nothing, and the command each control sends.
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <ostream>

#include "source/destinations/ui/DestinationGridView.h"
#include "tests/destinations/DestinationWindowsFixture.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Open positions the cursor before activating the editor, so the editor opens on that destination.
class EditorWindow : public DestinationWindowsTest {
protected:
    // Opens the editor on a destination, as the side panel or the grid would.
    void Open(int destination) {
        cursor.GoToDestination(destination);
        Activate(editor);
    }
    template <class T>
    T* Control(const char* name) {
        T* control = editor.findChild<T*>(name);
        EXPECT_NE(control, nullptr) << name;
        return control;
    }
    // Gives the control the focus as a Tab or a click would.
    void Enter(QWidget* control) { control->setFocus(Qt::TabFocusReason); }
};

// Frequencies show four decimals, so 146.52 appears as "146.5200". The outer Done button appears
// only for an empty destination, as the next tests check.
TEST_F(EditorWindow, OpeningShowsTheFrequencyDestinationAndSendsNothing) {
    Open(7);
    EXPECT_EQ(editor.windowTitle(), "Edit Destination #7");
    EXPECT_EQ(editor.CurrentDestinationEdit->text(), "7");
    EXPECT_TRUE(editor.DirectFrequencyRadioButton->isChecked());
    EXPECT_EQ(editor.edtDescription->text(), "Marine");
    EXPECT_EQ(editor.edtRXFreq->text(), "146.5200");
    EXPECT_EQ(editor.edtTXFreq->text(), "146.0000");
    EXPECT_EQ(editor.edtCTCSSFreq->text(), "100.0");
    EXPECT_TRUE(editor.rbCTCSS->isChecked());
    EXPECT_TRUE(editor.rbCTCSSBoth->isChecked());
    EXPECT_TRUE(editor.rbLow->isChecked());
    EXPECT_TRUE(editor.rbNarrow->isChecked());
    EXPECT_EQ(editor.EnabledForPortsEdit->text(), "1-12");
    EXPECT_EQ(editor.CurrentPageMemo->toPlainText(),
              "Send 0500Hz tone for 0.20S, then pause for 0.01S");
    EXPECT_TRUE(editor.DirectFrequencyOptions->isVisible());
    EXPECT_FALSE(editor.ChannelOptions->isVisible());
    EXPECT_TRUE(editor.edtCTCSSFreq->isVisible());
    EXPECT_FALSE(editor.edtDCSCode->isVisible());
    EXPECT_FALSE(editor.DoneButton->isVisible());
    // Filling the controls while opening must not count as edits, so nothing reaches the sink and
    // sending stays enabled.
    EXPECT_THAT(sink.sent, IsEmpty());
    EXPECT_TRUE(sink.SendingEnabled());
}

TEST_F(EditorWindow, ARedrawFromTheMirrorSendsNothing) {
    Open(5);
    EXPECT_EQ(editor.RadioChannelNumberEdit->text(), "12");
    EXPECT_EQ(editor.CurrentPageMemo->toPlainText(), "none");
    // i[4] is destination 5, and 0xE is 14, the value the channel box must show after the redraw.
    Read("<destination_container=\n[destinations]\ni[4]={ch=0xE}\n}>\n");
    mirror->RedrawOpenWindows();
    EXPECT_EQ(editor.RadioChannelNumberEdit->text(), "14");
    EXPECT_THAT(sink.sent, IsEmpty());
}

TEST_F(EditorWindow, AnEmptyDestinationShowsOnlyItsKindAndTheOuterDone) {
    Open(6);
    EXPECT_TRUE(editor.EmptyDestRadioButton->isChecked());
    EXPECT_FALSE(editor.GroupBox1->isVisible());
    EXPECT_TRUE(editor.DoneButton->isVisible());
    QTest::keyClicks(editor.edtDescription, "Tac");
    EXPECT_THAT(sink.sent, IsEmpty()) << "typing in an empty destination's description";
}

// Input is filtered as it is typed. The ';' never reaches the description, the 'a' in "2a9" is
// dropped to give DCS code 29, and the space in "1-3, 5" is removed before sending.
TEST_F(EditorWindow, EachControlSendsItsCommand) {
    Open(7);
    editor.edtDescription->selectAll();
    QTest::keyClicks(editor.edtDescription, "Ha;");
    EXPECT_THAT(Take(), IsEmpty()) << "a name is sent once, on commit";
    QTest::keyClick(editor.edtDescription, Qt::Key_Return);
    EXPECT_THAT(Take(), ElementsAre("N225 007 1 \"Ha\""));
    // Focusing a radio button with Tab selects it, so focus alone sends its command: here
    // subaudible type 2 for DCS.
    Enter(editor.rbDCS);
    EXPECT_THAT(Take(), ElementsAre("N227 007 5 2"));
    EXPECT_TRUE(editor.edtDCSCode->isVisible());
    Enter(editor.rbCTCSSTX);
    Enter(editor.rbHigh);
    Enter(editor.rbWide);
    EXPECT_THAT(Take(), ElementsAre("N227 007 6 1", "N227 007 4 3", "N227 007 3 2"));
    editor.edtDCSCode->clear();
    QTest::keyClicks(editor.edtDCSCode, "2a9");
    QTest::keyClick(editor.edtDCSCode, Qt::Key_Return);
    EXPECT_THAT(Take(), ElementsAre("N227 007 8 29"));
    editor.EnabledForPortsEdit->selectAll();
    QTest::keyClicks(editor.EnabledForPortsEdit, "1-3, 5");
    QTest::keyClick(editor.EnabledForPortsEdit, Qt::Key_Return);
    EXPECT_THAT(Take(), ElementsAre("N225 007 2 \"1-3,5\""));
    // Deleting the page sends N235 field 0 with an empty argument, hence the trailing space.
    QTest::mouseClick(editor.DeletePageButton, Qt::LeftButton);
    EXPECT_THAT(Take(), ElementsAre("N235 007 0 "));
}

// A second dot is refused while typing. Clearing the box, marking it modified and then leaving
// sends 0.0. A later pass of focus without typing sends nothing.
TEST_F(EditorWindow, LeavingAnEmptiedReceiveFrequencySendsZero) {
    Open(7);
    editor.edtRXFreq->setFocus(Qt::TabFocusReason);
    editor.edtRXFreq->selectAll();
    QTest::keyClick(editor.edtRXFreq, Qt::Key_Backspace);
    QTest::keyClicks(editor.edtRXFreq, "1.2.3");
    EXPECT_EQ(editor.edtRXFreq->text(), "1.23") << "one dot only";
    editor.edtRXFreq->clear();
    editor.edtRXFreq->setModified(true);
    editor.edtTXFreq->setFocus(Qt::TabFocusReason);
    EXPECT_THAT(Take(), ElementsAre("N227 007 0 0.0"));
    editor.edtRXFreq->setFocus(Qt::TabFocusReason);
    editor.edtDescription->setFocus(Qt::TabFocusReason);
    EXPECT_THAT(Take(), IsEmpty()) << "an edit left unchanged sends nothing";
}

// What the operator types stays through every report until it is committed: then it is sent
// once, and the next redraw shows the gateway's answer. Escape takes it back instead.
struct TypedField {
    const char* name;
    int destination;
    // Pointer to the editor member that holds this field's box, so one test body can drive four
    // different line edits.
    QLineEdit* TIndividualDestForm::*edit;
    const char* typed;
    const char* sent;
};

void PrintTo(const TypedField& field, std::ostream* out) {
    *out << field.name;
}

// Adds a parameter to the existing fixture, which is the gtest way to parameterize a fixture that
// already derives from testing::Test.
class EditorTyping : public EditorWindow, public ::testing::WithParamInterface<TypedField> {};

TEST_P(EditorTyping, SurvivesAReportUntilCommittedThenIsSentOnce) {
    const TypedField& field = GetParam();
    Open(field.destination);
    QLineEdit* edit = editor.*field.edit;
    const QString shown = edit->text();
    Enter(edit);
    edit->selectAll();
    QTest::keyClicks(edit, field.typed);
    // A report about something else, as the heartbeat brings them every second.
    Read("<radio_name[5]=\"Other\">\n");
    mirror->RedrawOpenWindows();
    EXPECT_EQ(edit->text(), field.typed);
    EXPECT_THAT(Take(), IsEmpty());

    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_THAT(Take(), ElementsAre(field.sent));
    // The sink never answers, so the mirror still holds the old value and the redraw restores it.
    // The typed value was sent exactly once.
    mirror->RedrawOpenWindows();  // the gateway has not answered: its value shows again
    EXPECT_EQ(edit->text(), shown);

    // A single Escape only undoes the uncommitted '9', and leaving afterwards must send nothing.
    QTest::keyClicks(edit, "9");
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_EQ(edit->text(), shown) << "Escape takes the typed text back";
    EXPECT_TRUE(editor.isVisible()) << "only a second Escape closes";
    editor.edtDescription->setFocus(Qt::TabFocusReason);
    EXPECT_THAT(Take(), IsEmpty());
}

// Each case is named by its field. The channel case uses channel destination 5, and the rest use
// frequency destination 7.
INSTANTIATE_TEST_SUITE_P(
    Fields, EditorTyping,
    ::testing::Values(TypedField{"ReceiveFrequency", 7, &TIndividualDestForm::edtRXFreq, "147.3",
                                 "N227 007 0 147.3"},
                      TypedField{"Description", 7, &TIndividualDestForm::edtDescription, "Harbor",
                                 "N225 007 1 \"Harbor\""},
                      TypedField{"Ports", 7, &TIndividualDestForm::EnabledForPortsEdit, "2-4",
                                 "N225 007 2 \"2-4\""},
                      TypedField{"ChannelNumber", 5, &TIndividualDestForm::RadioChannelNumberEdit,
                                 "34", "N226 005 0 34"}),
    [](const auto& info) { return std::string(info.param.name); });

// Done commits what is still typed; a refused value keeps the window open with the notice.
TEST_F(EditorWindow, DoneCommitsTheTypedTextAndARefusalKeepsTheWindowOpen) {
    Open(5);
    Enter(editor.RadioChannelNumberEdit);
    editor.RadioChannelNumberEdit->selectAll();
    // 99999 is refused: nothing is sent, the window stays open, and the refusal notice arrives
    // later, so the test waits for it. Typing 40 is then accepted and closes the window.
    QTest::keyClicks(editor.RadioChannelNumberEdit, "99999");
    editor.DoneButtonClick();
    EXPECT_TRUE(editor.isVisible());
    EXPECT_THAT(Take(), IsEmpty());
    ASSERT_TRUE(QTest::qWaitFor([this] { return !refusals.empty(); }));
    EXPECT_EQ(refusals.back().first, "radio channel number");

    editor.RadioChannelNumberEdit->selectAll();
    QTest::keyClicks(editor.RadioChannelNumberEdit, "40");
    editor.DoneButtonClick();
    EXPECT_THAT(Take(), ElementsAre("N226 005 0 40"));
    EXPECT_FALSE(editor.isVisible());
}

// Focusing the channel kind on empty destination 6 sends kind "1". In the channel box the 'x' of
// "3x4" is dropped, and 34 is sent only on Return.
TEST_F(EditorWindow, ChoosingAKindAndTypingAChannel) {
    Open(6);
    Enter(editor.ChannelRadioButton);
    EXPECT_THAT(Take(), ElementsAre("N225 006 0 \"1\""));
    EXPECT_TRUE(editor.ChannelOptions->isVisible());
    Open(5);
    editor.RadioChannelNumberEdit->selectAll();
    QTest::keyClicks(editor.RadioChannelNumberEdit, "3x4");
    EXPECT_THAT(Take(), IsEmpty()) << "no half-typed channel number";
    QTest::keyClick(editor.RadioChannelNumberEdit, Qt::Key_Return);
    EXPECT_THAT(Take(), ElementsAre("N226 005 0 34"));
}

// Next from 7 goes to 8, which is grid row 7 because rows count from 0. The move focuses the kind
// button, and that focus sends the kind again: "0" for empty destination 8 and "2" for destination
// 7.
TEST_F(EditorWindow, PreviousAndNextMoveTheGridAndFocusTheKindWhichSendsItAgain) {
    grid.show();
    Open(7);
    QTest::mouseClick(editor.EditNextButton, Qt::LeftButton);
    EXPECT_EQ(cursor.CurrentDestination(), 8);
    EXPECT_EQ(grid.CurrentGrid().currentIndex().row(), 7) << "the grid follows";
    EXPECT_EQ(editor.windowTitle(), "Edit Destination #8");
    EXPECT_TRUE(editor.EmptyDestRadioButton->hasFocus());
    EXPECT_THAT(Take(), ElementsAre("N225 008 0 \"0\""));
    QTest::mouseClick(editor.EditPreviousButton, Qt::LeftButton);
    EXPECT_THAT(Take(), ElementsAre("N225 007 0 \"2\""));
}

// Both ends of the range 1 to 999 are hard stops: the cursor stays put and nothing is sent.
TEST_F(EditorWindow, NextOn999AndPreviousOn1DoNothing) {
    Open(999);
    QTest::mouseClick(editor.EditNextButton, Qt::LeftButton);
    EXPECT_EQ(cursor.CurrentDestination(), 999);
    Open(1);
    QTest::mouseClick(editor.EditPreviousButton, Qt::LeftButton);
    EXPECT_EQ(cursor.CurrentDestination(), 1);
    EXPECT_THAT(sink.sent, IsEmpty());
}

// The number box only moves the cursor and redraws the editor; it sends nothing.
TEST_F(EditorWindow, TheNumberBoxGoesToADestination) {
    Open(7);
    editor.CurrentDestinationEdit->selectAll();
    QTest::keyClicks(editor.CurrentDestinationEdit, "5");
    QTest::keyClick(editor.CurrentDestinationEdit, Qt::Key_Return);
    EXPECT_EQ(cursor.CurrentDestination(), 5);
    EXPECT_EQ(editor.RadioChannelNumberEdit->text(), "12");
    EXPECT_THAT(sink.sent, IsEmpty());
}

TEST_F(EditorWindow, GridViewShowsTheGrid) {
    Open(7);
    QTest::mouseClick(editor.GridViewButton, Qt::LeftButton);
    EXPECT_EQ(grid_shown, 1);
}

// Drives the new page window that the editor's New Page button opens.
class NewPageWindow : public EditorWindow {
protected:
    // Opens the new page window from the editor, fills it, and presses a button.
    void FillAndPress(const std::vector<std::pair<const char*, const char*>>& texts,
                      const char* button) {
        // The typing and the button press are queued with a zero timeout, so they run from the
        // event loop after the click below has opened the window rather than before.
        QTimer::singleShot(0, [&] {
            for (const auto& [name, text] : texts) {
                auto* edit = new_page.findChild<QLineEdit*>(name);
                edit->clear();
                QTest::keyClicks(edit, text);
            }
            new_page.findChild<QPushButton*>(button)->click();
        });
        QTest::mouseClick(editor.NewPageButton, Qt::LeftButton);
    }
};

TEST_F(NewPageWindow, OnlyToneOneSendsTheClearAndItsToneText) {
    Open(7);
    // Only tone 1 has a duration, so the page is cleared and one tone line is sent: tone value
    // 1000, duration 0.5 written in thousandths as 0500, and 0000 as the third value.
    FillAndPress({{"Tone1FreqEdit", "1000"}, {"Tone1DurationEdit", "0.5"}}, "DoneButton");
    EXPECT_THAT(Take(), ElementsAre("N235 007 0 ", "N235 007 2 1000 0500 0000"));
    EXPECT_FALSE(new_page.isVisible());
}

TEST_F(NewPageWindow, NoDurationsSendNothingAboutTonesAndCancelSendsNothing) {
    Open(7);
    // Frequencies without durations send no tone lines and not even the clear, and Cancel discards
    // whatever was typed.
    FillAndPress({{"Tone1FreqEdit", "1000"}, {"Tone2FreqEdit", "800"}}, "DoneButton");
    EXPECT_THAT(Take(), IsEmpty());
    FillAndPress({{"Tone1DurationEdit", "1"}, {"AfterPageHangTimeEdit", "5"}}, "CancelButton");
    EXPECT_THAT(Take(), IsEmpty());
}

TEST_F(NewPageWindow, TheHangTimeFollowsTheMirrorAndIsSentWhenChanged) {
    // Hang time is held in thousandths: 0xBB8 = 3000 shows as "3.0", and typing 1.5 sends 1500.
    Read("<after_page_hang_time=0xBB8>\n");
    EXPECT_EQ(new_page.findChild<QLineEdit*>("AfterPageHangTimeEdit")->text(), "3.0");
    Open(7);
    FillAndPress({{"AfterPageHangTimeEdit", "1.5"}}, "DoneButton");
    EXPECT_THAT(Take(), ElementsAre("N235 007 7 1500"));
}

}  // namespace
