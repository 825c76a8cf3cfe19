// Access control at the edges of a session, the whole console against the gateway simulator:
// nothing protected opens before the gateway's first full report is in, the prompt comes after
// it, and the terminal follows the login that opened it.
#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "source/access/AccessControl.h"
#include "source/access/ProtectedWindows.h"
#include "source/app/ConsoleApplication.h"
#include "source/link/ConnectionManager.h"
#include "source/link/ui/ConnectionStatusForm.h"
#include "source/maintenance/ui/CommunicationsForm.h"
#include "source/maintenance/ui/TerminalEdit.h"
#include "source/ui/main/Main.h"
#include "tests/support/ConsoleOnSimulator.h"
#include "tests/support/GatewaySimulator.h"
#include "tests/support/LegacyImage.h"
#include "tests/support/QtTestMain.h"

namespace {

constexpr int kWaitMs = 30000;
const char* const kDevicePassword = "acc-Pw#26";
// The simulator's seed asks USER for "Reset ZORA"; the terminal is added.
constexpr int kUserActions = (1 << 4) | (1 << 14);

QString Text(std::string_view text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

bool Shows(TCommunicationsForm& terminal, std::string_view text) {
    for (const auto& line : terminal.Session().Lines().Lines()) {
        if (line.text == text) {
            return true;
        }
    }
    return false;
}

}  // namespace

class AccessEndToEndTest final : public QObject {
    Q_OBJECT

private:
    QTemporaryDir directory_;
    std::unique_ptr<GatewaySimulator> simulator_;
    std::unique_ptr<ConsoleApplication> console_;
    std::unique_ptr<MessageBoxWatch> message_boxes_;

    TForm1& Form() { return console_->MainWindow(); }
    QAction* Action(const char* name) { return Form().findChild<QAction*>(name); }
    TCommunicationsForm& Terminal() {
        return *Form().findChild<TCommunicationsForm*>("CommunicationsForm");
    }
    QJsonArray HeldReports() {
        return simulator_->Request({{"cmd", "hold_report"}}).value("held").toArray();
    }
    bool Connected() { return console_->Manager().State() == ConnectionState::Connected; }

    // The operator gives the user password at the next prompt, ticking "Stay logged in".
    std::unique_ptr<ModalAnswer> UserLogsIn(QString* label) {
        return std::make_unique<ModalAnswer>("PasswordRequiredForm", [label](QWidget& prompt) {
            *label = prompt.findChild<QLabel*>("AccessLevelLabel")->text();
            prompt.findChild<QLineEdit*>("ePassword")->setText("user");
            prompt.findChild<QCheckBox*>("cbRememberPassword")->setChecked(true);
            prompt.findChild<QPushButton*>("bOK")->click();
        });
    }

private slots:
    void initTestCase() {
        QVERIFY(directory_.isValid());
        simulator_ = std::make_unique<GatewaySimulator>(kDevicePassword);
        QVERIFY2(simulator_->Start(), simulator_->Error().c_str());
        QVERIFY(
            simulator_->Request({{"cmd", "set"}, {"name", "user_actions"}, {"value", kUserActions}})
                .value("ok")
                .toBool());
        QVERIFY(simulator_->Request({{"cmd", "hold_report"}, {"on", true}}).value("ok").toBool());

        const QString settings = directory_.filePath("ZoraTovixSettings.ini");
        QVERIFY(WriteSimulatorSettings(settings, kDevicePassword));
        message_boxes_ = std::make_unique<MessageBoxWatch>();
        console_ =
            std::make_unique<ConsoleApplication>(SimulatorConsoleOptions(settings, *simulator_));
        console_->Show();
    }

    void cleanupTestCase() {
        if (console_) {
            Form().close();
            console_.reset();
        }
        if (simulator_) {
            simulator_->Stop();
        }
    }

    void cleanup() {
        const QStringList boxes = message_boxes_->Take();
        QVERIFY2(boxes.isEmpty(), qPrintable(boxes.join(" | ")));
    }

    // The gateway holds its report back: the masks in the mirror are not its own yet.
    void terminalCannotBeOpenedBeforeSynchronisation() {
        QTRY_VERIFY_WITH_TIMEOUT(!HeldReports().isEmpty(), kWaitMs);
        QVERIFY(!Connected());

        Action("Terminal1")->trigger();

        QVERIFY(!Terminal().isVisible());
        QCOMPARE(message_boxes_->Take(), QStringList{Text(kAccessSettingsUnknownMessage)});
        QVERIFY(!console_->Access().LoginRemembered());
    }

