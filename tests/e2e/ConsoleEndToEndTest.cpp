// The whole console, wired as the executable wires it, against the gateway simulator over
// loopback: telnet login, synchronisation, patching, group sets, channel changes, and recovery
// from a dropped connection and from a corrupted CRC. The steps build on each other in order.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QtTest>
#include <functional>
#include <memory>
#include <utility>

#include "source/access/AccessControl.h"
#include "source/app/CommandLine.h"
#include "source/app/ConsoleApplication.h"
#include "source/maintenance/ui/CommunicationsForm.h"
#include "source/ui/main/DestinationsSidePanel.h"
#include "source/ui/main/Main.h"
#include "source/ui/main/PatchButton.h"
#include "source/ui/main/ResourceTreeWidget.h"
#include "tests/support/ConsoleOnSimulator.h"
#include "tests/support/GatewaySimulator.h"
#include "tests/support/QtTestMain.h"

namespace {

using port_groups::NodeKind;

constexpr int kWaitMs = 30000;
// Not the factory password, so the login proves the saved connection's password is used.
const char* const kDevicePassword = "e2e-Pw#31";

// Group masks of the simulator's installation: group 1 holds ports 1 and 2, group 2 ports 3 and
// 5; group set 2 has ports 1-3 in group 1, 5 and 6 in group 2, 9 and 10 in group 3.
constexpr int kGroup2Mask = (1 << 2) | (1 << 4);

// The console's settings file: one saved telnet connection to the simulator, selected, so the
// console connects at its first show. The password in the file stands for a remembered one.
}  // namespace

class ConsoleEndToEndTest final : public QObject {
    Q_OBJECT

private:
    QTemporaryDir directory_;
    std::unique_ptr<GatewaySimulator> simulator_;
    std::unique_ptr<ConsoleApplication> console_;
    std::unique_ptr<MessageBoxWatch> message_boxes_;

    TForm1& Form() { return console_->MainWindow(); }

    template <class T>
    T* Child(const char* name) {
        return MainWindowControl<T>(*console_, name);
    }

    ResourceTreeWidget* Tree() { return Child<ResourceTreeWidget>("ResourceTree"); }

    QTreeWidgetItem* FindNode(NodeKind kind, int index) {
        for (QTreeWidgetItemIterator it(Tree()); *it; ++it) {
            if (ResourceTreeWidget::KindOf(*it) == kind &&
                ResourceTreeWidget::IndexOf(*it) == index) {
                return *it;
            }
        }
        return nullptr;
    }

    // 0-based group index the tree shows port (0-based) under; -1 under the root, -2 not shown.
    int GroupOfPortNode(int port0) {
        QTreeWidgetItem* node = FindNode(NodeKind::Port, port0);
        if (node == nullptr) {
            return -2;
        }
        QTreeWidgetItem* parent = node->parent();
        if (parent != nullptr && ResourceTreeWidget::KindOf(parent) == NodeKind::Group) {
            return ResourceTreeWidget::IndexOf(parent);
        }
        return -1;
    }

    // The ports (1-based) the tree shows under a group (0-based).
    QList<int> PortsUnderGroup(int group0) {
        QList<int> ports;
        QTreeWidgetItem* group = FindNode(NodeKind::Group, group0);
        for (int i = 0; group != nullptr && i < group->childCount(); ++i) {
            if (ResourceTreeWidget::KindOf(group->child(i)) == NodeKind::Port) {
                ports << ResourceTreeWidget::IndexOf(group->child(i)) + 1;
            }
        }
        std::sort(ports.begin(), ports.end());
        return ports;
    }

    QString Updating() { return Form().StatusPanelText(3); }

    // Collects commands until one matches; everything seen is kept in *seen.
    bool WaitForCommand(const QRegularExpression& pattern, QStringList* seen,
                        int timeout_ms = kWaitMs) {
        QDeadlineTimer deadline(timeout_ms);
        while (true) {
            *seen += simulator_->TakeCommands();
            for (const QString& text : *seen) {
                if (pattern.match(text).hasMatch()) {
                    return true;
                }
            }
            if (deadline.hasExpired()) {
                return false;
            }
            QTest::qWait(100);
        }
    }

