// The console application object offscreen, its saved connection pointing at a closed loopback
// port: windows built once, the status window driven by the connection manager and opened from
// the menu, keep-alive values from the settings file, geometry kept, internal errors reported.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <functional>
#include <map>
#include <memory>
#include <regex>

#include "source/app/ConsoleApplication.h"
#include "source/app/InternalErrorReporter.h"
#include "source/link/ConnectionManager.h"
#include "source/link/ui/ConnectionStatusForm.h"
#include "source/portconfig/ui/AdvancedRadioProps.h"
#include "source/settings/SecretStore.h"
#include "source/settings/SettingsFile.h"
#include "source/ui/main/Main.h"
#include "tests/support/LinkFakes.h"
#include "tests/support/QtTestMain.h"
#include "tests/support/ScriptedTelnetGateway.h"
#include "zir_345/internal_error.h"

namespace {

// Keeps secrets in a map for the test's lifetime. Read answers NotFound for an unknown key, and
// Remove reports Ok even when the key was absent.
class MemorySecretStore final : public SecretStore {
public:
    SecretReadResult Read(const std::string& key) override {
        auto found = secrets.find(key);
        return found == secrets.end() ? SecretReadResult{SecretStatus::NotFound, {}}
                                      : SecretReadResult{SecretStatus::Ok, found->second};
    }
    SecretStatus Write(const std::string& key, const std::string& secret) override {
        secrets[key] = secret;
        return SecretStatus::Ok;
    }
    SecretStatus Remove(const std::string& key) override {
        secrets.erase(key);
        return SecretStatus::Ok;
    }
    std::map<std::string, std::string> secrets;
};

// Selected connection: telnet to 127.0.0.1. The long response time keeps the connection
// manager's timer from firing while a test runs.
const char* const kLoopbackConnection =
    "[SavedConnectionsSection]\n"
    "ItemIndex=0\n"
    "Description0=Loopback\n"
    "DeviceLayer0=dlWinsock\n"
    "IP0=127.0.0.1\n"
    "ComPort0=1\n"
    "BaudRate0=8\n"
    "Pwd0=\n"
    "PwdEn0=0\n"
    "[GeneralSection]\n"
    "CheckForUpdatesOnStartUp=0\n";
const char* const kSlowResponse = "MaxConnectionResponseTime=3600\n";

// A secret store whose answer comes while the console is closed: a close processed during the
// store's wait at start-up.
class ClosingSecretStore final : public SecretStore {
public:
    // Runs the hook first, so the close happens inside the read. It then always reports Failed, so
    // start-up gets no secret.
    SecretReadResult Read(const std::string&) override {
        if (on_read) {
            on_read();
        }
        return {SecretStatus::Failed, {}};
    }
    SecretStatus Write(const std::string&, const std::string&) override { return SecretStatus::Ok; }
    SecretStatus Remove(const std::string&) override { return SecretStatus::Ok; }
    std::function<void()> on_read;
};

// An empty array when the file cannot be opened, so a missing file compares like an empty one.
QByteArray FileText(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Binding to port 0 lets the system choose a free loopback port. The server is destroyed on
// return, so nothing listens there afterwards. It returns 0 if binding fails, and init rejects
// that.
int ClosedLoopbackPort() {
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost, 0)) {
        return 0;
    }
    return server.serverPort();
}

// Logs in, starts the client and answers the synchronisation request with a full report.
ScriptedTelnetGateway::Script AppScript() {
    ScriptedTelnetGateway::Script script;
    // The report the gateway sends is one variable wrapped by RemoteLoggingBlock, which also fills
    // the checksum passed in.
    script.report = [](crc_t& crc) {
        return RemoteLoggingBlock("<port_active=0x0005>\n", true, &crc);
    };
    return script;
}

// Counts top-level widgets with the given object name. Each comparison adds 1 or 0.
int CountWindows(const QString& object_name) {
    int count = 0;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        count += widget->objectName() == object_name;
    }
    return count;
}

// The bar's range each time it is shown.
class ShowWatcher final : public QObject {
public:
    QList<int> maxima;
    // Returns false so the show event still reaches the bar. Only the maximum at each show is
    // recorded.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            maxima.append(static_cast<QProgressBar*>(watched)->maximum());
        }
        return false;
    }
};

// Reads the log text from the window's memo and drops blank lines, so a trailing newline adds no
// empty row.
QStringList LogRows(TConnectionStatusForm& window) {
    return window.findChild<QPlainTextEdit*>("ConnectionStatusMemo")
        ->toPlainText()
        .split('\n', Qt::SkipEmptyParts);
}

