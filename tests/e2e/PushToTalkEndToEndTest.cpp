// The whole console against the gateway simulator: every way push-to-talk can be left held after
// the operator let go (a popup, a modal window, the window losing focus or minimised, the page
// button going away, the side panel showing another radio, the link dropping) ends with the
// console port unkeyed on the gateway; the talk key never renames anything; the tree's arrows send
// nothing.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QtTest>
#include <memory>

#include "source/app/ConsoleApplication.h"
#include "source/link/ConnectionManager.h"
#include "source/ui/main/Main.h"
#include "source/ui/main/PatchButton.h"
#include "source/ui/main/PushToTalkController.h"
#include "source/ui/main/ResourceTreeWidget.h"
#include "tests/support/ConsoleOnSimulator.h"
#include "tests/support/GatewaySimulator.h"
#include "tests/support/QtTestMain.h"

namespace {

// Upper bound in milliseconds for every poll and QTRY wait below, so a console that never reaches
// the expected state fails after 30 seconds instead of hanging. Only the reconnect after a link
// drop waits longer.
constexpr int kWaitMs = 30000;
// The same password goes to the simulator and into the settings file written in initTestCase, so
// both sides start from one value.
const char* const kDevicePassword = "ptt-Pw#5";
// The console port is 5; port 3 (EMS) shares group 2 with it, and its current destination (11)
// carries a page.
constexpr int kConsolePortBit = 1 << 4;
// Port selected in init, so the side panel shows the EMS radio and its page button.
constexpr int kEmsPort = 3;
// Membership mask of group 2. Bit 2 is port 3 and bit 4 is port 5, so the mask is 4 + 16 = 20. The
// "page button gone" row restores it after shrinking the group to 16.
constexpr int kGroup2 = (1 << 2) | (1 << 4);
// The tests treat commands starting with "N208 05 1 " as keying port 05. The trailing space means
// the unkey line "N208 05 0" never matches.
const QRegularExpression kKeyed("^N208 05 1 ");

}  // namespace

// One simulator and one console serve every test function. They are built once in initTestCase.
// init brings the window back, reselects EMS and drains old commands, so each case judges only the
// traffic it caused.
class PushToTalkEndToEndTest final : public QObject {
    Q_OBJECT

private:
    // Holds the settings file for the whole run.
    QTemporaryDir directory_;
    std::unique_ptr<GatewaySimulator> simulator_;
    std::unique_ptr<ConsoleApplication> console_;
    // Collects message boxes shown during a case. cleanup fails any case that left one behind.
    std::unique_ptr<MessageBoxWatch> message_boxes_;
    // Widget that had keyboard focus right after startup, captured before any case moves focus.
    QWidget* start_focus_ = nullptr;

    TForm1& Form() { return console_->MainWindow(); }

    template <class T>
    T* Child(const char* name) {
        return MainWindowControl<T>(*console_, name);
    }

    // Returns the commands sent since the previous call. When the helper returns nothing, a
    // one-line explanation is returned instead. An equality check against an empty list then
    // fails, and the explanation shows in the failure text.
    QStringList CommandsUpToNow() {
        const auto commands = ConsoleCommandsUpToNow(*simulator_, *console_);
        return commands ? *commands : QStringList{"(the marker never reached the gateway)"};
    }

    // Collects the console's commands until one matches; what was seen is kept in *seen.
    bool WaitForCommand(const QRegularExpression& pattern, QStringList* seen) {
        // Polls until the deadline. Each batch is appended to *seen before it is tested, so on a
        // timeout the caller can print everything that did arrive.
        QDeadlineTimer deadline(kWaitMs);
        while (!deadline.hasExpired()) {
            const QStringList more = CommandsUpToNow();
            *seen += more;
            if (!more.filter(pattern).isEmpty()) {
                return true;
            }
        }
        return false;
    }

    // Reads the simulator's port_active mask. A value of 16 or 20 counts as keyed; a value of 4
    // does not.
    bool GatewayKeysConsolePort() {
        return (simulator_->Get("port_active").toInt() & kConsolePortBit) != 0;
    }

    // Ready only when the link is Connected, status panel 3 is empty, and the tree's first
    // top-level item has children.
    bool Synchronised() {
        auto* tree = Child<QTreeWidget>("ResourceTree");
        return console_->Manager().State() == ConnectionState::Connected &&
               Form().StatusPanelText(3).isEmpty() && tree->topLevelItemCount() > 0 &&
               tree->topLevelItem(0)->childCount() > 0;
    }

