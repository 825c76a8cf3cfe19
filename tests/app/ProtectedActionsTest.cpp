// Every place the assembled console runs a protected action, driven through its real menu item,
// button or gesture on a console connected to the gateway simulator: each asks access control for
// its own action (Command Settings for the administrator) and does nothing when refused. A
// recorder stands in front of the real access control and refuses every request, as an operator
// cancelling the prompt would.
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <functional>
#include <memory>
#include <vector>

#include "source/access/AccessControl.h"
#include "source/app/ConsoleApplication.h"
#include "source/link/ConnectionManager.h"
#include "source/link/ui/ConnectionStatusForm.h"
#include "source/maintenance/ui/SynchronizerForm.h"
#include "source/ui/main/Main.h"
#include "source/ui/main/ResourceTreeWidget.h"
#include "tests/support/ConsoleOnSimulator.h"
#include "tests/support/GatewaySimulator.h"
#include "tests/support/QtTestMain.h"

namespace {

// Recorded in place of an action number when the administrator check is asked; only the Command
// Settings row expects it.
constexpr int kAdministrator = -1;  // AuthorizeAdministrator, whatever the masks

// Stands in front of the real access control and records every request in the order asked. Each
// request is passed on only while forward is set; forward starts false and these tests never set
// it, so every request is refused.
class RecordingAuthorizer final : public Authorizer {
public:
    explicit RecordingAuthorizer(Authorizer& access) : access_(access) {}

    bool Authorize(AccessAction action) override {
        asked.push_back(static_cast<int>(action));
        // With forward false the && short-circuits, so the real access control is never asked and
        // no password prompt opens.
        return forward && access_.Authorize(action);
    }
    bool AuthorizeAdministrator() override {
        asked.push_back(kAdministrator);
        return forward && access_.AuthorizeAdministrator();
    }
    bool AuthorizeSerialRecovery() override {
        // Serial recovery is recorded as UpdateFirmware, which is what the boot-problem test
        // expects to see.
        asked.push_back(static_cast<int>(AccessAction::UpdateFirmware));
        return forward && access_.AuthorizeSerialRecovery();
    }

