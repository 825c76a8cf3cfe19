// The console started as a real process, offscreen, on a serial port that cannot be opened, so a
// message box is open when the termination request comes: it must save its settings and exit.
#include <signal.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "tests/support/QtTestMain.h"

namespace {

const char* const kUnopenableSerialConnection =
    "[SavedConnectionsSection]\n"
    "ItemIndex=0\n"
    "Description0=Bench\n"
    "DeviceLayer0=dlWin32\n"
    "IP0=0.0.0.0\n"
    "ComPort0=250\n"  // no such device
    "BaudRate0=3\n"
    "Pwd0=\n"
    "PwdEn0=0\n"
    "[GeneralSection]\n"
    "CheckForUpdatesOnStartUp=0\n";

}  // namespace

class TerminationTest : public QObject {
    Q_OBJECT

private slots:
    void terminationWithABoxOpenSavesAndExits_data() {
        QTest::addColumn<int>("signal_number");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
    }
    void terminationWithABoxOpenSavesAndExits() {
        QFETCH(int, signal_number);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString settings_path = folder.filePath("ZoraTovixSettings.ini");
        QFile settings(settings_path);
        QVERIFY(settings.open(QIODevice::WriteOnly));
        settings.write(kUnopenableSerialConnection);
        settings.close();

        QProcess console;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("QT_LOGGING_RULES", "zoratovix.app.shutdown.info=true");
        environment.insert("HOME", folder.path());
        environment.insert("XDG_CONFIG_HOME", folder.filePath("config"));
        environment.remove("DBUS_SESSION_BUS_ADDRESS");  // no keyring to wait for
        console.setProcessEnvironment(environment);
        console.setProcessChannelMode(QProcess::MergedChannels);
        console.start(ZT_CONSOLE_EXECUTABLE, {"--settings", settings_path});
        QVERIFY(console.waitForStarted());

        QByteArray output;
        while (!output.contains("modal box shown:")) {
            QVERIFY2(console.waitForReadyRead(30000), output.constData());
            output += console.readAll();
        }
        ::kill(static_cast<pid_t>(console.processId()), signal_number);
        // Without the fix the process waits for the box forever; the bound only ends the test.
        QVERIFY2(console.waitForFinished(10000), output.constData());
        output += console.readAll();
        QCOMPARE(console.exitStatus(), QProcess::NormalExit);
        QCOMPARE(console.exitCode(), 0);
        QVERIFY2(output.contains("ending the console"), output.constData());

        QVERIFY(settings.open(QIODevice::ReadOnly));
        const QByteArray saved = settings.readAll();
        QVERIFY2(saved.contains("[ConsoleSection]\nConsolePortC=5\n"), saved.constData());
        QVERIFY(saved.contains("ComPort0=250\n"));
        QVERIFY(saved.contains("BaudRate0=3\n"));
    }
};

ZT_QTEST(TerminationTest);
#include "TerminationTest.moc"