    // Earlier rows may leave the window minimised or inactive. This restores it and puts focus on
    // the tree, so the next Space press lands there.
    void Activate() {
        Form().showNormal();
        Form().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&Form()));
        Child<QTreeWidget>("ResourceTree")->setFocus();
    }

    // Only presses; the matching release is separate so an event can happen in between. "space"
    // presses on the tree and "button" presses push-to-talk. Any other value presses the page
    // button, after waiting for it to be visible.
    void Key(const QString& source) {
        if (source == "space") {
            QTest::keyPress(Child<QTreeWidget>("ResourceTree"), Qt::Key_Space);
        } else if (source == "button") {
            QTest::mousePress(Child<QPushButton>("btnPushToTalk"), Qt::LeftButton);
        } else {
            auto* page = Child<QPushButton>("btnSendPage");
            QTRY_VERIFY_WITH_TIMEOUT(page->isVisible(), kWaitMs);
            QTest::mousePress(page, Qt::LeftButton);
        }
    }

    // The operator lets go where the key or the mouse now is.
    void Release(const QString& source) {
        // A popup or dialog may hold focus by now. The release goes to whatever has focus, falling
        // back to the main window.
        if (source == "space") {
            QWidget* focus = QApplication::focusWidget();
            QTest::keyRelease(focus != nullptr ? focus : &Form(), Qt::Key_Space);
        } else {
            const char* name = source == "button" ? "btnPushToTalk" : "btnSendPage";
            auto* button = Child<QPushButton>(name);
            // A hidden button receives no release, like an operator who can no longer reach it.
            if (button->isVisible()) {
                QTest::mouseRelease(button, Qt::LeftButton);
            }
        }
    }