// The text of the first checked radio button, or an empty string when none is checked.
QString CheckedState(TConnectionStatusForm& window) {
    for (QRadioButton* item : window.findChildren<QRadioButton*>()) {
        if (item->isChecked()) {
            return item->text();
        }
    }
    return {};
}

}  // namespace

class ConsoleApplicationTest : public QObject {
    Q_OBJECT

private:
    // Writes the settings file and starts the console as at start-up (main window shown).
    void Start(const QByteArray& extra_settings, const QByteArray& general = kSlowResponse,
               int port = 0, bool settings_option = true, SecretStore* secrets = nullptr) {
        // Creates the parent folder first, since the per-user configuration test points the path
        // into folders that do not exist yet.
        QDir().mkpath(QFileInfo(settings_path_).path());
        QFile file(settings_path_);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The connection text ends with the general section header. The general argument therefore
        // lands in that section, and extra_settings has to open its own section.
        file.write(kLoopbackConnection);
        file.write(general);
        file.write(extra_settings);
        file.close();
        CommandLineOptions options;
        // Without the option the console finds its settings file by itself. The per-user test uses
        // this to check where that file is.
        if (settings_option) {
            options.settings_path = settings_path_.toStdString();
        }
        // Port 0 means the closed loopback port chosen in init.
        options.telnet_port = port != 0 ? port : port_;
        console_ =
            std::make_unique<ConsoleApplication>(options, secrets != nullptr ? secrets : &secrets_);
        ShowMainWindow();
    }

    // As at start-up; connecting starts once the main window is on screen.
    void ShowMainWindow() {
        console_->Show();
        // Polls until the main window has run its start-up steps. Connecting begins only after
        // those steps, so checks on the connection need this wait.
        QTRY_VERIFY(console_->MainWindow().StartStepsRun());
    }

    QAction* MenuItem(const char* name) { return console_->MainWindow().findChild<QAction*>(name); }

    std::unique_ptr<QTemporaryDir> folder_;
    QString settings_path_;
    int port_ = 0;
    MemorySecretStore secrets_;
    std::unique_ptr<ConsoleApplication> console_;
    QByteArray home_;

private slots:
    // Every test gets a new temporary folder and a new closed port, so no settings file carries
    // over.
    void init() {
        folder_ = std::make_unique<QTemporaryDir>();
        QVERIFY(folder_->isValid());
        settings_path_ = folder_->filePath("ZoraTovixSettings.ini");
        port_ = ClosedLoopbackPort();
        QVERIFY(port_ > 0);
    }

    // The console is destroyed before its settings folder is removed. HOME is restored from the
    // value saved in initTestCase, and XDG_CONFIG_HOME is cleared in case a test set it.
    void cleanup() {
        console_.reset();
        folder_.reset();
        qunsetenv("XDG_CONFIG_HOME");
        qputenv("HOME", home_);
    }

    void initTestCase() { home_ = qgetenv("HOME"); }

    // The file the running console reads and writes, not only what the path helper says.
    void settingsFileInThePerUserConfigurationFolder_data() {
        QTest::addColumn<bool>("xdg_set");
        QTest::addColumn<QString>("below");
        // With XDG_CONFIG_HOME set, the file is expected below it. Otherwise it is expected below
        // HOME/.config.
        QTest::newRow("XDG_CONFIG_HOME") << true << "xdg/Arvola/Tovix/ZoraTovixSettings.ini";
        QTest::newRow("HOME/.config") << false << "home/.config/Arvola/Tovix/ZoraTovixSettings.ini";
    }
    void settingsFileInThePerUserConfigurationFolder() {
        QFETCH(bool, xdg_set);
        QFETCH(QString, below);
        // HOME always points into the temporary folder, so the real user folder is never touched,
        // even when XDG_CONFIG_HOME is set.
        qputenv("HOME", folder_->filePath("home").toLocal8Bit());
        if (xdg_set) {
            qputenv("XDG_CONFIG_HOME", folder_->filePath("xdg").toLocal8Bit());
        } else {
            qunsetenv("XDG_CONFIG_HOME");
        }
        settings_path_ = folder_->filePath(below);
        Start("[ConsoleSection]\nConsolePortC=7\n", kSlowResponse, 0, false);
        QCOMPARE(console_->MainWindow().ConsolePort(), 7);  // read from there
        console_->MainWindow().close();
        QVERIFY(FileText(settings_path_).contains("[Form1Settings]"));  // and written there
        // Nothing is created in the per-user data folder under HOME.
        QVERIFY(!QFile::exists(folder_->filePath("home/.local/share/Arvola")));
    }

