// The port properties windows in the whole console against the gateway simulator: a radio name,
// a courtesy beep preset, a timer and a personality changed through the real windows reach the
// simulator, and what it reports comes back into the windows. The steps build on each other.
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <memory>

#include "source/app/CommandLine.h"
#include "source/app/ConsoleApplication.h"
#include "source/portconfig/ui/AdvancedRadioProps.h"
#include "source/portconfig/ui/RadioPersonalitiesForm.h"
#include "source/portconfig/ui/RadioPropsTab.h"
#include "source/ui/main/Main.h"
#include "source/ui/main/PatchButton.h"
#include "source/ui/main/ResourceTreeWidget.h"
#include "tests/support/ConsoleOnSimulator.h"
#include "tests/support/GatewaySimulator.h"
#include "tests/support/QtTestMain.h"

namespace {

// Each wait in this test gives up after this many milliseconds, whether it waits for a command to
// reach the simulator or for the status panel to clear.
constexpr int kWaitMs = 30000;
// The same text is given to the simulator and written into the settings file that the console is
// started from.
const char* const kDevicePassword = "pp-Pw#52";

}  // namespace

// Qt Test runs the private slots in declaration order against one console and one simulator built
// in initTestCase, so each step starts from what the earlier ones left. For example, the user
// personality saved in loadsAndSavesPersonalities is expected to carry the name "Harbor" that
// renamesTheRadio gave port 2.
class PortPropertiesEndToEndTest final : public QObject {
    Q_OBJECT

private:
    // Holds the settings file written in initTestCase for the whole run.
    QTemporaryDir directory_;
    std::unique_ptr<GatewaySimulator> simulator_;
    std::unique_ptr<ConsoleApplication> console_;
    // Gathers message box texts during a step; cleanup fails the step if any were gathered.
    MessageBoxWatch message_boxes_;

    TForm1& Form() { return console_->MainWindow(); }
    TAdvancedRadioProps& Window() { return console_->AdvancedRadioPropertiesWindow(); }

    // Searches all of owner's descendants by object name. A missing name ends the whole run
    // through qFatal rather than returning null for a later step to dereference.
    template <class T>
    T* Child(QWidget& owner, const char* name) {
        T* child = owner.findChild<T*>(name);
        if (child == nullptr) {
            qFatal("missing control %s", name);
        }
        return child;
    }
    template <class T>
    T* Control(const char* name) {
        return Child<T>(Window(), name);
    }

    // Status panel 3 carries text while the console is still waiting on gateway reports, so an
    // empty text is taken as settled.
    QString Updating() { return Form().StatusPanelText(3); }

    // The command reached the simulator and the console has its report back.
    bool Delivered(const QRegularExpression& pattern) {
        // Commands are kept across polls because TakeCommands drains the simulator's log, so a
        // match already taken in an earlier poll is not lost.
        QStringList seen;
        QDeadlineTimer deadline(kWaitMs);
        while (!deadline.hasExpired()) {
            seen += simulator_->TakeCommands();
            if (!seen.filter(pattern).isEmpty()) {
                // A matching command is not enough: the step also waits for the updating panel to
                // clear, so the report has come back. The result of that second wait is what
                // Delivered returns.
                return QTest::qWaitFor([this] { return Updating().isEmpty(); }, kWaitMs);
            }
            // Polls every 100 ms until the kWaitMs deadline runs out.
            QTest::qWait(100);
        }
        // On timeout, everything the simulator did receive is logged next to the expected pattern.
        qWarning() << "not sent:" << pattern.pattern() << "seen:" << seen;
        return false;
    }

    // The Tab value is used directly as the page index, so its values must follow the page order
    // of pcRadioProps.
    void ShowTab(TAdvancedRadioProps::Tab tab) {
        Control<QTabWidget>("pcRadioProps")->setCurrentIndex(tab);
    }

    // setCurrentIndex alone does not emit QComboBox::activated, which Qt raises only for user
    // choices, so the signal is emitted by hand to run the window's handler.
    void Choose(const char* combo_name, int line) {
        auto* combo = Control<QComboBox>(combo_name);
        combo->setCurrentIndex(line);
        emit combo->activated(line);
    }

private slots:
    // The simulator must be listening before the console options are built from it. Startup then
    // waits for "Connected" in panel 0 and for the first synchronisation to finish.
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
        QTRY_VERIFY_WITH_TIMEOUT(Form().StatusPanelText(0) == "Connected", kWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(Updating().isEmpty(), kWaitMs);
    }

    void cleanupTestCase() { CloseConsoleThenSimulator(console_, simulator_); }

    // Runs after every step; any message box caught during the step fails it, with all texts
    // joined by " | ".
    void cleanup() {
        const QStringList boxes = message_boxes_.Take();
        QVERIFY2(boxes.isEmpty(), qPrintable(boxes.join(" | ")));
    }