    // Synchronised: the full report was asked for and a sequence request came after it.
    bool WaitForSynchronisation(QStringList* seen, int timeout_ms = kWaitMs) {
        QDeadlineTimer deadline(timeout_ms);
        while (true) {
            *seen += simulator_->TakeCommands();
            // indexOf with a pattern wants the whole text to match.
            const auto report = seen->indexOf(QRegularExpression("N215\\s*"));
            if (report >= 0 && seen->indexOf(QRegularExpression("N236 \\d+"), report) > report &&
                Tree()->topLevelItemCount() > 0 && Tree()->topLevelItem(0)->childCount() > 0) {
                return true;
            }
            if (deadline.hasExpired()) {
                return false;
            }
            QTest::qWait(100);
        }
    }

private slots:
    void initTestCase() {
        QVERIFY(directory_.isValid());
        simulator_ = std::make_unique<GatewaySimulator>(kDevicePassword);
        QVERIFY2(simulator_->Start(), simulator_->Error().c_str());

        const QString settings = directory_.filePath("ZoraTovixSettings.ini");
        QVERIFY(WriteSimulatorSettings(settings, kDevicePassword));
        const CommandLineOptions options = SimulatorConsoleOptions(settings, *simulator_);
        QVERIFY(options.error.empty());

        message_boxes_ = std::make_unique<MessageBoxWatch>();
        console_ = std::make_unique<ConsoleApplication>(options);
        console_->Show();
    }

    void cleanupTestCase() { CloseConsoleThenSimulator(console_, simulator_); }

    void cleanup() {
        const QStringList boxes = message_boxes_->Take();
        QVERIFY2(boxes.isEmpty(), qPrintable(boxes.join(" | ")));
    }

    void connectsLogsInAndSynchronises() {
        QStringList seen;
        QVERIFY2(WaitForSynchronisation(&seen), qPrintable(seen.join(" | ")));
        QVERIFY(seen.contains("N214 1"));
        const QJsonArray sessions =
            simulator_->Request({{"cmd", "sessions"}}).value("sessions").toArray();
        QCOMPARE(sessions.size(), 1);
        QCOMPARE(sessions[0].toObject().value("mode").toString(), QString("client"));
        QVERIFY(sessions[0].toObject().value("remote_logging").toBool());

        QTreeWidgetItem* root = Tree()->topLevelItem(0);
        QCOMPARE(root->text(0), QString("ZORA"));
        // Ports 1-10 are installed with their names; groups 1-5 carry theirs.
        for (int p = 0; p < 12; ++p) {
            QTreeWidgetItem* node = FindNode(NodeKind::Port, p);
            QCOMPARE(node != nullptr, p < 10);
            if (node != nullptr) {
                const QString name = simulator_->Get("radio_name", p).toString();
                QVERIFY2(node->text(0).startsWith(name), qPrintable(node->text(0)));
            }
        }
        for (int g = 0; g < 5; ++g) {
            QTreeWidgetItem* node = FindNode(NodeKind::Group, g);
            QVERIFY(node != nullptr);
            QCOMPARE(node->text(0), simulator_->Get("group_name", g).toString());
        }
        QCOMPARE(PortsUnderGroup(0), (QList<int>{1, 2}));
        QCOMPARE(Form().StatusPanelText(0), QString("Connected"));
        QVERIFY(Updating().isEmpty());
        QVERIFY(!Child<QWidget>("NotConnectedLabel")->isVisible());
    }

    void patchesPortThreeOntoGroupTwo() {
        // The installation already has port 3 in group 2: take it out from the gateway's side.
        simulator_->Set("ports_monitoring_port_group", 1, kGroup2Mask & ~(1 << 2));
        simulator_->Set("ports_that_tx_to_port_group", 1, kGroup2Mask & ~(1 << 2));
        QTRY_COMPARE_WITH_TIMEOUT(GroupOfPortNode(2), -1, kWaitMs);
        simulator_->TakeCommands();

        // What a drop of port 3 on group 2 in the tree does.
        emit Tree()->nodeDropped(FindNode(NodeKind::Port, 2), FindNode(NodeKind::Group, 1));
        QCOMPARE(Updating(), QString("Updating..."));

        QStringList seen;
        QVERIFY2(WaitForCommand(QRegularExpression("^N236 \\d+"), &seen),
                 qPrintable(seen.join(" | ")));
        const auto patch = seen.indexOf("N017 0 0 0 02 03 ");
        QVERIFY2(patch >= 0, qPrintable(seen.join(" | ")));
        QVERIFY2(seen.indexOf(QRegularExpression("N236 \\d+"), patch) > patch,
                 qPrintable(seen.join(" | ")));

        QTRY_VERIFY_WITH_TIMEOUT(Updating().isEmpty(), kWaitMs);
        QCOMPARE(GroupOfPortNode(2), 1);
        QCOMPARE(simulator_->Get("ports_monitoring_port_group", 1).toInt(), kGroup2Mask);
    }