    // Said once, and the file is never written over.
    void unreadableSettingsFileIsReportedAndLeftAlone() {
        // The explicit length of 38 keeps the NUL byte and the text after it: 17 for the section
        // line, 15 for the port line, 1 for the NUL and 5 for "tail\n". The const char*
        // constructor would stop at the NUL.
        Start(QByteArray("[ConsoleSection]\nConsolePortC=7\n\0tail\n", 38));
        const QByteArray before = FileText(settings_path_);
        const auto boxes =
            console_->MainWindow().findChildren<QMessageBox*>("SettingsFileUnreadableBox");
        QCOMPARE(boxes.size(), 1);
        QVERIFY(boxes.first()->isVisible());
        QVERIFY(boxes.first()->text().contains(settings_path_));
        // The whole file is treated as unreadable, so the 7 written before the NUL is not used.
        QCOMPARE(console_->MainWindow().ConsolePort(), 5);  // defaults
        console_->MainWindow().close();
        QCOMPARE(FileText(settings_path_), before);
    }

    // A close while the secret store is still being asked at start-up.
    void closeDuringStartUpLeavesTheFileAlone() {
        ClosingSecretStore store;
        store.on_read = [this] { console_->MainWindow().close(); };
        // Unlike the usual connection text, this file enables the saved password and has no
        // general section. It is compared byte for byte, so any rewrite at start-up or at close
        // fails the test.
        const QByteArray remembered =
            "[SavedConnectionsSection]\nItemIndex=0\nDescription0=Loopback\nDeviceLayer0="
            "dlWinsock\n"
            "IP0=127.0.0.1\nComPort0=1\nBaudRate0=8\nPwd0=\nPwdEn0=1\n";
        settings_path_ = folder_->filePath("remembered.ini");
        QFile file(settings_path_);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(remembered);
        file.close();
        CommandLineOptions options;
        options.settings_path = settings_path_.toStdString();
        options.telnet_port = port_;
        console_ = std::make_unique<ConsoleApplication>(options, &store);
        // Show is called without waiting for the start steps. The store's read, and the close
        // inside it, happen during start-up.
        console_->Show();
        QCOMPARE(FileText(settings_path_), remembered);
        console_->MainWindow().close();
        QCOMPARE(FileText(settings_path_), remembered);
    }

    // No settings file at all: the main window with its not-connected look and the settings
    // window over it; no port is opened until the operator presses "Reconnect". The next start
    // connects to what was saved.
    void firstStartAsksForTheConnection() {
        // A real listener on a free port. Each waitForNewConnection shows whether the console has
        // opened a connection yet, and a timeout of 0 checks without waiting.
        QTcpServer gateway;
        QVERIFY(gateway.listen(QHostAddress::LocalHost, 0));
        CommandLineOptions options;
        options.settings_path = settings_path_.toStdString();
        options.telnet_port = gateway.serverPort();
        QVERIFY(!QFile::exists(settings_path_));
        console_ = std::make_unique<ConsoleApplication>(options, &secrets_);
        ShowMainWindow();

        TForm1& form = console_->MainWindow();
        QVERIFY(form.isVisible());
        QVERIFY(form.findChild<QLabel*>("NotConnectedLabel")->isVisible());
        QWidget& settings = console_->ConnectionSettingsWindow();
        QTRY_VERIFY(settings.isVisible());
        QCOMPARE(settings.windowTitle(), QString("Communications Settings"));
        QCOMPARE(settings.windowModality(), Qt::WindowModal);
        QCOMPARE(QApplication::activeModalWidget(), &settings);
        QCOMPARE(console_->Manager().State(), ConnectionState::NotConnected);
        QVERIFY(!console_->StatusWindow().isVisible());
        const QStringList rows = LogRows(console_->StatusWindow());
        QVERIFY(rows.filter("START_CONNECTING").isEmpty());
        QVERIFY(rows.filter("Opening Connection").isEmpty());
        QVERIFY(!gateway.waitForNewConnection(0));

        // The operator chooses telnet to the gateway and presses "Reconnect".
        auto* type = settings.findChild<QComboBox*>("ConnectionTypeCombo");
        // setCurrentIndex does not emit activated, which Qt sends only for user choices, so the
        // signal is emitted by hand as the settings window would see it.
        type->setCurrentIndex(0);
        emit type->activated(0);
        auto* address = settings.findChild<QLineEdit*>("ConnectionIPAddressEditor");
        // Selecting all first makes the typed address replace the field's contents.
        address->selectAll();
        QTest::keyClicks(address, "127.0.0.1");
        QTest::mouseClick(settings.findChild<QPushButton*>("DoneButton"), Qt::LeftButton);
        QVERIFY(!settings.isVisible());
        QCOMPARE(console_->Manager().State(), ConnectionState::WaitingForConnection);
        QVERIFY(gateway.waitForNewConnection(5000));
        // Deleting the accepted socket closes it. Closing and destroying the console then writes
        // the settings file checked next.
        delete gateway.nextPendingConnection();
        form.close();
        console_.reset();
        QVERIFY(QFile::exists(settings_path_));

        // The second start connects at once, as the saved connection says.
        console_ = std::make_unique<ConsoleApplication>(options, &secrets_);
        ShowMainWindow();
        QVERIFY(!console_->ConnectionSettingsWindow().isVisible());
        QCOMPARE(console_->Manager().State(), ConnectionState::WaitingForConnection);
        QVERIFY(gateway.waitForNewConnection(5000));
    }