    std::vector<int> asked;
    bool forward = false;

private:
    // Held by reference: the access control must outlive the recorder, and the console must stop
    // routing to the recorder before either goes away.
    Authorizer& access_;
};

using Drive = std::function<void(ConsoleApplication&)>;

// Finds the menu action by object name and triggers it. A missing or disabled item fails the row,
// because triggering a disabled item does nothing and the empty record would hide the cause.
Drive MenuItem(const char* name) {
    // QVERIFY2 inside the lambda returns only from the lambda, but it still marks the current row
    // failed.
    return [name](ConsoleApplication& console) {
        QAction* item = console.MainWindow().findChild<QAction*>(name);
        QVERIFY2(item != nullptr, name);
        QVERIFY2(item->isEnabled(), name);
        item->trigger();
    };
}

// The window is chosen through a function so that it is looked up when the row runs, against the
// live console.
Drive Button(std::function<QWidget&(ConsoleApplication&)> window, const char* name) {
    return [window, name](ConsoleApplication& console) {
        auto* button = window(console).findChild<QPushButton*>(name);
        QVERIFY2(button != nullptr, name);
        QVERIFY2(button->isEnabled(), name);
        button->click();
    };
}

// Looks up a main-window child by object name and dereferences it; every row that uses it expects
// the child to exist.
QWidget& MainWindowChild(ConsoleApplication& console, const char* name) {
    return *console.MainWindow().findChild<QWidget*>(name);
}

// A right click on a named main-window widget, used for the port and group buttons' properties.
Drive RightClick(const char* name) {
    return [name](ConsoleApplication& console) {
        QWidget* button = console.MainWindow().findChild<QWidget*>(name);
        QVERIFY2(button != nullptr, name);
        QTest::mouseClick(button, Qt::RightButton);
    };
}

// A right click on the body of the tree's first node of that kind.
Drive RightClickTreeNode(port_groups::NodeKind kind) {
    return [kind](ConsoleApplication& console) {
        auto* tree = console.MainWindow().findChild<QTreeWidget*>("ResourceTree");
        QVERIFY(tree != nullptr);
        QTreeWidgetItemIterator it(tree);
        // Walks the tree in display order and stops at the first item of the wanted kind.
        while (*it != nullptr && ResourceTreeWidget::KindOf(*it) != kind) {
            ++it;
        }
        QVERIFY2(*it != nullptr, "no node of that kind in the tree");
        // Scrolls first so the item's rectangle lies inside the viewport and the click lands on
        // it.
        tree->scrollToItem(*it);
        const QRect body = tree->visualItemRect(*it);
        // Clicks 30 pixels in from the row's left edge at mid-height, so it hits the item body
        // rather than the row's edge.
        QTest::mouseClick(tree->viewport(), Qt::RightButton, {},
                          QPoint(body.left() + 30, body.center().y()));
    };
}

// A click on the side panel's first destination row.
Drive ClickSidePanelRow(Qt::MouseButton button) {
    return [button](ConsoleApplication& console) {
        QWidget* rows = console.MainWindow().findChild<QWidget*>("DestinationRows");
        QVERIFY(rows != nullptr);
        QWidget* first = nullptr;
        // findChildren searches recursively; the loop keeps the last visible widget marked as row
        // 0, so hidden copies of that row are skipped.
        for (QWidget* box : rows->findChildren<QWidget*>()) {
            if (box->property("destinationRow") == QVariant(0) && box->isVisible()) {
                first = box;
            }
        }
        QVERIFY2(first != nullptr, "the side panel shows no destination row");
        QTest::mouseClick(first, button);
    };
}

// True once the connection reports Connected and the tree's first top-level node has children,
// meaning the gateway's report has filled the tree.
bool Synchronised(ConsoleApplication& console) {
    auto* tree = console.MainWindow().findChild<QTreeWidget*>("ResourceTree");
    return console.Manager().State() == ConnectionState::Connected && tree != nullptr &&
           tree->topLevelItemCount() > 0 && tree->topLevelItem(0)->childCount() > 0;
}

}  // namespace

// Registers Drive with Qt's meta-type system so it can be a QTest data column.
Q_DECLARE_METATYPE(Drive)

class ProtectedActionsTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir folder_;
    std::unique_ptr<GatewaySimulator> simulator_;
    std::unique_ptr<ConsoleApplication> console_;
    std::unique_ptr<RecordingAuthorizer> recorder_;

