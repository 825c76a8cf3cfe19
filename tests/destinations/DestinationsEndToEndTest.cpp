// The console as the executable wires it, against the gateway simulator over loopback: a channel
// changed in the grid and in the editor, and a new page defined in the new page window, each
// reaching the gateway and coming back into the windows.
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QGroupBox>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <memory>

#include "source/app/CommandLine.h"
#include "source/app/ConsoleApplication.h"
#include "source/destinations/ui/DestinationGridModel.h"
#include "source/destinations/ui/DestinationGridView.h"
#include "source/destinations/ui/IndividualDestForm.h"
#include "source/destinations/ui/NewPageForm.h"
#include "source/destinations/ui/TabbedDestinations.h"
#include "source/ui/main/DestinationsSidePanel.h"
#include "source/ui/main/Main.h"
#include "tests/support/ConsoleOnSimulator.h"
#include "tests/support/GatewaySimulator.h"
#include "tests/support/QtTestMain.h"

namespace {

// The longest time, in milliseconds, that each QTRY check polls while waiting for a round trip to
// the gateway.
constexpr int kWaitMs = 30000;
// The simulator starts with this password, and initTestCase writes the same one into the console's
// settings.
const char* const kDevicePassword = "dest-Pw#7";
// In the simulator's installation destination 3 is channel 3, destination 101 a frequency.
constexpr int kChannelDestination = 3;
constexpr int kFrequencyDestination = 101;

}  // namespace

// Qt Test runs these slots in order on one console and one simulator, so the tests build on each
// other. The editor test expects the 42 typed in the grid, and the page test changes the
// destination that test left the editor on.
class DestinationsEndToEndTest final : public QObject {
    Q_OBJECT

private:
    QTemporaryDir directory_;
    std::unique_ptr<GatewaySimulator> simulator_;
    std::unique_ptr<ConsoleApplication> console_;

    TForm1& Form() { return console_->MainWindow(); }
    TTabbedDestinations& Grid() { return console_->DestinationsWindow(); }
    TIndividualDestForm& Editor() { return console_->DestinationEditorWindow(); }
    // The gateway's container is indexed from 0, so destination N is entry N - 1.
    QJsonObject GatewayDestination(int number) {
        return simulator_->Get("destination_container", number - 1).toObject();
    }
    // The tests treat an empty text in status panel 3 as the console having caught up with the
    // gateway.
    bool CaughtUp() { return Form().StatusPanelText(3).isEmpty(); }
    // The destination commands the console sent since the last call, all of them arrived.
    QStringList TakeDestinationCommands() {
        // When the console's marker never reaches the gateway, a single explanatory text is
        // returned, so the comparison fails and shows why.
        const auto sent = ConsoleCommandsUpToNow(*simulator_, *console_);
        if (!sent) {
            return {"(the console's marker never reached the gateway)"};
        }
        // Keeps only commands N225 to N229 and N235, so other traffic sent meanwhile does not
        // disturb the comparisons.
        return sent->filter(QRegularExpression("^N2(2[5-9]|35) "));
    }

private slots:
    // Starts the simulator, points a console at it through a temporary settings file, and waits
    // until the resource tree is filled and the console has caught up. Only then is there
    // something to read on the gateway.
    void initTestCase() {
        QVERIFY(directory_.isValid());
        simulator_ = std::make_unique<GatewaySimulator>(kDevicePassword);
        QVERIFY2(simulator_->Start(), simulator_->Error().c_str());
        const QString settings = directory_.filePath("ZoraTovixSettings.ini");
        QVERIFY(WriteSimulatorSettings(settings, kDevicePassword));
        const CommandLineOptions options = SimulatorConsoleOptions(settings, *simulator_);
        QVERIFY(options.error.empty());
        console_ = std::make_unique<ConsoleApplication>(options);
        console_->Show();
        auto* tree = Form().findChild<QTreeWidget*>("ResourceTree");
        QVERIFY(tree != nullptr);
        QTRY_VERIFY_WITH_TIMEOUT(
            tree->topLevelItemCount() > 0 && tree->topLevelItem(0)->childCount() > 0 && CaughtUp(),
            kWaitMs);
    }

    void cleanupTestCase() { CloseConsoleThenSimulator(console_, simulator_); }