    // A first start closed without choosing a connection leaves none saved: the next start asks
    // again instead of opening the default serial port nobody chose.
    void firstStartClosedWithoutChoosingAsksAgain() {
        QTcpServer gateway;
        QVERIFY(gateway.listen(QHostAddress::LocalHost, 0));
        CommandLineOptions options;
        options.settings_path = settings_path_.toStdString();
        options.telnet_port = gateway.serverPort();
        // Two starts. The second proves that closing the first without choosing saved no
        // connection, because the settings window is asked for again.
        for (int start = 0; start < 2; ++start) {
            console_ = std::make_unique<ConsoleApplication>(options, &secrets_);
            ShowMainWindow();
            QWidget& settings = console_->ConnectionSettingsWindow();
            QTRY_VERIFY(settings.isVisible());
            QCOMPARE(console_->Manager().State(), ConnectionState::NotConnected);
            settings.close();
            console_->MainWindow().close();
            console_.reset();
            QVERIFY(QFile::exists(settings_path_));  // the other settings are kept
        }
        QFile file(settings_path_);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // No saved connection entry, so no default serial port was written.
        QVERIFY(!file.readAll().contains("ComPort0"));
        QVERIFY(!gateway.waitForNewConnection(0));
    }

    // At every start the main window is on screen before a message box of the connection start.
    void mainWindowComesBeforeTheOpenFailureBox() {
        QFile file(settings_path_);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The saved connection is serial, on COM150.
        file.write(
            "[SavedConnectionsSection]\nItemIndex=0\nDescription0=Adapter\n"
            "DeviceLayer0=dlWin32\nIP0=0.0.0.0\nComPort0=150\nBaudRate0=8\nPwd0=\nPwdEn0=0\n"
            "[GeneralSection]\nCheckForUpdatesOnStartUp=0\n");
        file.close();
        CommandLineOptions options;
        options.settings_path = settings_path_.toStdString();
        console_ = std::make_unique<ConsoleApplication>(options, &secrets_);
        // An adapter numbered COM150 is not plugged in.
        QString box_text;
        bool main_window_on_screen = false;
        QTimer watch;
        // Polls every 10 ms for a modal message box. Only the first box is recorded, which is why
        // box_text is checked for empty. The timer records whether the main window was exposed on
        // screen at that moment, then closes the box so start-up can go on.
        connect(&watch, &QTimer::timeout, this, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box != nullptr && box_text.isEmpty()) {
                box_text = box->text();
                QWindow* main = console_->MainWindow().windowHandle();
                main_window_on_screen = main != nullptr && main->isExposed();
                box->close();
            }
        });
        watch.start(10);
        ShowMainWindow();
        QTRY_VERIFY(!box_text.isEmpty());
        QVERIFY(main_window_on_screen);
        QVERIFY2(box_text.startsWith("Unable to open COM150\n\nCOM150 is not present"),
                 qPrintable(box_text));
        QCOMPARE(console_->Manager().State(), ConnectionState::NotConnected);
        QVERIFY(LogRows(console_->StatusWindow()).contains("Unable to open COM150"));
    }

    void startupBuildsEachWindowOnce() {
        Start({});
        QCOMPARE(CountWindows("Form1"), 1);
        QCOMPARE(CountWindows("TConnectionStatusForm"), 1);
        QCOMPARE(CountWindows("ConnectionForm"), 1);
        // Triggering the menu item twice shows the existing status window instead of building new
        // windows.
        MenuItem("CommunicationsStatus1")->trigger();
        MenuItem("CommunicationsStatus1")->trigger();
        QCOMPARE(CountWindows("TConnectionStatusForm"), 1);
        QCOMPARE(CountWindows("ConnectionForm"), 1);
    }

    void statusWindowFollowsConnectionManager() {
        Start({});
        TConnectionStatusForm& status = console_->StatusWindow();
        // Opening the connection shows the window; the TCP connection is still pending.
        QVERIFY(status.isVisible());
        QCOMPARE(console_->Manager().State(), ConnectionState::WaitingForConnection);
        QCOMPARE(CheckedState(status), QString("Waiting for Connection"));
        QCOMPARE(status.findChild<QLabel*>("LMDLEDLabel1")->text(), QString("Telnet"));
        QCOMPARE(status.findChild<QLabel*>("LMDLEDLabel2")->text(), QString("127.0.0.1"));
        const QStringList rows = LogRows(status);
        QVERIFY(!rows.isEmpty());
        QVERIFY(rows.first().startsWith("Not Connected"));
        QVERIFY(rows.first().contains("START_CONNECTING"));
        // Exactly one row records the switch to the waiting state. The regular expression allows
        // the leading and inner spaces the row carries.
        QVERIFY(rows.filter(QRegularExpression("^ +Switching to state: +Waiting for Connection$"))
                    .size() == 1);
        QVERIFY(rows.last().startsWith("Waiting for Connection"));
        QVERIFY(rows.last().endsWith("ENTERING_STATE"));
    }

    void statusWindowOpensFromTheMenu() {
        Start({});
        TConnectionStatusForm& status = console_->StatusWindow();
        QAction* item = MenuItem("CommunicationsStatus1");
        QVERIFY(item != nullptr);
        QVERIFY(item->isEnabled());
        // Hidden by hand first, so visibility afterwards can only come from the menu item.
        status.hide();
        item->trigger();
        QVERIFY(status.isVisible());
    }

    void reconnectButton_data() {
        QTest::addColumn<bool>("stop_scrolling");
        QTest::newRow("rows recorded") << false;
        QTest::newRow("stop scrolling: no rows") << true;
    }
    void reconnectButton() {
        QFETCH(bool, stop_scrolling);
        Start({});
        TConnectionStatusForm& status = console_->StatusWindow();
        // With stop scrolling checked, the retry appends no rows. The log stays exactly as it was.
        status.findChild<QCheckBox*>("StopScrollingCheckBox")->setChecked(stop_scrolling);
        const QStringList before = LogRows(status);
        QTest::mouseClick(status.findChild<QPushButton*>("RetryButton"), Qt::LeftButton);
        QCOMPARE(console_->Manager().State(), ConnectionState::WaitingForConnection);
        const QStringList after = LogRows(status);
        if (stop_scrolling) {
            QCOMPARE(after, before);
        } else {
            QVERIFY(after.size() > before.size());
            // The first row after the old ones belongs to the retry. It shows the new state and
            // the START_CONNECTING event.
            QVERIFY(after[before.size()].startsWith("Waiting for Connection"));
            QVERIFY(after[before.size()].contains("START_CONNECTING"));
        }
    }

    void statusWindowAfterConnecting_data() {
        QTest::addColumn<bool>("stay_open");
        QTest::newRow("hidden once connected") << false;
        QTest::newRow("stay open after connecting") << true;
    }
    void statusWindowAfterConnecting() {
        QFETCH(bool, stay_open);
        ScriptedTelnetGateway gateway(AppScript());
        const int port = gateway.Listen();
        QVERIFY(port > 0);
        Start({}, kSlowResponse, port);
        TConnectionStatusForm& status = console_->StatusWindow();
        // Set before the connection completes, since the state is read when it reaches Connected.
        status.findChild<QCheckBox*>("StayOpenAfterConnectingCheckBox")->setChecked(stay_open);
        QVERIFY(status.isVisible());
        // Up to 20 seconds for the scripted gateway's login, client start and full report.
        QTRY_COMPARE_WITH_TIMEOUT(console_->Manager().State(), ConnectionState::Connected, 20000);
        QCOMPARE(CheckedState(status), QString("Connected"));
        QCOMPARE(status.isVisible(), stay_open);
        QCOMPARE(console_->MainWindow().StatusPanelText(2),
                 QString("Remote Connection: Telnet 1 (127.0.0.1)"));
        console_->MainWindow().close();
    }

    // The full report's progress shows in the status bar while synchronising, measured against
    // the gateway's last report when its size is known, and is gone once connected; the size
    // of the report just received is kept for the next time.
    void synchronisationProgress_data() {
        QTest::addColumn<int>("previous");
        QTest::newRow("first report of this gateway") << 0;
        QTest::newRow("size of the last report known") << 40000;
    }
    void synchronisationProgress() {
        QFETCH(int, previous);
        std::string variables;
        // 1000 copies of a 21-byte variable make a report of about 21000 bytes before the block
        // wrapping.
        for (int i = 0; i < 1000; ++i) {
            variables += "<port_active=0x0005>\n";
        }
        ScriptedTelnetGateway::Script script;
        std::size_t report_size = 0;
        // Records the size of the report actually sent, so the saved value can be compared with it
        // later.
        script.report = [&](crc_t& crc) {
            const std::string report = RemoteLoggingBlock(variables, true, &crc);
            report_size = report.size();
            return report;
        };
        ScriptedTelnetGateway gateway(script);
        const int port = gateway.Listen();
        QVERIFY(port > 0);
        // The size is keyed by connection type and address. With a known size of 40000 the
        // expected bar maximum is 40000 / 1024 + 1 = 40. With no size it is 0, a range that
        // QProgressBar shows as a busy bar.
        const QByteArray sizes =
            previous > 0 ? "[FullReportSizes]\ntcp:127.0.0.1=" + QByteArray::number(previous) + "\n"
                         : QByteArray();
        Start(sizes, kSlowResponse, port);
        auto* bar = console_->MainWindow().findChild<QProgressBar*>("SyncProgress");
        QVERIFY(bar != nullptr);
        // Installed before synchronising starts, so the first show's maximum is caught.
        ShowWatcher watcher;
        bar->installEventFilter(&watcher);
        QTRY_COMPARE_WITH_TIMEOUT(console_->Manager().State(), ConnectionState::Connected, 20000);
        QVERIFY(bar->isHidden());
        QVERIFY(!watcher.maxima.isEmpty());
        QCOMPARE(watcher.maxima.first(), previous > 0 ? previous / 1024 + 1 : 0);
        console_->MainWindow().close();

        SettingsFile saved(settings_path_.toStdString());
        QVERIFY(saved.Open());
        const int remembered = saved.ReadInteger("FullReportSizes", "tcp:127.0.0.1", 0);
        // The saved size may differ from the bytes sent by at most 4096.
        QVERIFY2(std::abs(remembered - static_cast<int>(report_size)) <= 4096,
                 qPrintable(QString("%1 for %2").arg(remembered).arg(report_size)));
    }

    // Push-to-talk held when the connection goes: let go at once, and the new connection keys
    // nothing although the Space bar was never seen released.
    void pushToTalkReleasedWhenTheConnectionGoes() {
        ScriptedTelnetGateway gateway(AppScript());
        const int port = gateway.Listen();
        QVERIFY(port > 0);
        Start({}, kSlowResponse, port);
        QTRY_COMPARE_WITH_TIMEOUT(console_->Manager().State(), ConnectionState::Connected, 20000);
        TForm1& form = console_->MainWindow();
        auto* repeat = form.findChild<QTimer*>("PTTRepeat");
        // Holding Space keys push-to-talk and starts the repeat timer. No key release is ever
        // sent.
        QTest::keyPress(&form, Qt::Key_Space);
        QVERIFY(form.PushToTalk().Keyed());
        QVERIFY(repeat->isActive());

        // The retry drops the connection. The state is then below Connected, which relies on the
        // order of the ConnectionState values.
        QTest::mouseClick(console_->StatusWindow().findChild<QPushButton*>("RetryButton"),
                          Qt::LeftButton);
        QVERIFY(console_->Manager().State() < ConnectionState::Connected);
        QVERIFY(!form.PushToTalk().Keyed());
        QVERIFY(!repeat->isActive());
        QTRY_COMPARE_WITH_TIMEOUT(console_->Manager().State(), ConnectionState::Connected, 20000);
        // After reconnecting nothing is keyed, although Space was never seen released.
        QVERIFY(!form.PushToTalk().Keyed());
        QVERIFY(!repeat->isActive());
        form.close();
    }

    // The settings window is modal; opening it stops the connection manager.
    void settingsButtonOpensConnectionSettings() {
        Start({});
        TConnectionStatusForm& status = console_->StatusWindow();
        QString opened;
        // mouseClick is synchronous and the result is checked right after it. So this zero-delay
        // timer has to fire while the click is being handled, inside the modal window's own event
        // loop. It records that window and closes it so the click can return.
        QTimer::singleShot(0, this, [&opened] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                opened = modal->objectName();
                modal->close();
            }
        });
        QTest::mouseClick(status.findChild<QPushButton*>("SettingsButton"), Qt::LeftButton);
        QCOMPARE(opened, QString("ConnectionForm"));
        QCOMPARE(console_->Manager().State(), ConnectionState::NotConnected);
    }

    void keepAliveFromSettingsFile_data() {
        QTest::addColumn<QByteArray>("general");
        QTest::addColumn<int>("ping_time");
        QTest::addColumn<int>("without_prompt");
        QTest::addColumn<int>("without_crc");
        QTest::addColumn<int>("response_time");
        QTest::addColumn<int>("password_timeout");
        // The defaults row passes an empty general text in place of kSlowResponse, so the response
        // time is the default 2 and not 3600.
        QTest::newRow("defaults") << QByteArray() << 3 << 2 << 20 << 2 << 10;
        QTest::newRow("from the file")
            << QByteArray(
                   "NormalPingTime=7\nMaxPingsWithoutPrompt=4\nMaxPingsWithoutCRC=30\n"
                   "MaxConnectionResponseTime=3600\nPasswordTimeoutLength=12\n")
            << 7 << 4 << 30 << 3600 << 12;
        // Empty or partly numeric values such as "2a" fall back to the defaults instead of being
        // read in part.
        QTest::newRow("unreadable numbers")
            << QByteArray("NormalPingTime=x\nMaxPingsWithoutPrompt=\nMaxPingsWithoutCRC=2a\n") << 3
            << 2 << 20 << 2 << 10;
    }
    void keepAliveFromSettingsFile() {
        QFETCH(QByteArray, general);
        Start({}, general);
        const KeepAliveSettings& keep_alive = console_->Manager().KeepAlive();
        QTEST(keep_alive.NormalPingTime, "ping_time");
        QTEST(keep_alive.MaxPingsWithoutPrompt, "without_prompt");
        QTEST(keep_alive.MaxPingsWithoutCRC, "without_crc");
        QTEST(keep_alive.MaxConnectionResponseTime, "response_time");
        QTEST(keep_alive.PasswordTimeoutLength, "password_timeout");
    }

    // Opens at its minimum width whatever was saved; the width it had at exit is saved.
    void statusWindowGeometryKept() {
        // The saved width of 600 and height of 441 are not used. The window opens at its minimum
        // width.
        Start("[ConnectionStatusFormSettings]\nTop=40\nLeft=50\nWidth=600\nHeight=441\n");
        TConnectionStatusForm& status = console_->StatusWindow();
        QCOMPARE(status.width(), TConnectionStatusForm::kMinimumWidth);
        QTest::mouseClick(status.findChild<QPushButton*>("DetailsButton"), Qt::LeftButton);
        QCOMPARE(status.width(), TConnectionStatusForm::kDetailsWidth);
        console_->MainWindow().close();

        SettingsFile saved(settings_path_.toStdString());
        QVERIFY(saved.Open());
        // The width after Details is saved, and the height is always the fixed height. The
        // keep-alive value from the general section survives the rewrite.
        QCOMPARE(saved.ReadInteger("ConnectionStatusFormSettings", "Width", 0),
                 TConnectionStatusForm::kDetailsWidth);
        QCOMPARE(saved.ReadInteger("ConnectionStatusFormSettings", "Height", 0),
                 TConnectionStatusForm::kFixedHeight);
        QCOMPARE(saved.ReadInteger("GeneralSection", "MaxConnectionResponseTime", 0), 3600);
    }

    // The status window comes back where the operator left it; without a saved place it centres
    // itself on the main window.
    void statusWindowPositionKept() {
        Start("[ConnectionStatusFormSettings]\nTop=140\nLeft=150\nWidth=248\nHeight=458\n");
        TConnectionStatusForm& status = console_->StatusWindow();
        QVERIFY(status.isVisible());
        // Left gives x and Top gives y.
        QCOMPARE(status.pos(), QPoint(150, 140));
        status.move(170, 160);
        console_->MainWindow().close();
        SettingsFile saved(settings_path_.toStdString());
        QVERIFY(saved.Open());
        QCOMPARE(saved.ReadInteger("ConnectionStatusFormSettings", "Left", 0), 170);
        QCOMPARE(saved.ReadInteger("ConnectionStatusFormSettings", "Top", 0), 160);
    }

    // The advanced radio properties window opens where the operator left it; its place is saved.
    void advancedRadioPropertiesPlaceKept() {
        Start("[AdvancedRadioPropertiesFormSettings]\nTop=120\nLeft=130\nWidth=343\nHeight=325\n");
        TAdvancedRadioProps& window = console_->AdvancedRadioPropertiesWindow();
        QCOMPARE(window.pos(), QPoint(130, 120));
        window.move(180, 170);
        console_->MainWindow().close();
        SettingsFile saved(settings_path_.toStdString());
        QVERIFY(saved.Open());
        QCOMPARE(saved.ReadInteger("AdvancedRadioPropertiesFormSettings", "Left", 0), 180);
        QCOMPARE(saved.ReadInteger("AdvancedRadioPropertiesFormSettings", "Top", 0), 170);
    }

    void statusWindowWithoutSavedPlaceIsCentred() {
        Start({});
        TConnectionStatusForm& status = console_->StatusWindow();
        QVERIFY(status.isVisible());
        const QPoint offset =
            status.frameGeometry().center() - console_->MainWindow().frameGeometry().center();
        // Allows a 2-pixel difference, as halving odd sizes can round.
        QVERIFY2(offset.manhattanLength() <= 2,
                 qPrintable(QString("%1,%2").arg(offset.x()).arg(offset.y())));
    }

    // No maker address is built in; the one in the settings file is offered and kept.
    void webAddressesFromTheSettingsFile_data() {
        QTest::addColumn<QByteArray>("general");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("none set") << QByteArray() << false;
        QTest::newRow("tutorial set")
            << QByteArray("TutorialUrl=https://tutorial.example/zora\n") << true;
    }
    void webAddressesFromTheSettingsFile() {
        QFETCH(QByteArray, general);
        QFETCH(bool, enabled);
        // The general text follows kSlowResponse inside the general section.
        Start({}, QByteArray(kSlowResponse) + general);
        QCOMPARE(MenuItem("OnlineTutorial1")->isEnabled(), enabled);
        console_->MainWindow().close();
        SettingsFile saved(settings_path_.toStdString());
        QVERIFY(saved.Open());
        // value_or("missing") tells an absent key from an empty value. With no address given, the
        // key is written back empty. SupportMail is always written back empty.
        QCOMPARE(saved.Value("GeneralSection", "TutorialUrl").value_or("missing"),
                 enabled ? std::string("https://tutorial.example/zora") : std::string());
        QCOMPARE(saved.Value("GeneralSection", "SupportMail").value_or("missing"), std::string());
    }

    // Logged each time, shown once, and the console keeps running.
    void internalErrorsLoggedAndShownOnce() {
        Start({});
        const QRegularExpression logged("internal error: p_resource != NULL at .*:42");
        // Each report logs one critical message, so two matching messages are expected, one per
        // call.
        QTest::ignoreMessage(QtCriticalMsg, logged);
        QTest::ignoreMessage(QtCriticalMsg, logged);
        report_internal_error("p_resource != NULL", "resource_manager.cpp", 42);
        report_internal_error("p_resource != NULL", "resource_manager.cpp", 42);
        // Both reports are delivered through posted events, and still only one box appears.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents();
        const auto boxes = console_->MainWindow().findChildren<QMessageBox*>("InternalErrorBox");
        QCOMPARE(boxes.size(), 1);
        QVERIFY(boxes.first()->isVisible());
        QVERIFY(boxes.first()->text().contains("p_resource != NULL"));
        QVERIFY(console_->MainWindow().isVisible());
    }

    void internalErrorReporterShowsFirstReport_data() {
        QTest::addColumn<bool>("owner_first");
        QTest::newRow("window there") << true;
        QTest::newRow("reported before the window exists") << false;
    }
    void internalErrorReporterShowsFirstReport() {
        QFETCH(bool, owner_first);
        QWidget owner;
        InternalErrorReporter reporter;
        if (owner_first) {
            // In one row the owner is known before any report. In the other it arrives only after
            // both reports.
            reporter.SetOwner(&owner);
        }
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("internal error: first .*"));
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("internal error: second .*"));
        reporter.Report("first", "a.cpp", 1);
        reporter.Report("second", "b.cpp", 2);
        if (!owner_first) {
            reporter.SetOwner(&owner);
        }
        QCoreApplication::sendPostedEvents();
        const auto boxes = owner.findChildren<QMessageBox*>("InternalErrorBox");
        QCOMPARE(boxes.size(), 1);
        // The box shows the first report with its file and line. ReportCount still counts both
        // reports.
        QVERIFY(boxes.first()->text().contains("first\n(a.cpp:1)"));
        QCOMPARE(reporter.ReportCount(), 2);
    }

    // Backup, restore and About are offered; the update check starts only with an update folder.
    void maintenanceItemsAndUpdateCheck_data() {
        QTest::addColumn<QByteArray>("folder");
        QTest::addColumn<bool>("checks");
        // The update folder is a loopback address where nothing listens.
        QTest::newRow("folder set") << QByteArray("UpdateFolderUrl=http://127.0.0.1:1/\n") << true;
        QTest::newRow("no folder") << QByteArray() << false;
    }
    void maintenanceItemsAndUpdateCheck() {
        QFETCH(QByteArray, folder);
        QFETCH(bool, checks);
        Start("", QByteArray(kSlowResponse) + folder);
        for (const char* name : {"BackupSettings1", "RestoreSettings1", "About1"}) {
            QVERIFY2(MenuItem(name)->isEnabled(), name);
        }
        auto* timer = console_->MainWindow().findChild<QTimer*>("UpdateTimer");
        QVERIFY(timer != nullptr);
        QVERIFY(!timer->isActive());  // not ticked in this settings file
        // The check starts the update timer only when an update folder is set.
        console_->RunUpdateCheck();
        QCOMPARE(timer->isActive(), checks);
        // Stopped by hand so the timer does not keep polling the address after the test.
        timer->stop();  // nothing listens on that port
    }
};

ZT_QTEST(ConsoleApplicationTest);
#include "ConsoleApplicationTest.moc"