    // Right-clicking port 2's button opens the window on port 2; showing it sends nothing.
    void opensFromThePortButton() {
        // The port selector lists the installed ports (1-10) once the gateway reported them.
        QTRY_COMPARE_WITH_TIMEOUT(Control<QComboBox>("drpdwnPortBox")->count(), 10, kWaitMs);
        // Pending updates are let finish and the simulator's log is drained, so only what opening
        // the window sends is checked.
        QTRY_VERIFY_WITH_TIMEOUT(Updating().isEmpty(), kWaitMs);
        simulator_->TakeCommands();
        // A right-button release on the second port button opens the window. PortIndex is 0-based,
        // so port 2 reads as 1.
        emit Child<PatchButton>(Form(), "PortButton2")->released(Qt::RightButton, false);
        QVERIFY(Window().isVisible());
        QCOMPARE(Window().PortIndex(), 1);
        // The result must be present and an empty list, meaning that showing the window sent no
        // command.
        const auto sent = ConsoleCommandsUpToNow(*simulator_, *console_);
        QVERIFY(sent);
        QCOMPARE(*sent, QStringList());
    }

    void renamesTheRadio() {
        ShowTab(TAdvancedRadioProps::kRadioNameTab);
        auto* name = Control<QLineEdit>("eRadioName");
        // The simulator's radio_name index 1 is the same 0-based port the window shows.
        const QString before = simulator_->Get("radio_name", 1).toString();
        QCOMPARE(name->text(), before);
        // selectAll makes the typed text replace the old name; Return then commits it.
        name->selectAll();
        QTest::keyClicks(name, "Harbor");
        QTest::keyClick(name, Qt::Key_Return);
        // The command carries the port as "02" and the name in quotes.
        QVERIFY(Delivered(QRegularExpression("^N204 02 \"Harbor\"$")));
        QCOMPARE(simulator_->Get("radio_name", 1).toString(), QString("Harbor"));
        Control<QLineEdit>("eRadioName")->clearFocus();
        // Overwriting the edit means Refresh has to reload the name from the mirror for the check
        // below to pass.
        name->setText("stale");  // what a redraw must put right
        Window().Refresh();
        QTRY_COMPARE_WITH_TIMEOUT(name->text(), QString("Harbor"), kWaitMs);
    }

    void choosesACourtesyBeepPreset() {
        ShowTab(TAdvancedRadioProps::kCourtesyBeepTab);
        Choose("drpdwnPreset", 4);  // Comet
        QVERIFY(Delivered(QRegularExpression("^056 393 040 01000007500000$")));
        // After the preset, the simulator's macro_storage entry 93 holds three lines.
        const QJsonArray lines = simulator_->Get("macro_storage", 93).toArray();
        QCOMPARE(lines.size(), 3);
        // Index -1 leaves the combo empty, so Refresh has to find the preset again from the
        // mirror.
        Choose("drpdwnPreset", -1);  // nothing shown, so the redraw must find it again
        Window().Refresh();
        QCOMPARE(Control<QComboBox>("drpdwnPreset")->currentText(), QString("Comet"));
    }

    void setsATimer() {
        ShowTab(TAdvancedRadioProps::kTimersTab);
        auto* hang = Control<QLineEdit>("eHangTime");
        hang->selectAll();
        // No Return is pressed: the hang time goes out as typed. A typed 4.5 arrives as 450, so
        // the value travels in hundredths of a second.
        QTest::keyClicks(hang, "4.5");
        QVERIFY(Delivered(QRegularExpression("^N020 025 450$")));
        QCOMPARE(simulator_->Get("timers", 25).toObject().value("rst").toInt(), 450);
        // The up-down control is expected to follow the same 450 once the report is back.
        QTRY_COMPARE_WITH_TIMEOUT(Control<UpDownButtons>("UpDownHangTime")->Position(), 450,
                                  kWaitMs);
    }

    void loadsAndSavesPersonalities() {
        ShowTab(TAdvancedRadioProps::kPersonalitiesTab);
        Choose("drpdwnFactoryPersonality", 1);  // Repeater
        QVERIFY(Delivered(QRegularExpression("^N205 0 01 02$")));
        QCOMPARE(simulator_->Get("personality_index", 1).toObject().value("i").toInt(), 1);
        QCOMPARE(Control<QComboBox>("drpdwnFactoryPersonality")->currentText(),
                 QString("2. Repeater"));
        ShowTab(TAdvancedRadioProps::kRadioTypeTab);
        // Loading the repeater personality is expected to switch the radio type tab as well.
        QVERIFY(Control<QRadioButton>("rbTypeRepeater")->isChecked());

        ShowTab(TAdvancedRadioProps::kPersonalitiesTab);
        Control<QPushButton>("bSavePersonality")->click();
        TRadioPersonalitiesForm& save = Window().PersonalitiesWindow();
        QVERIFY(save.isVisible());
        // Row 6 is stored at user_personalities index 6 but shown as "7. Harbor" in the user
        // combo, which numbers from one.
        Child<QListWidget>(save, "lstbxUserPersonalities")->setCurrentRow(6);
        Child<QPushButton>(save, "bSave")->click();
        QVERIFY(Delivered(QRegularExpression("^N206 02 06$")));
        QCOMPARE(simulator_->Get("user_personalities", 6).toObject().value("name").toString(),
                 QString("Harbor"));
        QTRY_COMPARE_WITH_TIMEOUT(Control<QComboBox>("drpdwnUserPersonality")->currentText(),
                                  QString("7. Harbor"), kWaitMs);
        // Once a user personality is active, the factory combo shows only its placeholder text.
        QCOMPARE(Control<QComboBox>("drpdwnFactoryPersonality")->placeholderText(),
                 QString("User Personality Selected"));
    }
};

ZT_QTEST(PortPropertiesEndToEndTest);

#include "PortPropertiesEndToEndTest.moc"