    void afterTheReportTheUserPasswordOpensTheTerminal() {
        QVERIFY(!simulator_->Request({{"cmd", "hold_report"}, {"on", false}})
                     .value("held")
                     .toArray()
                     .isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(Connected(), kWaitMs);

        QString label;
        const auto login = UserLogsIn(&label);
        Action("Terminal1")->trigger();

        QVERIFY(login->Answered());
        QCOMPARE(label, QString("Password Required: USER"));
        QVERIFY(Terminal().isVisible());
        QVERIFY(!Terminal().Session().Locked());
        QVERIFY(console_->Access().UserRemembered());
    }

    // Logout takes the terminal's grant: typed commands reach nothing until the password is given
    // again.
    void logoutLocksTheTerminal() {
        simulator_->TakeCommands();
        Action("Logout1")->trigger();

        QVERIFY(Terminal().isVisible());
        QVERIFY(Terminal().Session().Locked());
        QVERIFY(Terminal().Memo()->isReadOnly());
        QVERIFY(Shows(Terminal(), kLoggedOutLockMessage));
        Terminal().Session().Enter("ZORA>201");
        const auto sent = ConsoleCommandsUpToNow(*simulator_, *console_);
        QVERIFY(sent);
        QCOMPARE(*sent, QStringList());

        QString label;
        const auto login = UserLogsIn(&label);
        Action("Terminal1")->trigger();
        QVERIFY(login->Answered());
        QVERIFY(!Terminal().Session().Locked());
        QVERIFY(!Terminal().Memo()->isReadOnly());
    }

    // A short drop to the same gateway locks the terminal until the new report is in and keeps
    // the remembered login.
    void aDroppedLinkLocksUntilTheNewReport() {
        QVERIFY(simulator_->Request({{"cmd", "hold_report"}, {"on", true}}).value("ok").toBool());
        QVERIFY(simulator_->Fault("drop").value("ok").toBool());
        QTRY_VERIFY_WITH_TIMEOUT(Terminal().Session().Locked(), kWaitMs);
        QVERIFY(Shows(Terminal(), kLinkLostLockMessage));
        QTRY_VERIFY_WITH_TIMEOUT(!HeldReports().isEmpty(), kWaitMs);
        QVERIFY(Terminal().Session().Locked());

        simulator_->Request({{"cmd", "hold_report"}, {"on", false}});
        QTRY_VERIFY_WITH_TIMEOUT(Connected(), kWaitMs);
        QVERIFY(!Terminal().Session().Locked());
        QVERIFY(console_->Access().UserRemembered());
    }

    // A modal window opened through its action (the macro editor) takes no input while the link
    // is down, says why, still closes with Done, and takes input again after the new report.
    void aModalWindowLocksWhileTheLinkIsDown() {
        QTRY_VERIFY_WITH_TIMEOUT(Connected(), kWaitMs);
        bool locked_while_down = false;
        bool unlocked_after = false;
        ModalAnswer operator_waits("MacroEditor", [&](QWidget& editor) {
            auto* done = editor.findChild<QPushButton*>("bDone");
            auto* number = editor.findChild<QLineEdit*>("eMacroNum");
            QVERIFY(number->isEnabled());
            if (simulator_->Fault("drop").value("ok").toBool()) {
                // The outcome is read below; a wait that ran out shows there.
                static_cast<void>(QTest::qWaitFor([&] { return !number->isEnabled(); }, kWaitMs));
                auto* banner = editor.findChild<QLabel*>("lockBanner");
                locked_while_down = !number->isEnabled() && done->isEnabled() &&
                                    banner != nullptr && banner->isVisible() &&
                                    banner->text() == Text(kLinkLostLockMessage);
                static_cast<void>(
                    QTest::qWaitFor([&] { return Connected() && number->isEnabled(); }, 60000));
                unlocked_after = number->isEnabled() && banner != nullptr && !banner->isVisible();
            }
            done->click();
        });
        Action("MacroEditor1")->trigger();
        QVERIFY(operator_waits.Answered());
        QVERIFY(locked_while_down);
        QVERIFY(unlocked_after);
    }

    // While a firmware update runs, Communications Settings and the status window's Reconnect ask
    // before they would interrupt it; declining leaves the update running to its end.
    void interruptingAFirmwareUpdateAsksFirst() {
        QTRY_VERIFY_WITH_TIMEOUT(Connected(), kWaitMs);
        const QString image_path = directory_.filePath("zora-firmware.bin");
        QFile image(image_path);
        QVERIFY(image.open(QIODevice::WriteOnly));
        const QByteArray bytes =
            QByteArray::fromStdString(LegacyImage(std::string(600 * 1024, 'x'), "ZORA V3.19"));
        QVERIFY(!bytes.isEmpty());
        QVERIFY(image.write(bytes) == bytes.size());
        image.close();
        ModalAnswer chooses_image("OpenDialog1", [&image_path](QWidget& dialog) {
            static_cast<QFileDialog&>(dialog).selectFile(image_path);
            static_cast<QDialog&>(dialog).accept();
        });

        ModalAnswer administrator("PasswordRequiredForm", [](QWidget& prompt) {
            prompt.findChild<QLineEdit*>("ePassword")->setText("admin");
            prompt.findChild<QPushButton*>("bOK")->click();
        });
        console_->UpdateFirmwareAction()();
        QVERIFY(administrator.Answered());
        QTRY_VERIFY_WITH_TIMEOUT(
            console_->Manager().State() == ConnectionState::ProgrammingFlashNetwork, 60000);
        message_boxes_->Take();

        // The watch answers the question with OK, which is not "Yes".
        const QString question =
            "A firmware update is in progress. Stopping it now can leave the gateway without "
            "working firmware.\nStop the firmware update?";
        ModalAnswer settings_opened(console_->ConnectionSettingsWindow().objectName(),
                                    [](QWidget& window) { window.close(); });
        Action("CommunicationsSettings1")->trigger();
        QCOMPARE(message_boxes_->Take(), QStringList{question});
        QVERIFY(!settings_opened.Answered());
        static_cast<QWidget&>(console_->StatusWindow())
            .findChild<QPushButton*>("RetryButton")
            ->click();
        QCOMPARE(message_boxes_->Take(), QStringList{question});
        QCOMPARE(console_->Manager().State(), ConnectionState::ProgrammingFlashNetwork);

        QTRY_VERIFY_WITH_TIMEOUT(Connected(), 120000);
        QVERIFY(chooses_image.Answered());
        QVERIFY(simulator_->Get("BuildDateTimeCurrent").toString().startsWith("V3.19"));
        message_boxes_->Take();
    }
};

ZT_QTEST(AccessEndToEndTest);

#include "AccessEndToEndTest.moc"