private slots:
    void initTestCase() {
        QVERIFY(folder_.isValid());
        // The simulator and the settings file use the same password, so the console can log in to
        // the simulator.
        simulator_ = std::make_unique<GatewaySimulator>("prot-Pw#26");
        QVERIFY2(simulator_->Start(), simulator_->Error().c_str());
        const QString settings = folder_.filePath("ZoraTovixSettings.ini");
        QVERIFY(WriteSimulatorSettings(settings, "prot-Pw#26"));
        console_ =
            std::make_unique<ConsoleApplication>(SimulatorConsoleOptions(settings, *simulator_));
        // The recorder is routed before Show, so no request made while the console connects can
        // bypass it.
        recorder_ = std::make_unique<RecordingAuthorizer>(console_->Access());
        console_->RouteAuthorization(recorder_.get());
        console_->Show();
        // Every row drives a console that is already synchronised; the wait allows up to 60
        // seconds.
        QTRY_VERIFY_WITH_TIMEOUT(Synchronised(*console_), 60000);
    }

    void cleanupTestCase() {
        if (console_) {
            // recorder_ is declared after console_ and so is destroyed first; routing is cleared
            // so that closing the console cannot reach a recorder that is gone.
            console_->RouteAuthorization(nullptr);
        }
        CloseConsoleThenSimulator(console_, simulator_);
    }

    // A row whose call site lost its check must not spill its window into the next rows.
    void cleanup() { console_->MainWindow().findChild<QWidget*>("CommunicationsForm")->hide(); }

    void eachCallSiteAsksItsAction_data() {
        QTest::addColumn<Drive>("drive");
        QTest::addColumn<int>("asked");
        // Each row pairs the way the operator reaches a call site with the single request that
        // call site must make.
        const auto row = [](const char* name, Drive drive, int asked) {
            QTest::newRow(name) << drive << asked;
        };
        const auto action = [](AccessAction a) { return static_cast<int>(a); };
        row("Terminal", MenuItem("Terminal1"), action(AccessAction::AccessTerminal));
        row("VoIP Settings", MenuItem("VoIPSettings1"), action(AccessAction::EditVoipSettings));
        row("Password Settings", MenuItem("PasswordSettings1"),
            action(AccessAction::EditPasswordSettings));
        row("Network Settings", MenuItem("NetworkSettings1"),
            action(AccessAction::EditZoraIpSettings));
        row("Macro Editor", MenuItem("MacroEditor1"), action(AccessAction::EditMacros));
        row("Destinations", MenuItem("Destinations1"),
            action(AccessAction::EditDestinationSettings));
        row("Destination Editor", MenuItem("DestinationEditor1"),
            action(AccessAction::EditDestinationSettings));
        row("Command Settings", MenuItem("CommandSettings1"), kAdministrator);
        row("Save Settings (on ZORA)", MenuItem("SaveSettingsOnZora1"),
            action(AccessAction::SaveSettingsOnZora));
        row("Reset ZORA", MenuItem("ResetZora1"), action(AccessAction::ResetZora));
        row("Use Old Radio Properties Form", MenuItem("UseOldRadioPropertiesForm1"),
            action(AccessAction::EditMainPreferences));
        row("Check For Updates On Start-up", MenuItem("CheckForUpdatesOnStartup1"),
            action(AccessAction::EditMainPreferences));
        row("On Port None", MenuItem("OnPortNone"), action(AccessAction::ChangeConsolePort));
        row(
            "group set choice",
            [](ConsoleApplication& console) {
                // The cast assumes the group-set widget is a combo box.
                auto& box = static_cast<QComboBox&>(MainWindowChild(console, "drpdwnGroupSets"));
                // Picks the third entry, as choosing it from the list would.
                emit box.activated(2);
            },
            action(AccessAction::ChangeGroupSet));
        row(
            "group set name",
            [](ConsoleApplication& console) {
                auto& box = static_cast<QComboBox&>(MainWindowChild(console, "drpdwnGroupSets"));
                // textEdited followed by returnPressed stands for typing a new name and pressing
                // Enter.
                emit box.lineEdit()->textEdited("Renamed");
                emit box.lineEdit()->returnPressed();
            },
            action(AccessAction::EditGroupSetName));
        row("port button properties", RightClick("PortButton4"),
            action(AccessAction::EditPortGroupSettings));
        row("group button properties", RightClick("GroupButton2"),
            action(AccessAction::EditPortGroupSettings));
        row("tree port properties", RightClickTreeNode(port_groups::NodeKind::Port),
            action(AccessAction::EditPortGroupSettings));
        row("tree group properties", RightClickTreeNode(port_groups::NodeKind::Group),
            action(AccessAction::EditPortGroupSettings));
        row("side panel channel change", ClickSidePanelRow(Qt::LeftButton),
            action(AccessAction::ChangeChannel));
        row("side panel destination editor", ClickSidePanelRow(Qt::RightButton),
            action(AccessAction::EditDestinationSettings));
        row("status window Reconnect",
            Button([](ConsoleApplication& c) -> QWidget& { return c.StatusWindow(); },
                   "RetryButton"),
            action(AccessAction::Reconnect));
        row("Communications Settings Reconnect",
            Button([](ConsoleApplication& c) -> QWidget& { return c.ConnectionSettingsWindow(); },
                   "DoneButton"),
            action(AccessAction::Reconnect));
        row("About Update Firmware",
            Button(
                [](ConsoleApplication& c) -> QWidget& { return MainWindowChild(c, "AboutForm"); },
                "btnUpdateFirmware"),
            action(AccessAction::UpdateFirmware));
        row("version mismatch Update Firmware",
            Button([](ConsoleApplication& c) -> QWidget& { return c.SynchronizerWindow(); },
                   "FirmwareUpdateButton"),
            action(AccessAction::UpdateFirmware));
        row("frequency CSV import",
            Button([](ConsoleApplication& c)
                       -> QWidget& { return MainWindowChild(c, "ImportExportFrequencyCSVForm"); },
                   "ImportButton"),
            action(AccessAction::EditDestinationSettings));
    }

    // Runs one call site with every request refused.
    void eachCallSiteAsksItsAction() {
        QFETCH(Drive, drive);
        QFETCH(int, asked);
        // Clears the record so that only this row's requests are compared.
        recorder_->asked.clear();

        drive(*console_);

        // The call site must ask exactly once, for exactly its own action; a missing, extra or
        // different request fails the row.
        QCOMPARE(recorder_->asked, std::vector<int>{asked});
        // A refusal must leave no dialog open and must not show the communications window.
        QVERIFY(QApplication::activeModalWidget() == nullptr);
        QVERIFY(!console_->MainWindow().findChild<QWidget*>("CommunicationsForm")->isVisible());
    }

    // The boot-problem question: a gateway whose line shows the boot loader's complaint (here a
    // terminal server on loopback) is recovered only after "Update Firmware" is passed.
    void bootProblemRecoveryAsksUpdateFirmware() {
        // A local server that sends the boot loader's complaint to every client that connects, so
        // the console sees a gateway stuck while booting.
        QTcpServer stuck;
        QVERIFY(stuck.listen(QHostAddress::LocalHost));
        QObject::connect(&stuck, &QTcpServer::newConnection, [&stuck] {
            while (QTcpSocket* socket = stuck.nextPendingConnection()) {
                socket->write("\r\n## Booting image at 01000000 ...\r\n## Bad Data CRC\r\n");
            }
        });
        const QString settings = folder_.filePath("StuckGatewaySettings.ini");
        QVERIFY(WriteSimulatorSettings(settings, "stuck-Pw"));
        // The console's telnet port points at the stuck server, and its FTP port is 1.
        ConsoleApplication console(
            ParseCommandLine({"--settings", settings.toStdString(), "--telnet-port",
                              std::to_string(stuck.serverPort()), "--ftp-port", "1"}));
        RecordingAuthorizer recorder(console.Access());
        console.RouteAuthorization(&recorder);
        QStringList questions;
        // Every 50 ms the timer answers whatever modal box is up: Yes to "Boot Problem", No to
        // anything else. It also records each box's title.
        QTimer operator_answers;
        QObject::connect(&operator_answers, &QTimer::timeout, [&questions] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                questions << box->windowTitle();
                box->done(box->windowTitle() == "Boot Problem" ? QMessageBox::Yes
                                                               : QMessageBox::No);
            }
        });
        operator_answers.start(50);

        console.Show();

        // Waits up to 30 seconds for the first request, which is made only after the boot-problem
        // question is answered Yes.
        QTRY_VERIFY_WITH_TIMEOUT(!recorder.asked.empty(), 30000);
        // Recovery asks exactly once, for UpdateFirmware; the recorder refuses, so the next check
        // expects no firmware update to have started.
        QCOMPARE(recorder.asked, std::vector<int>{static_cast<int>(AccessAction::UpdateFirmware)});
        QCOMPARE(questions, QStringList{"Boot Problem"});
        QVERIFY(console.Manager().State() != ConnectionState::StartingFirmwareUpdate);
        // recorder is declared after console and is destroyed first, so routing is cleared while
        // it still exists.
        console.RouteAuthorization(nullptr);
        console.MainWindow().close();
    }
};

ZT_QTEST(ProtectedActionsTest);
#include "ProtectedActionsTest.moc"