    void selectsGroupSetTwo() {
        auto* box = Child<QComboBox>("drpdwnGroupSets");
        QCOMPARE(box->currentIndex(), 0);
        simulator_->TakeCommands();
        emit box->activated(1);

        QStringList seen;
        QVERIFY2(WaitForCommand(QRegularExpression("^N239 0 1\\s*$"), &seen),
                 qPrintable(seen.join(" | ")));
        QTRY_COMPARE_WITH_TIMEOUT(simulator_->Get("active_group_set").toInt(), 1, kWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(PortsUnderGroup(0), (QList<int>{1, 2, 3}), kWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(Updating().isEmpty(), kWaitMs);
        QCOMPARE(box->currentIndex(), 1);
        QCOMPARE(PortsUnderGroup(2), (QList<int>{9, 10}));
    }

    // An 8-bit name goes out as Latin-1 bytes, the gateway stores and reports it, the box shows it
    // as typed, and a redraw from the mirror sends nothing.
    void renamesGroupSetInLatin1() {
        const QString name = QString::fromUtf8("B\u00fcrgerfunk \u00e9");
        auto* box = Child<QComboBox>("drpdwnGroupSets");
        QCOMPARE(box->currentIndex(), 1);
        simulator_->TakeCommands();
        box->lineEdit()->setText(name);
        emit box->lineEdit()->textEdited(name);
        emit box->lineEdit()->returnPressed();

        QStringList seen;
        const QRegularExpression sent("^N239 1 1 \"" + QRegularExpression::escape(name) + "\"$");
        QVERIFY2(WaitForCommand(sent, &seen), qPrintable(seen.join(" | ")));
        QTRY_COMPARE_WITH_TIMEOUT(simulator_->Get("group_set_descriptions", 1).toString(), name,
                                  kWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(Updating().isEmpty(), kWaitMs);
        QCOMPARE(box->itemText(1), name);
        QCOMPARE(box->currentText(), name);

        simulator_->TakeCommands();
        Form().RefreshGroupSetsBox();
        Form().RefreshMainView();
        QCOMPARE(box->currentText(), name);
        const auto commands = ConsoleCommandsUpToNow(*simulator_, *console_);
        QVERIFY(commands);
        QCOMPARE(*commands, QStringList());
    }

    // A name the wire cannot carry is explained, nothing is sent, and the box shows the gateway's
    // name again.
    void refusedGroupSetNameIsExplained() {
        const QString name = QString::fromUtf8("B\u00fcrgerfunk \u00e9");
        auto* box = Child<QComboBox>("drpdwnGroupSets");
        simulator_->TakeCommands();
        box->lineEdit()->setText("Night!");
        emit box->lineEdit()->textEdited("Night!");
        emit box->lineEdit()->returnPressed();
        QCOMPARE(message_boxes_->Take(),
                 QStringList{"The group set name was not changed: it contains \"!\", which ends "
                             "a command."});
        QCOMPARE(box->currentText(), name);
        const auto commands = ConsoleCommandsUpToNow(*simulator_, *console_);
        QVERIFY(commands);
        QCOMPARE(*commands, QStringList());
    }

    // Typing another group set's name and pressing Enter renames the active set on the gateway
    // and never switches to the set whose name matches.
    void typedNameMatchingAnotherSetOnlyRenames() {
        auto* box = Child<QComboBox>("drpdwnGroupSets");
        QCOMPARE(box->currentIndex(), 1);
        const QString other = box->itemText(0);
        QVERIFY(!other.isEmpty());
        Form().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&Form()));
        box->setFocus();
        box->lineEdit()->selectAll();
        simulator_->TakeCommands();
        QTest::keyClicks(box, other);
        QTest::keyClick(box, Qt::Key_Return);
        Tree()->setFocus();

        QStringList seen;
        const QString last = QStringLiteral("N239 1 1 \"%1\"").arg(other);
        QVERIFY2(WaitForCommand(QRegularExpression("^" + QRegularExpression::escape(last)), &seen),
                 qPrintable(seen.join(" | ")));
        QTRY_VERIFY_WITH_TIMEOUT(Updating().isEmpty(), kWaitMs);
        seen += simulator_->TakeCommands();
        QVERIFY2(seen.filter(QRegularExpression("^N239 0")).isEmpty(),
                 qPrintable(seen.join(" | ")));
        QCOMPARE(simulator_->Get("active_group_set").toInt(), 1);
        QCOMPARE(simulator_->Get("group_set_descriptions", 1).toString(), other);
        QCOMPARE(box->currentIndex(), 1);
    }

    void changesChannelFromSidePanel() {
        // Port 1 carries a Tait radio; its list starts with channels it may use.
        Form().SetSelectedPort(1);
        DestinationsSidePanel& panel = Form().SidePanel();
        const auto& list = panel.Logic().List(0);
        QVERIFY(list.size() > 2);
        const int current = simulator_->Request({{"cmd", "get"}, {"name", "resource_manager"}})
                                .value("value")
                                .toObject()
                                .value("sel")
                                .toArray()[0]
                                .toInt();
        int row = 0;
        while (row < static_cast<int>(list.size()) && list[row] == current) {
            ++row;
        }
        const int destination0 = list[row];
        simulator_->TakeCommands();
        emit panel.rowClicked(row, Qt::LeftButton);

        QStringList seen;
        const QString expected = QString::asprintf("^N224\\s+01 1 %03d\\s*$", destination0 + 1);
        QVERIFY2(WaitForCommand(QRegularExpression(expected), &seen), qPrintable(seen.join(" | ")));
        QTRY_COMPARE_WITH_TIMEOUT(
            simulator_->Request({{"cmd", "get"}, {"name", "resource_manager"}})
                .value("value")
                .toObject()
                .value("sel")
                .toArray()[0]
                .toInt(),
            destination0, kWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(Updating().isEmpty(), kWaitMs);
        // The tree names the port's new channel.
        const QString caption = simulator_->Get("radio_name", 0).toString() + " :" +
                                simulator_->Get("destination_container", destination0)
                                    .toObject()
                                    .value("de")
                                    .toString();
        QTRY_COMPARE_WITH_TIMEOUT(FindNode(NodeKind::Port, 0)->text(0), caption, kWaitMs);
    }

    // Push-to-talk is held by the Space bar when the connection goes; the reconnected console
    // must not key the radio again although the key was never seen released.
    // "DVR Control..." opens the DVR manager, which logs in to the gateway's FTP server with the
    // connection's address and device password and lists the tracks.
    void dvrControlShowsTheGatewaysTracks() {
        QAction* item = Form().findChild<QAction*>("DVRControl1");
        QVERIFY(item != nullptr);
        QVERIFY(item->isEnabled());
        item->trigger();
        auto* window = Form().findChild<QMainWindow*>("DVRForm");
        QVERIFY(window != nullptr);
        QVERIFY(window->isVisible());
        auto* tracks = window->findChild<QTreeWidget*>("lvTracks");
        QTRY_VERIFY_WITH_TIMEOUT(tracks->topLevelItemCount() == 3, kWaitMs);
        QCOMPARE(tracks->topLevelItem(2)->text(1), QString("track0007.wav"));
        QCOMPARE(window->findChild<QLabel*>("lblHeading")->text(),
                 QString("DVR Tracks (/dvr/selected)"));
        window->hide();
    }

    void reconnectsAfterTheGatewayDropsTheConnection() {
        Form().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&Form()));
        simulator_->TakeCommands();
        QTest::keyPress(&Form(), Qt::Key_Space);
        QStringList keyed;
        QVERIFY2(WaitForCommand(QRegularExpression("^N208 05 1 "), &keyed),
                 qPrintable(keyed.join(" | ")));
        // The console's connection is the gateway's only one.
        QCOMPARE(simulator_->Fault("drop").value("sessions").toArray().size(), 1);
        QStringList seen;
        QVERIFY2(WaitForSynchronisation(&seen, 60000), qPrintable(seen.join(" | ")));
        QTRY_COMPARE_WITH_TIMEOUT(Form().StatusPanelText(0), QString("Connected"), kWaitMs);
        QVERIFY(!Form().PushToTalk().Keyed());
        QVERIFY(!Form().findChild<QTimer*>("PTTRepeat")->isActive());
        const auto report = seen.indexOf(QRegularExpression("N215\\s*"));
        QVERIFY2(seen.mid(report).filter(QRegularExpression("^N208 \\d+ 1")).isEmpty(),
                 qPrintable(seen.join(" | ")));
        QTest::keyRelease(&Form(), Qt::Key_Space);
        // The mirror was filled again: the tree shows the active group set's arrangement.
        QTRY_COMPARE_WITH_TIMEOUT(PortsUnderGroup(0), (QList<int>{1, 2, 3}), kWaitMs);
        const QJsonArray sessions =
            simulator_->Request({{"cmd", "sessions"}}).value("sessions").toArray();
        QCOMPARE(sessions.size(), 1);
        QVERIFY(sessions[0].toObject().value("remote_logging").toBool());
    }