    // The earlier call to TakeDestinationCommands discards anything sent before typing. No Enter
    // is pressed: moving the current cell to the description column commits the channel cell by
    // leaving it.
    void channelTypedInTheGridReachesTheGateway() {
        Form().findChild<QAction*>("Destinations1")->trigger();
        QTRY_VERIFY(Grid().isVisible());
        QApplication::setActiveWindow(&Grid());
        Grid().GoToDestination(kChannelDestination);
        DestinationGridView& view = Grid().CurrentGrid();
        const QModelIndex channel = view.Model().IndexOf(kChannelDestination, 3);
        QCOMPARE(channel.data().toString(), QString("3"));
        TakeDestinationCommands();

        view.selectionModel()->setCurrentIndex(channel, QItemSelectionModel::ClearAndSelect);
        auto* edit = qobject_cast<QLineEdit*>(view.Delegate().OpenEditor());
        QVERIFY(edit != nullptr);
        edit->selectAll();
        QTest::keyClicks(edit, "42");
        view.selectionModel()->setCurrentIndex(view.Model().IndexOf(kChannelDestination, 12),
                                               QItemSelectionModel::ClearAndSelect);

        // Once the gateway holds 42 and the console has caught up, exactly one row store for
        // destination 003 must have gone out, carrying 1 in its fourth field. The cell must show
        // 42 and the description must match the gateway's.
        QTRY_COMPARE_WITH_TIMEOUT(GatewayDestination(kChannelDestination).value("ch").toInt(), 42,
                                  kWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(CaughtUp(), kWaitMs);
        const QStringList commands = TakeDestinationCommands();
        QVERIFY2(commands.filter(QRegularExpression("^N229 0 003 1 1 ")).size() == 1,
                 qPrintable(commands.join(" | ")));
        QVERIFY2(!view.Model().data(channel).isNull() && channel.data().toString() == "42",
                 qPrintable(channel.data().toString()));
        QCOMPARE(GatewayDestination(kChannelDestination).value("de").toString(),
                 view.Model().IndexOf(kChannelDestination, 12).data().toString());
    }

    // The editor opens on destination 3 because it shares the cursor the grid moved. Return sends
    // a single field command, and the grid shows the new channel once the change comes back.
    void channelTypedInTheEditorReachesTheGateway() {
        Form().findChild<QAction*>("DestinationEditor1")->trigger();
        QTRY_VERIFY(Editor().isVisible());
        QApplication::setActiveWindow(&Editor());
        QCOMPARE(Editor().windowTitle(), QString("Edit Destination #3"));
        QCOMPARE(Editor().RadioChannelNumberEdit->text(), QString("42"));
        TakeDestinationCommands();
        Editor().RadioChannelNumberEdit->selectAll();
        QTest::keyClicks(Editor().RadioChannelNumberEdit, "7");
        QTest::keyClick(Editor().RadioChannelNumberEdit, Qt::Key_Return);  // sent on commit
        QTRY_COMPARE_WITH_TIMEOUT(GatewayDestination(kChannelDestination).value("ch").toInt(), 7,
                                  kWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(CaughtUp(), kWaitMs);
        QCOMPARE(TakeDestinationCommands(), QStringList{"N226 003 0 7"});
        QCOMPARE(Editor().RadioChannelNumberEdit->text(), QString("7"));
        QCOMPARE(Grid().CurrentGrid().Model().IndexOf(kChannelDestination, 3).data().toString(),
                 QString("7"));
    }

    // Typing 101 and Return switches the editor to the frequency destination, which shows the
    // frequency options. The timer is set before the click, so the form is filled from the event
    // loop once the click has shown the new page window.
    void newPageReachesTheGatewayAndShowsInTheEditor() {
        Editor().CurrentDestinationEdit->setText(QString::number(kFrequencyDestination));
        QTest::keyClick(Editor().CurrentDestinationEdit, Qt::Key_Return);
        QCOMPARE(Editor().windowTitle(), QString("Edit Destination #101"));
        QTRY_VERIFY(Editor().DirectFrequencyOptions->isVisible());
        TakeDestinationCommands();

        TNewPageForm& page = console_->NewPageWindow();
        QTimer::singleShot(0, &page, [&page] {
            QTest::keyClicks(page.findChild<QLineEdit*>("Tone1FreqEdit"), "1000");
            QTest::keyClicks(page.findChild<QLineEdit*>("Tone1DurationEdit"), "0.5");
            page.findChild<QPushButton*>("DoneButton")->click();
        });
        QTest::mouseClick(Editor().NewPageButton, Qt::LeftButton);

        // The gateway's page list gains one line (command 40, with the data shown), reached
        // through two N235 commands for destination 101. The editor's page memo then describes the
        // tone and pause.
        QTRY_VERIFY_WITH_TIMEOUT(
            GatewayDestination(kFrequencyDestination).value("pg").toArray().size() == 1, kWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(CaughtUp(), kWaitMs);
        const QJsonArray line =
            GatewayDestination(kFrequencyDestination).value("pg").toArray()[0].toArray();
        QCOMPARE(line[0].toInt(), 40);
        QCOMPARE(line[1].toString(), QString("0500001000"));
        QCOMPARE(TakeDestinationCommands(),
                 (QStringList{"N235 101 0 ", "N235 101 2 1000 0500 0000"}));
        QCOMPARE(Editor().CurrentPageMemo->toPlainText(),
                 QString("Send 1000Hz tone for 0.50S, then pause for 0.00S"));
    }

    // A right click on a row of the side panel shows that destination in the grid and the
    // editor; a right click on the panel's empty part shows the editor as it is.
    void sidePanelRightClickOpensTheEditor() {
        // The editor is hidden first, so only the right click can show it again. The panel's
        // per-port list is indexed from 0, by port - 1, and holds zero-based destination numbers,
        // so row 1 is destination list[1] + 1. Neither click sends a command.
        Editor().hide();
        DestinationsSidePanel& panel = Form().SidePanel();
        const auto& list = panel.Logic().List(Form().SelectedPort() - 1);
        QVERIFY(list.size() > 1);
        const int destination = list[1] + 1;
        emit panel.rowClicked(1, Qt::RightButton);
        QTRY_VERIFY(Editor().isVisible());
        QCOMPARE(Editor().windowTitle(), QStringLiteral("Edit Destination #%1").arg(destination));
        QCOMPARE(Grid().CurrentDestination(), destination);
        Editor().hide();
        emit panel.emptyScrollBoxRightReleased();
        QTRY_VERIFY(Editor().isVisible());
        QCOMPARE(Editor().windowTitle(), QStringLiteral("Edit Destination #%1").arg(destination));
        QCOMPARE(TakeDestinationCommands(), QStringList());
    }
};

ZT_QTEST(DestinationsEndToEndTest);

#include "DestinationsEndToEndTest.moc"
