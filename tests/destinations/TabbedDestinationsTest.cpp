// The destinations grid offscreen: tabs and rows, which cells open an editor, cell commits through
// the in-place editors, row selection by dragging, copy and paste, and redraws that send nothing.
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>

#include "source/destinations/ui/DestinationGridModel.h"
#include "source/destinations/ui/DestinationGridView.h"
#include "tests/destinations/DestinationWindowsFixture.h"

namespace {

using namespace zircommands;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Each test starts on the active grid with the sink cleared after Activate, so anything opening
// the window recorded stays out of the test's checks.
class GridWindow : public DestinationWindowsTest {
protected:
    GridWindow() {
        Activate(grid);
        sink.Clear();
    }

    // View is the grid of whichever tab is current, so Cell and Shown follow the tab that
    // GoToDestination or a tab change selects.
    DestinationGridView& View() { return grid.CurrentGrid(); }
    // Cells are addressed by destination number and column; the current tab's model turns the
    // number into its row.
    QModelIndex Cell(int destination, int column) {
        return View().Model().IndexOf(destination, column);
    }
    QString Shown(int destination, int column) {
        return Cell(destination, column).data().toString();
    }
    // Selects a cell as a click would, and returns its open editor.
    QWidget* Select(int destination, int column) {
        // Making the cell current with ClearAndSelect stands in for a click; the delegate then
        // hands back the editor it opened, or nullptr where the row's kind allows no editing
        // there.
        View().selectionModel()->setCurrentIndex(Cell(destination, column),
                                                 QItemSelectionModel::ClearAndSelect);
        return View().Delegate().OpenEditor();
    }
    // Viewport coordinates, which the mouse helpers below expect.
    QPoint CellCentre(int destination, int column) {
        return View().visualRect(Cell(destination, column)).center();
    }
};

// The 999 destinations are split into ten tabs of up to 100 rows, so the last tab, 901-999, holds
// 99 rows; every tab shows 13 columns.
TEST_F(GridWindow, ShowsTheMirrorAndARedrawSendsNothing) {
    EXPECT_EQ(grid.windowTitle(), "Edit Destinations");
    auto* tabs = grid.findChild<QTabWidget*>("PageControl1");
    ASSERT_EQ(tabs->count(), 10);
    EXPECT_EQ(tabs->tabText(0), "1-100");
    EXPECT_EQ(tabs->tabText(9), "901-999");
    EXPECT_EQ(grid.Grid(1).Model().rowCount(), 100);
    EXPECT_EQ(grid.Grid(10).Model().rowCount(), 99);
    EXPECT_EQ(grid.Grid(1).Model().columnCount(), 13);
    EXPECT_EQ(Shown(5, kColumnChannel), "12");
    EXPECT_EQ(Shown(7, kColumnRxFrequency), "146.5200");
    EXPECT_EQ(Shown(6, kColumnDescription), "[empty]");
    EXPECT_EQ(Shown(6, kColumnPorts), "N/A");
    // Taken before the redraw so that the growth checked below proves this redraw switched sending
    // off, and SendingEnabled proves it was switched back on.
    const int switched_off = sink.switched_off;
    Read(kDestinationsReport);
    mirror->RedrawOpenWindows();
    EXPECT_THAT(sink.sent, IsEmpty());
    EXPECT_GT(sink.switched_off, switched_off) << "the redraw ran without sending";
    EXPECT_TRUE(sink.SendingEnabled());
}

// CurrentTab is 1-based and rows are 0-based within a tab: 101 is tab 2 row 0, 100 is tab 1 row
// 99, 999 is tab 10 row 98.
TEST_F(GridWindow, GoingToADestinationShowsItsTabAndRow) {
    grid.GoToDestination(101);
    EXPECT_EQ(grid.CurrentTab(), 2);
    EXPECT_EQ(View().currentIndex().row(), 0);
    grid.GoToDestination(100);
    EXPECT_EQ(grid.CurrentTab(), 1);
    EXPECT_EQ(View().currentIndex().row(), 99);
    grid.GoToDestination(999);
    EXPECT_EQ(grid.CurrentTab(), 10);
    EXPECT_EQ(View().currentIndex().row(), 98);
    // A number past the end lands on the last destination, 999, and moving sends nothing.
    grid.GoToDestination(1000);
    EXPECT_EQ(grid.CurrentDestination(), 999);
    EXPECT_THAT(sink.sent, IsEmpty());
}

TEST_F(GridWindow, ChangingTheTabGoesToItsFirstDestination) {
    // The tab widget index is 0-based, so index 4 is tab 5, whose first destination is 401, shown
    // with its Type cell current.
    grid.findChild<QTabWidget*>("PageControl1")->setCurrentIndex(4);
    EXPECT_EQ(grid.CurrentTab(), 5);
    EXPECT_EQ(grid.CurrentDestination(), 401);
    EXPECT_EQ(View().currentIndex().row(), 0);
    EXPECT_EQ(View().currentIndex().column(), kColumnType);
}

// Destination 6 is empty, so only its Type cell is editable; 5 is a channel, which has a channel
// but no receive frequency, and 7 is a frequency entry with a DCS cell.
TEST_F(GridWindow, AnEmptyRowOnlyLetsItsTypeBeEdited) {
    DestinationGridModel& model = View().Model();
    for (int column = 0; column < 13; ++column) {
        EXPECT_EQ(model.CellEditable(Cell(6, column)), column == kColumnType) << column;
    }
    EXPECT_TRUE(model.CellEditable(Cell(5, kColumnChannel)));
    EXPECT_FALSE(model.CellEditable(Cell(5, kColumnRxFrequency)));
    EXPECT_TRUE(model.CellEditable(Cell(7, kColumnDcs)));
    EXPECT_EQ(Select(6, kColumnDescription), nullptr) << "a cell the kind does not allow";
}

// Leaving the cell commits it, and the whole row goes out as one command.
TEST_F(GridWindow, ChannelTypedAndLeftStoresTheRow) {
    auto* edit = qobject_cast<QLineEdit*>(Select(5, kColumnChannel));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(grid.CurrentDestination(), 5);
    EXPECT_EQ(edit->inputMask(), QString("00"));
    edit->selectAll();
    QTest::keyClicks(edit, "13");
    Select(5, kColumnDescription);
    // The typed 13 goes out in hex as ch=0xD alongside the row's other fields.
    EXPECT_THAT(Take(), ElementsAre("N229 0 005 1 1 \"{pt=0x7,de=\\\"Fire\\\",pg={},ch=0xD}\" !"));
    EXPECT_EQ(Shown(5, kColumnChannel), "13") << "the typed text shows until the redraw";
}

// Enter applies the frequency once; moving on afterwards must not send it a second time.
TEST_F(GridWindow, EnterAppliesAFrequencyAndLeavingItDoesNotSendItAgain) {
    auto* edit = qobject_cast<QLineEdit*>(Select(7, kColumnRxFrequency));
    ASSERT_NE(edit, nullptr);
    edit->selectAll();
    QTest::keyClicks(edit, "156.8");
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_THAT(Take(), ElementsAre("N227 007 0 156.8"));
    Select(7, kColumnCtcss);
    EXPECT_THAT(Take(), IsEmpty());
}

// A report arriving while a cell is being typed in leaves the typed text; Enter sends it once and
// the next redraw shows the gateway's answer.
TEST_F(GridWindow, TypedCellTextSurvivesAReportUntilApplied) {
    auto* edit = qobject_cast<QLineEdit*>(Select(7, kColumnRxFrequency));
    ASSERT_NE(edit, nullptr);
    edit->selectAll();
    QTest::keyClicks(edit, "147.3");
    // A report about another field followed by a redraw must leave the open editor's typed text
    // alone and send nothing.
    Read("<radio_name[5]=\"Other\">\n");
    mirror->RedrawOpenWindows();
    EXPECT_EQ(edit->text(), "147.3");
    EXPECT_THAT(Take(), IsEmpty());
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_THAT(Take(), ElementsAre("N227 007 0 147.3"));
    // No report has answered the command, so this redraw shows the mirror's old value again.
    mirror->RedrawOpenWindows();
    EXPECT_EQ(edit->text(), "146.5200") << "the gateway's value until it answers";
}

// Power is offered in a four-entry choice box that applies a choice at once.
TEST_F(GridWindow, TheYellowChoiceBoxAppliesAChoiceAtOnce) {
    auto* choice = qobject_cast<QComboBox*>(Select(7, kColumnPower));
    ASSERT_NE(choice, nullptr);
    EXPECT_TRUE(choice->styleSheet().contains("yellow"));
    EXPECT_EQ(choice->currentText(), "Low");
    EXPECT_EQ(choice->count(), 4);
    choice->setCurrentIndex(3);
    // setCurrentIndex does not emit activated, so the test emits it as a user's choice would.
    emit choice->activated(3);
    EXPECT_THAT(Take(), ElementsAre("N227 007 4 3"));
}

// Copy is disabled until rows are selected.
TEST_F(GridWindow, DraggingSelectsWholeRowsAndEnablesCopy) {
    EXPECT_FALSE(grid.CopyAction()->isEnabled());
    QTest::mousePress(View().viewport(), Qt::LeftButton, {}, CellCentre(5, kColumnChannel));
    // The move event is built by hand so that it carries the held left button, which turns it into
    // a drag.
    QMouseEvent move(QEvent::MouseMove, CellCentre(7, kColumnChannel),
                     View().viewport()->mapToGlobal(CellCentre(7, kColumnChannel)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(View().viewport(), &move);
    QTest::mouseRelease(View().viewport(), Qt::LeftButton, {}, CellCentre(7, kColumnChannel));
    const auto rectangle = View().SelectedRectangle();
    ASSERT_TRUE(rectangle.has_value());
    EXPECT_EQ(rectangle->first_destination, 5);
    EXPECT_EQ(rectangle->last_destination, 7);
    // The selection spans columns 1 to 12, whole rows without the row-button column 0.
    EXPECT_EQ(rectangle->first_column, 1);
    EXPECT_EQ(rectangle->last_column, 12);
    EXPECT_TRUE(grid.CopyAction()->isEnabled());
    EXPECT_FALSE(View().InPlaceEditing());
}

// Column 0 acts as a row button: a plain click opens the editor on that destination, while a
// Shift-click only extends the selection.
TEST_F(GridWindow, ReleasingARowButtonShowsTheEditorOnThatDestination) {
    QTest::mouseClick(View().viewport(), Qt::LeftButton, {}, CellCentre(7, 0));
    EXPECT_EQ(grid.CurrentDestination(), 7);
    EXPECT_EQ(editor_shown, 1);
    QTest::mouseClick(View().viewport(), Qt::LeftButton, Qt::ShiftModifier, CellCentre(5, 0));
    EXPECT_EQ(editor_shown, 1) << "not with Shift";
}

TEST_F(GridWindow, PastingThreeCopiedRowsStoresThemAndAppliesTheRangeOnce) {
    grid.GoToDestination(5);
    View().SelectRows(5, 7);
    grid.Copy1Click();
    const QString copied = QApplication::clipboard()->text();
    // Three rows give two CRLF separators and no trailing one, so rows are joined rather than
    // terminated.
    EXPECT_EQ(copied.count("\r\n"), 2);
    EXPECT_FALSE(copied.endsWith("\r\n"));
    EXPECT_TRUE(copied.startsWith("Channel\t1-3\t12\tN/A"));

    grid.GoToDestination(205);
    grid.Paste1Click();
    // Each pasted row is stored with its own N229 command, and a single closing command applies
    // the range 205-207.
    EXPECT_THAT(Take(),
                ElementsAre("N229 0 205 1 0 \"{pt=0x7,de=\\\"Fire\\\",pg={},ch=0xC}\" !",
                            "N229 0 206 0 0 \"{}\" !",
                            testing::StartsWith("N229 0 207 2 0 \"{pt=0xFFF,de=\\\"Marine\\\","),
                            "N229 1 205 207 !"));
    EXPECT_EQ(Shown(205, kColumnDescription), "Fire");
    grid.Redraw();
    // Pasted text shows until a redraw puts the mirror's values back, and that redraw sends
    // nothing.
    EXPECT_EQ(Shown(205, kColumnDescription), "[empty]") << "the redraw shows the mirror again";
    EXPECT_THAT(sink.sent, IsEmpty());
}

// A single word pasted onto a row sets the top row's Type; a word that is not one of the Type
// choices sends nothing.
TEST_F(GridWindow, PastingOneWordSetsTheTypeOfTheTopRow) {
    grid.GoToDestination(6);
    QApplication::clipboard()->setText("Channel");
    grid.Paste1Click();
    EXPECT_THAT(Take(), ElementsAre("N225 006 0 \"1\""));
    QApplication::clipboard()->setText("Trunk");
    grid.Paste1Click();
    EXPECT_THAT(Take(), IsEmpty());
    // The refusal is only recorded once the event loop runs, hence the short wait before it is
    // checked.
    QTest::qWait(1);
    ASSERT_EQ(refusals.size(), 1u);
    EXPECT_TRUE(refusals[0].second.contains("\"Trunk\" is not one of the choices of Type"));
}

// The euro sign has no Latin-1 byte, so nothing is sent and the refusal names its code point.
TEST_F(GridWindow, ATextLatin1CannotHoldIsRefusedWithTheReason) {
    auto* edit = qobject_cast<QLineEdit*>(Select(7, kColumnDescription));
    ASSERT_NE(edit, nullptr);
    edit->setText(QString::fromUtf8("Kanal \xe2\x82\xac"));
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_THAT(Take(), IsEmpty());
    QTest::qWait(1);
    ASSERT_EQ(refusals.size(), 1u);
    EXPECT_TRUE(refusals[0].second.contains("U+20AC"));
}

// Done commits the cell that is still being edited before the window hides.
TEST_F(GridWindow, DoneAppliesTheOpenCellAndCloses) {
    auto* edit = qobject_cast<QLineEdit*>(Select(7, kColumnDescription));
    ASSERT_NE(edit, nullptr);
    edit->setText("Harbour");
    grid.bDoneClick();
    EXPECT_THAT(Take(), ElementsAre("N225 007 1 \"Harbour\""));
    EXPECT_FALSE(grid.isVisible());
}

}  // namespace