private slots:
    // The message watch exists before the console, so boxes raised during startup are caught too.
    // Setup waits for full synchronisation before recording the start focus.
    void initTestCase() {
        QVERIFY(directory_.isValid());
        simulator_ = std::make_unique<GatewaySimulator>(kDevicePassword);
        QVERIFY2(simulator_->Start(), simulator_->Error().c_str());
        const QString settings = directory_.filePath("ZoraTovixSettings.ini");
        QVERIFY(WriteSimulatorSettings(settings, kDevicePassword));
        message_boxes_ = std::make_unique<MessageBoxWatch>();
        console_ =
            std::make_unique<ConsoleApplication>(SimulatorConsoleOptions(settings, *simulator_));
        console_->Show();
        QTRY_VERIFY_WITH_TIMEOUT(Synchronised(), kWaitMs);
        // The constants above assume the console port is 5.
        QCOMPARE(Form().ConsolePort(), 5);
        // Where the keyboard starts: never in the group-set box.
        auto* box = Child<QComboBox>("drpdwnGroupSets");
        start_focus_ = Form().focusWidget();
        QVERIFY(start_focus_ != box && start_focus_ != box->lineEdit());
    }

    // Closes the console before the simulator.
    void cleanupTestCase() { CloseConsoleThenSimulator(console_, simulator_); }

    void init() {
        QTRY_VERIFY_WITH_TIMEOUT(Synchronised(), kWaitMs);
        Activate();
        // Selecting EMS and rebuilding its destinations is what lets the page button appear.
        Form().SetSelectedPort(kEmsPort);
        Form().RebuildSelectedPortDestinations();
        // Waits until the gateway shows port 5 unkeyed. The following call only drains commands
        // left over from earlier cases.
        QTRY_VERIFY_WITH_TIMEOUT(!GatewayKeysConsolePort(), kWaitMs);
        CommandsUpToNow();
    }

    void cleanup() {
        // Take empties the watch, so the next case starts with no boxes.
        const QStringList boxes = message_boxes_->Take();
        QVERIFY2(boxes.isEmpty(), qPrintable(boxes.join(" | ")));
    }

    // Space held where the keyboard starts renames nothing: it talks.
    void spaceAtStartUpRenamesNothing() {
        QWidget* focus = start_focus_;
        // Ten presses: the first is real and the other nine carry the auto-repeat flag (i > 0),
        // like a held key.
        for (int i = 0; i < 10; ++i) {
            QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ", i > 0);
            QApplication::sendEvent(focus != nullptr ? focus : &Form(), &repeat);
        }
        QTest::keyRelease(focus != nullptr ? focus : &Form(), Qt::Key_Space);
        const QStringList sent = CommandsUpToNow();
        QVERIFY2(sent.filter(QRegularExpression("^N239 ")).isEmpty(), qPrintable(sent.join(" | ")));
        QCOMPARE(sent.filter(kKeyed).size() > 0, true);
        // The last N208 05 command must be the unkey line.
        QCOMPARE(sent.filter(QRegularExpression("^N208 05 ")).last(), QString("N208 05 0"));
    }

    // Three sources times seven events make 21 rows, plus four single rows, for 25 in all.
    void holdEndsWhenTheOperatorCanNoLongerLetGo_data() {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("event");
        for (const char* source : {"space", "button", "page"}) {
            for (const char* event : {"menu", "drop-down list", "context menu", "modal window",
                                      "deactivated", "minimised", "link drop"}) {
                QTest::addRow("%s, %s", source, event) << QString(source) << QString(event);
            }
        }
        QTest::addRow("page, button gone") << QString("page") << QString("page button gone");
        QTest::addRow("page, side panel port") << QString("page") << QString("side panel port");
        QTest::addRow("space, push to talk pressed")
            << QString("space") << QString("push to talk pressed");
        QTest::addRow("page, push to talk pressed")
            << QString("page") << QString("push to talk pressed");
    }

    void holdEndsWhenTheOperatorCanNoLongerLetGo() {
        QFETCH(QString, source);
        QFETCH(QString, event);
        // The case only continues once the gateway has seen the key, so each event really
        // interrupts a live hold.
        Key(source);
        QStringList seen;
        QVERIFY2(WaitForCommand(kKeyed, &seen), qPrintable(seen.join(" | ")));

        // These are built for every row and destroyed when the function returns; only some rows
        // use them.
        QWidget other;
        QDialog modal(&Form());
        QMenu context(&Form());
        context.addAction("Copy");
        if (event == "menu") {
            // The first menu of the menu bar.
            QMenu* file = Form().menuBar()->actions().value(0)->menu();
            file->popup(Form().mapToGlobal(QPoint(10, 10)));
            QTRY_VERIFY(file->isVisible());
            // Here the release happens while the popup is open, so it is delivered wherever the
            // popup has put focus.
            Release(source);
            file->hide();
        } else if (event == "drop-down list") {
            auto* box = Child<QComboBox>("drpdwnGroupSets");
            box->showPopup();
            QTRY_VERIFY(box->view()->isVisible());
            Release(source);
            box->hidePopup();
        } else if (event == "context menu") {
            context.popup(Form().mapToGlobal(QPoint(60, 60)));
            QTRY_VERIFY(context.isVisible());
            Release(source);
            context.hide();
        } else if (event == "modal window") {
            modal.setModal(true);
            modal.show();
            Release(source);
            modal.hide();
        } else if (event == "deactivated") {
            // The "deactivated" and "minimised" rows do not release inside their branch; the
            // shared Release below is the only one.
            other.show();
            other.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&other));
            other.hide();
        } else if (event == "minimised") {
            Form().showMinimized();
        } else if (event == "link drop") {
            // The drop must report exactly one session. The release then happens while the link is
            // down, and reconnecting may take up to 60 seconds.
            QCOMPARE(simulator_->Fault("drop").value("sessions").toArray().size(), 1);
            QTRY_VERIFY_WITH_TIMEOUT(!Synchronised(), kWaitMs);
            Release(source);
            QTRY_VERIFY_WITH_TIMEOUT(Synchronised(), 60000);
        } else if (event == "page button gone") {
            // The gateway takes EMS out of the console's group: the panel has no radio to page.
            simulator_->Set("ports_monitoring_port_group", 1, kConsolePortBit);
            QTRY_VERIFY_WITH_TIMEOUT(!Child<QPushButton>("btnSendPage")->isVisible(), kWaitMs);
        } else if (event == "side panel port") {
            // Switches the side panel to port 1 while the hold is still active.
            Form().SetSelectedPort(1);
            Release(source);
        } else if (event == "push to talk pressed") {
            // A full click on push-to-talk while another source is holding.
            QTest::mouseClick(Child<QPushButton>("btnPushToTalk"), Qt::LeftButton);
        }
        // Every row ends with this release. Some rows have already released once, so this second
        // one lands on whatever now has focus.
        Release(source);

        const QStringList after = CommandsUpToNow();
        const QStringList talk = after.filter(QRegularExpression("^N208 "));
        // The last N208 command must be the unkey line. indexOf finds the first unkey line, and no
        // keyed command may follow it.
        QVERIFY2(!talk.isEmpty() && talk.last() == "N208 05 0", qPrintable(after.join(" | ")));
        QVERIFY2(after.mid(after.indexOf("N208 05 0")).filter(kKeyed).isEmpty(),
                 qPrintable(after.join(" | ")));
        QVERIFY(!Form().PushToTalk().Keyed());
        // The repeat timer must also be stopped, not just the state.
        QVERIFY(!Form().findChild<QTimer*>("PTTRepeat")->isActive());
        QTRY_VERIFY_WITH_TIMEOUT(!GatewayKeysConsolePort(), kWaitMs);

        if (event == "page button gone") {
            // Restores the group mask, then waits until the page button returns or the selection
            // has moved off EMS.
            simulator_->Set("ports_monitoring_port_group", 1, kGroup2);
            QTRY_VERIFY_WITH_TIMEOUT(
                Child<QPushButton>("btnSendPage")->isVisible() || Form().SelectedPort() != kEmsPort,
                kWaitMs);
        }
        // Afterwards nothing keys by itself.
        const QStringList later = CommandsUpToNow();
        QVERIFY2(later.filter(kKeyed).isEmpty(), qPrintable(later.join(" | ")));
    }

    // Space held while a dialog opens over the main window: the key is let go, and its repeats
    // never type into the dialog's name field, which would rename the group on the gateway.
    void spaceHeldWhileADialogOpensRenamesNothing() {
        Key("space");
        QStringList seen;
        QVERIFY2(WaitForCommand(kKeyed, &seen), qPrintable(seen.join(" | ")));
        // In the dialog, the auto-repeats of the Space still held, then its release, as the
        // windowing system delivers them to the focused name field.
        bool answered = false;
        // mouseClick on the group button only returns once the modal dialog has closed, which the
        // check of answered relies on. That is why the dialog is driven from a timer firing every
        // 50 ms inside its event loop.
        QTimer driver;
        connect(&driver, &QTimer::timeout, this, [&answered] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            // answered keeps the driver from acting twice. Any other modal widget is ignored.
            if (answered || dialog == nullptr || dialog->objectName() != "GroupProps") {
                return;
            }
            answered = true;
            auto* name = dialog->findChild<QLineEdit*>("eGroupName");
            // Eight release/press pairs, all flagged as auto-repeat, then a real release, as the
            // windowing system sends a held key.
            for (int i = 0; i < 8; ++i) {
                QKeyEvent up(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, " ", true);
                QApplication::sendEvent(name, &up);
                QKeyEvent down(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ", true);
                QApplication::sendEvent(name, &down);
            }
            QTest::keyRelease(name, Qt::Key_Space);
            // bDone closes the dialog, which lets mouseClick return.
            dialog->findChild<QPushButton*>("bDone")->click();
        });
        driver.start(50);
        QTest::mouseClick(Child<PatchButton>("GroupButton1"), Qt::RightButton);
        QVERIFY(answered);
        const QStringList after = CommandsUpToNow();
        // No command starting N219 may have been sent.
        QVERIFY2(after.filter(QRegularExpression("^N219 ")).isEmpty(),
                 qPrintable(after.join(" | ")));
        QCOMPARE(after.filter(QRegularExpression("^N208 ")).last(), QString("N208 05 0"));
        QVERIFY(!Form().PushToTalk().Keyed());
    }

    // The expand/collapse arrow is navigation: the group folds and nothing is sent.
    void treeArrowSendsNothing() {
        auto* tree = Child<ResourceTreeWidget>("ResourceTree");
        // Takes the first group node that has children, so there is something to fold.
        QTreeWidgetItem* group = nullptr;
        for (QTreeWidgetItemIterator it(tree); *it; ++it) {
            if (ResourceTreeWidget::KindOf(*it) == port_groups::NodeKind::Group &&
                (*it)->childCount() > 0) {
                group = *it;
                break;
            }
        }
        QVERIFY(group != nullptr && group->isExpanded());
        const QRect row = tree->visualItemRect(group);
        // Half an indentation left of the row, at its vertical centre: if row.left() is 40 and
        // indentation 20, x is 30.
        const QPoint arrow(row.left() - tree->indentation() / 2, row.center().y());
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, arrow);
        QVERIFY(!group->isExpanded());
        // Each click is checked on its own, so a command sent by either fold or unfold is caught.
        QCOMPARE(CommandsUpToNow(), QStringList());
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, arrow);
        QVERIFY(group->isExpanded());
        QCOMPARE(CommandsUpToNow(), QStringList());
    }
};

ZT_QTEST(PushToTalkEndToEndTest);

#include "PushToTalkEndToEndTest.moc"