    void resynchronisesAfterACorruptedCrc() {
        simulator_->TakeCommands();
        QCOMPARE(
            simulator_->Fault("corrupt_crc", {{"count", 1}}).value("sessions").toArray().size(), 1);
        // The next block (at the latest the heartbeat) carries the wrong CRC.
        QStringList seen;
        QVERIFY2(WaitForSynchronisation(&seen), qPrintable(seen.join(" | ")));
        // After the new full report the console works as before.
        simulator_->TakeCommands();
        emit Child<PatchButton>("GroupButton3")->dropped(NodeKind::Port, 3);
        seen.clear();
        QVERIFY2(WaitForCommand(QRegularExpression("^N017 0 0 0 03 04 $"), &seen),
                 qPrintable(seen.join(" | ")));
        QTRY_COMPARE_WITH_TIMEOUT(PortsUnderGroup(2), (QList<int>{4, 9, 10}), kWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(Updating().isEmpty(), kWaitMs);
    }

    // The installation's administrator protected "Change Group Set": the console asks, a wrong
    // password (then Cancel) changes nothing, the administrator password lets the choice through.
    void protectedGroupSetChoiceAsksForThePassword() {
        const int admin_actions = simulator_->Get("admin_actions").toInt();
        simulator_->Request({{"cmd", "set"},
                             {"name", "admin_actions"},
                             {"value", admin_actions | (1 << int(AccessAction::ChangeGroupSet))}});
        QTRY_COMPARE_WITH_TIMEOUT(console_->Access().LevelOf(AccessAction::ChangeGroupSet),
                                  AccessLevel::Admin, kWaitMs);
        auto* box = Child<QComboBox>("drpdwnGroupSets");
        const int current = box->currentIndex();
        const int other = current == 0 ? 1 : 0;

        // Answers the prompt with each text in turn; an empty text cancels it.
        QStringList answers{"not-the-admin-password", ""};
        QStringList labels;
        QTimer prompt_driver;
        QObject::connect(&prompt_driver, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal == nullptr || modal->objectName() != "PasswordRequiredForm" ||
                answers.isEmpty()) {
                return;
            }
            labels << modal->findChild<QLabel*>("AccessLevelLabel")->text();
            const QString answer = answers.takeFirst();
            if (answer.isEmpty()) {
                modal->findChild<QPushButton*>("bCancel")->click();
                return;
            }
            modal->findChild<QLineEdit*>("ePassword")->setText(answer);
            modal->findChild<QPushButton*>("bOK")->click();
        });
        prompt_driver.start(50);
        message_boxes_->Take();
        simulator_->TakeCommands();
        emit box->activated(other);
        QVERIFY(answers.isEmpty());
        QCOMPARE(labels, (QStringList{"Password Required: ADMIN", "Password Required: ADMIN"}));
        QCOMPARE(message_boxes_->Take(), QStringList{"Incorrect password. Please try again."});
        QCOMPARE(box->currentIndex(), current);
        const auto commands = ConsoleCommandsUpToNow(*simulator_, *console_);
        QVERIFY(commands);
        QCOMPARE(*commands, QStringList());
        QCOMPARE(simulator_->Get("active_group_set").toInt(), current);

