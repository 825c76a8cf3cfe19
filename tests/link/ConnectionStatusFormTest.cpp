// The connection status window on the offscreen platform: state list, connection info, log rows,
// the Details width toggle, Clear, Reconnect with its authorisation, and the manager writing to it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include "source/link/ui/ConnectionStatusForm.h"
#include "tests/support/LinkFakes.h"

namespace {

// Builds the form by itself and finds its parts by object name, so a failed check names the
// control it could not find. States, connection info and log rows go in through the form's own
// methods. Clear, Details and Reconnect are driven by clicking their buttons, and the checkboxes
// by setChecked. The last test hands the same form to a ConnectionManager where the other tests
// put a fake status view, then dispatches one event so the manager's writes show up in the
// widgets.
template <class T>
T* Control(QWidget& form, const char* name) {
    // EXPECT rather than ASSERT, because gtest's fatal assertions only work in functions returning
    // void; the streamed name tells which child was missing.
    T* control = form.findChild<T*>(name);
    EXPECT_NE(control, nullptr) << name;
    return control;
}

TEST(ConnectionStatusFormTest, ListsTheStatesAndSelectsTheCurrentOne) {
    TConnectionStatusForm form({});
    EXPECT_EQ(form.windowTitle(), "Communications Status");
    auto* list = Control<QGroupBox>(form, "ConnectionStateRadio1");
    EXPECT_EQ(list->title(), "Connection State");
    const auto items = list->findChildren<QRadioButton*>();
    // The indexes below take the buttons in findChildren order: Connected is button 7 and
    // WaitingForConnection is button 2.
    ASSERT_EQ(items.size(), kConnectionStateCount);
    EXPECT_EQ(items[8]->text(), "---- Misc ----");
    EXPECT_EQ(items[20]->text(), "Waiting to Reconnect");
    form.ShowState(ConnectionState::Connected);
    EXPECT_TRUE(items[7]->isChecked());
    // The buttons share one group box, so checking button 2 leaves button 7 unchecked.
    form.ShowState(ConnectionState::WaitingForConnection);
    EXPECT_TRUE(items[2]->isChecked());
    EXPECT_FALSE(items[7]->isChecked());
}

TEST(ConnectionStatusFormTest, ShowsConnectionInfoAndLogRowsAndClears) {
    TConnectionStatusForm form({});
    form.SetConnectionInfo("Telnet", "127.0.0.1");
    EXPECT_EQ(Control<QLabel>(form, "LMDLEDLabel1")->text(), "Telnet");
    EXPECT_EQ(Control<QLabel>(form, "LMDLEDLabel2")->text(), "127.0.0.1");
    form.AppendLogRow(FormatLogRow("Connected", "PromptHandle"));
    form.AppendLogRow(FormatLogRow("Connected", "TIMER_EXPIRED"));
    auto* memo = Control<QPlainTextEdit>(form, "ConnectionStatusMemo");
    // Rows are joined by a single newline with none after the last, which is how toPlainText
    // returns them.
    EXPECT_EQ(memo->toPlainText().toStdString(), FormatLogRow("Connected", "PromptHandle") + "\n" +
                                                     FormatLogRow("Connected", "TIMER_EXPIRED"));
    Control<QPushButton>(form, "ClearButton")->click();
    EXPECT_TRUE(memo->toPlainText().isEmpty());
}

// A flood of events cannot fill memory through the log: it keeps the newest rows and says so.
TEST(ConnectionStatusFormTest, LogKeepsTheNewest2000RowsAndSaysSo) {
    TConnectionStatusForm form({});
    for (int row = 0; row < 5000; ++row) {
        // Of the 5000 rows, the kept 2000 are rows 3000 to 4999, and the checks below look at the
        // first and the last.
        form.AppendLogRow(FormatLogRow("Connected", "PromptHandle", std::to_string(row)));
    }
    auto* memo = Control<QPlainTextEdit>(form, "ConnectionStatusMemo");
    EXPECT_EQ(memo->document()->blockCount(), 2000);
    const QStringList rows = memo->toPlainText().split('\n');
    EXPECT_EQ(rows.front().toStdString(), FormatLogRow("Connected", "PromptHandle", "3000"));
    EXPECT_EQ(rows.back().toStdString(), FormatLogRow("Connected", "PromptHandle", "4999"));
    const auto* note = form.findChild<QLabel*>("LogLimitNote");
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->text(), "Only the newest 2,000 rows are kept.");
}

TEST(ConnectionStatusFormTest, DetailsTogglesBetweenTheLeftColumnAndTheLog) {
    TConnectionStatusForm form({});
    // A new form has its narrow width and its fixed height; each Details click switches the width,
    // so a second click returns to the start.
    EXPECT_EQ(form.width(), TConnectionStatusForm::kMinimumWidth);
    EXPECT_EQ(form.height(), TConnectionStatusForm::kFixedHeight);
    auto* details = Control<QPushButton>(form, "DetailsButton");
    details->click();
    EXPECT_EQ(form.width(), TConnectionStatusForm::kDetailsWidth);
    EXPECT_GE(form.findChild<QWidget*>("LogPanel")->width(),
              TConnectionStatusForm::kLogPanelMinimumWidth);
    details->click();
    EXPECT_EQ(form.width(), TConnectionStatusForm::kMinimumWidth);
}

TEST(ConnectionStatusFormTest, ReconnectNeedsAuthorisation) {
    for (bool authorised : {false, true}) {
        int reconnects = 0;
        // The lambda captures authorised by reference, so each pass checks one answer: false gives
        // no reconnect and true gives exactly one.
        TConnectionStatusForm form({[&] { return authorised; }, [&] { ++reconnects; }, {}});
        Control<QPushButton>(form, "RetryButton")->click();
        EXPECT_EQ(reconnects, authorised ? 1 : 0);
    }
}

TEST(ConnectionStatusFormTest, CheckBoxesSteerTheManager) {
    TConnectionStatusForm form({});
    // Both boxes start unchecked, and the accessors follow the boxes as they change.
    EXPECT_FALSE(form.StopScrollingChecked());
    Control<QCheckBox>(form, "StopScrollingCheckBox")->setChecked(true);
    EXPECT_TRUE(form.StopScrollingChecked());
    Control<QCheckBox>(form, "StayOpenAfterConnectingCheckBox")->setChecked(true);
    EXPECT_TRUE(form.StayOpenAfterConnectingChecked());
}

TEST(ConnectionStatusFormTest, ManagerWritesItsRowsAndStateIntoTheWindow) {
    FakePort port;
    FakeSettings settings;
    FakeClock clock;
    SerialCommClass link(port, port, settings, clock);
    LinkConnectionCommands commands(link);
    FakeTimer timer;
    FakeMainWindow main_window;
    FakePeers peers;
    TConnectionStatusForm form({});
    // The form takes the status view's place, and the link's events reach the manager only after
    // SetEventSink.
    ConnectionManager manager(link, commands, settings, {timer, form, main_window, peers, clock});
    link.SetEventSink(&manager);
    manager.Dispatch(START_CONNECTING);
    EXPECT_TRUE(form.isVisible());
    // The first log row carries Not Connected with the event's name, while the radio list already
    // shows WaitingForConnection.
    EXPECT_TRUE(form.findChildren<QRadioButton*>()[2]->isChecked());
    const auto rows = Control<QPlainTextEdit>(form, "ConnectionStatusMemo")->toPlainText();
    EXPECT_TRUE(rows.startsWith(
        QString::fromStdString(FormatLogRow("Not Connected", "START_CONNECTING") + "\n")));
}

}  // namespace
