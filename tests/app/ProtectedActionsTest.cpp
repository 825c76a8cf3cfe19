// Every place the assembled console runs a protected action, driven through its real menu item or
// button: each asks access control for its own action (Command Settings for the administrator)
// and does nothing when refused. A recorder stands in front of the real access control and
// refuses every request, as an operator cancelling the prompt would.
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>
#include <vector>

#include "source/access/AccessControl.h"
#include "source/app/ConsoleApplication.h"
#include "source/link/ui/ConnectionStatusForm.h"
#include "source/maintenance/ui/SynchronizerForm.h"
#include "source/ui/main/Main.h"
#include "tests/support/QtTestMain.h"

namespace {

constexpr int kAdministrator = -1;  // AuthorizeAdministrator, whatever the masks

class RecordingAuthorizer final : public Authorizer {
public:
    explicit RecordingAuthorizer(Authorizer& access) : access_(access) {}

    bool Authorize(AccessAction action) override {
        asked.push_back(static_cast<int>(action));
        return forward && access_.Authorize(action);
    }
    bool AuthorizeAdministrator() override {
        asked.push_back(kAdministrator);
        return forward && access_.AuthorizeAdministrator();
    }

    std::vector<int> asked;
    bool forward = false;

private:
    Authorizer& access_;
};

using Drive = std::function<void(ConsoleApplication&)>;

Drive MenuItem(const char* name) {
    return [name](ConsoleApplication& console) {
        QAction* item = console.MainWindow().findChild<QAction*>(name);
        QVERIFY2(item != nullptr, name);
        QVERIFY2(item->isEnabled(), name);
        item->trigger();
    };
}

Drive Button(std::function<QWidget&(ConsoleApplication&)> window, const char* name) {
    return [window, name](ConsoleApplication& console) {
        auto* button = window(console).findChild<QPushButton*>(name);
        QVERIFY2(button != nullptr, name);
        QVERIFY2(button->isEnabled(), name);
        button->click();
    };
}

QWidget& MainWindowChild(ConsoleApplication& console, const char* name) {
    return *console.MainWindow().findChild<QWidget*>(name);
}

Drive RightClick(const char* name) {
    return [name](ConsoleApplication& console) {
        QWidget* button = console.MainWindow().findChild<QWidget*>(name);
        QVERIFY2(button != nullptr, name);
        QTest::mouseClick(button, Qt::RightButton);
    };
}

}  // namespace

Q_DECLARE_METATYPE(Drive)

class ProtectedActionsTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir folder_;
    std::unique_ptr<ConsoleApplication> console_;
    std::unique_ptr<RecordingAuthorizer> recorder_;

private slots:
    void initTestCase() {
        QVERIFY(folder_.isValid());
        CommandLineOptions options;
        options.settings_path = folder_.filePath("ZoraTovixSettings.ini").toStdString();
        // Never shown, so it never connects; the gateway's menus are switched on as when
        // connected.
        console_ = std::make_unique<ConsoleApplication>(options);
        console_->MainWindow().ShowConnectedView(true);
        recorder_ = std::make_unique<RecordingAuthorizer>(console_->Access());
        console_->RouteAuthorization(recorder_.get());
    }

    void cleanupTestCase() {
        console_->RouteAuthorization(nullptr);
        console_.reset();
    }

    // A row whose call site lost its check must not spill its window into the next rows.
    void cleanup() { console_->MainWindow().findChild<QWidget*>("CommunicationsForm")->hide(); }

    void eachCallSiteAsksItsAction_data() {
        QTest::addColumn<Drive>("drive");
        QTest::addColumn<int>("asked");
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
                auto& box = static_cast<QComboBox&>(MainWindowChild(console, "drpdwnGroupSets"));
                emit box.activated(2);
            },
            action(AccessAction::ChangeGroupSet));
        row(
            "group set name",
            [](ConsoleApplication& console) {
                auto& box = static_cast<QComboBox&>(MainWindowChild(console, "drpdwnGroupSets"));
                emit box.lineEdit()->textEdited("Renamed");
                emit box.lineEdit()->returnPressed();
            },
            action(AccessAction::EditGroupSetName));
        row("port button properties", RightClick("PortButton4"),
            action(AccessAction::EditPortGroupSettings));
        row("group button properties", RightClick("GroupButton2"),
            action(AccessAction::EditPortGroupSettings));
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

    void eachCallSiteAsksItsAction() {
        QFETCH(Drive, drive);
        QFETCH(int, asked);
        recorder_->asked.clear();

        drive(*console_);

        QCOMPARE(recorder_->asked, std::vector<int>{asked});
        QVERIFY(QApplication::activeModalWidget() == nullptr);
        QVERIFY(!console_->MainWindow().findChild<QWidget*>("CommunicationsForm")->isVisible());
    }
};

ZT_QTEST(ProtectedActionsTest);
#include "ProtectedActionsTest.moc"