        answers = QStringList{"admin"};  // the simulator's administrator password
        labels.clear();
        emit box->activated(other);
        QVERIFY(answers.isEmpty());
        QStringList seen;
        QVERIFY2(WaitForCommand(QRegularExpression(QString("^N239 0 %1\\s*$").arg(other)), &seen),
                 qPrintable(seen.join(" | ")));
        QTRY_COMPARE_WITH_TIMEOUT(simulator_->Get("active_group_set").toInt(), other, kWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(box->currentIndex(), other, kWaitMs);
        QVERIFY(message_boxes_->Take().isEmpty());
    }

    // The terminal is an administrator's: logged in for the session, it runs a command on the
    // gateway; Password Settings sends both masks on closing; the command editor's redraw sends
    // nothing; Logout forgets the login.
    void terminalAndPasswordWindowsAfterAnAdministratorLogin() {
        QVERIFY(!Child<QAction>("Logout1")->isVisible());
        ModalAnswer login("PasswordRequiredForm", [](QWidget& prompt) {
            prompt.findChild<QLineEdit*>("ePassword")->setText("admin");
            prompt.findChild<QCheckBox*>("cbRememberPassword")->setChecked(true);
            prompt.findChild<QPushButton*>("bOK")->click();
        });
        Child<QAction>("Terminal1")->trigger();
        QVERIFY(login.Answered());
        auto* terminal = Child<TCommunicationsForm>("CommunicationsForm");
        QVERIFY(terminal->isVisible());
        QVERIFY(Child<QAction>("Logout1")->isVisible());
        QVERIFY(console_->Access().AdminRemembered());

        terminal->Session().Enter(terminal->Session().Prompt() + "201");
        const auto output_shown = [terminal] {
            for (const auto& line : terminal->Session().Lines().Lines()) {
                if (line.text.rfind("IP address ", 0) == 0) {
                    return true;
                }
            }
            return false;
        };
        QTRY_VERIFY_WITH_TIMEOUT(output_shown(), kWaitMs);
        // Progress lines of the console's steps show only with Verbose ticked.
        const auto shows = [terminal](const std::string& text) {
            for (const auto& line : terminal->Session().Lines().Lines()) {
                if (line.text == text) {
                    return true;
                }
            }
            return false;
        };
        console_->LogVerbose("Closing serial port.");
        QVERIFY(!shows("Closing serial port."));
        terminal->findChild<QAction*>("mnuVerbose")->trigger();
        console_->LogVerbose("Closing serial port.");
        QVERIFY(shows("Closing serial port."));
        terminal->findChild<QAction*>("mnuVerbose")->trigger();
        terminal->close();

        simulator_->TakeCommands();
        ModalAnswer levels("AccessLevelSettingsForm", [](QWidget& window) {
            window.findChild<QPushButton*>("bDone")->click();
        });
        Child<QAction>("PasswordSettings1")->trigger();  // remembered: no prompt
        QVERIFY(levels.Answered());
        QStringList seen;
        QVERIFY2(WaitForCommand(QRegularExpression("^N238 4 \\d+\\s*$"), &seen),
                 qPrintable(seen.join(" | ")));
        QCOMPARE(seen.filter(QRegularExpression("^N238 3 \\d+\\s*$")).size(), 1);

        simulator_->TakeCommands();
        ModalAnswer editor("CommandEditor", [](QWidget& window) {
            window.findChild<QPushButton*>("bDone")->click();
        });
        Child<QAction>("CommandSettings1")->trigger();
        QVERIFY(editor.Answered());
        const auto commands = ConsoleCommandsUpToNow(*simulator_, *console_);
        QVERIFY(commands);
        QCOMPARE(*commands, QStringList());

        Child<QAction>("Logout1")->trigger();
        QVERIFY(!Child<QAction>("Logout1")->isVisible());
        QVERIFY(!console_->Access().LoginRemembered());
    }
};

// A console whose saved password the gateway refuses says so and sends no command.
class ConsoleLoginRefusedTest final : public QObject {
    Q_OBJECT

private slots:
    void refusedPasswordIsReported() {
        GatewaySimulator simulator(kDevicePassword);
        QVERIFY2(simulator.Start(), simulator.Error().c_str());
        QTemporaryDir directory;
        const QString settings = directory.filePath("ZoraTovixSettings.ini");
        QVERIFY(WriteSimulatorSettings(settings, "not-the-password"));
        MessageBoxWatch boxes;
        {
            ConsoleApplication console(SimulatorConsoleOptions(settings, simulator));
            console.Show();
            QTRY_VERIFY_WITH_TIMEOUT(boxes.Texts().contains("Incorrect Login (check password)"),
                                     kWaitMs);
            QVERIFY(simulator.TakeCommands().isEmpty());
            console.MainWindow().close();
        }
        QCOMPARE(boxes.Texts(), QStringList{"Incorrect Login (check password)"});
    }
};

ZT_QTEST(ConsoleEndToEndTest);
ZT_QTEST(ConsoleLoginRefusedTest);

#include "ConsoleEndToEndTest.moc"
