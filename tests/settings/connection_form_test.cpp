// The "Communications Settings" window on the offscreen platform.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "source/settings/ui/ConnectionForm.h"
#include "tests/support/QtTestMain.h"

namespace {

// Drives the Qt window for connection settings through its named child controls, checking the
// layout, what each saved entry shows, and what reaches the link console. RecordingConsole keeps
// link-control calls as text and approves every reconnect. The form gets its ports from a lambda
// set in init, so no real devices are read. Each test function gets a fresh form and console from
// init and cleanup, and emits combo signals or sends keys and clicks in place of the operator.
// Message boxes are answered by a zero-delay timer that runs inside the box's own event loop.
class RecordingConsole final : public ConnectionFormConsole {
public:
    void SetLinkComPort(int n) override { events << QStringLiteral("SetLinkComPort %1").arg(n); }
    void SetLinkBaudRate(int b) override { events << QStringLiteral("SetLinkBaudRate %1").arg(b); }
    void SetLinkTcpAddress(const std::string& a) override {
        events << QStringLiteral("SetLinkTcpAddress ") + QString::fromStdString(a);
    }
    void SetLinkPortKind(LinkPortKind kind) override {
        events << (kind == LinkPortKind::dlWinsock ? QStringLiteral("SetLinkPortKind Tcp")
                                             : QStringLiteral("SetLinkPortKind Serial"));
    }
    void CloseLink() override { events << QStringLiteral("CloseLink"); }
    void StartConnecting() override { events << QStringLiteral("StartConnecting"); }
    void StopConnecting() override { events << QStringLiteral("StopConnecting"); }
    bool AuthorizeReconnect() override { return true; }
    void SetVoipConnected(bool) override {}
    void SetVoipEnabled(bool) override {}
    void LogVerbose(const std::string&) override {}

    QStringList events;
};

// The COM port is "1" and the baud-rate item "8", which the window shows as 115200.
SavedConnection Entry(const char* name, const char* layer, const char* ip, const char* pwd) {
    return {name, layer, ip, "1", "8", pwd, "1"};
}

// Collects the combo's item texts in order, so a whole list can be compared in one QCOMPARE.
QStringList Items(const QComboBox* combo) {
    QStringList items;
    for (int i = 0; i < combo->count(); ++i) {
        items << combo->itemText(i);
    }
    return items;
}

}  // namespace

class ConnectionFormTest : public QObject {
    Q_OBJECT

private:
    // Looks a control up by its object name. A missing name aborts the run with qFatal, so a
    // renamed control fails loudly instead of leaving a null pointer.
    template <typename T>
    T* Control(const char* name) {
        auto* control = form_->findChild<T*>(QString::fromLatin1(name));
        if (control == nullptr) {
            qFatal("missing control %s", name);
        }
        return control;
    }

    RecordingConsole* console_ = nullptr;
    TConnectionForm* form_ = nullptr;

private slots:
    // Qt Test calls this before every test function, so each test starts from a new form and
    // console.
    void init() {
        console_ = new RecordingConsole;
        form_ = new TConnectionForm(*console_);
        // With a zero pause, closing the link does not delay the Reconnect tests.
        form_->SetCloseLinkPauseMs(0);
        form_->SetSerialPortLister([](std::vector<std::string>& devices) {
            // Unsorted on purpose, so that listing order can be checked: these become COM3, COM1
            // and COM101.
            devices = {"/dev/ttyS2", "/dev/ttyS0", "/dev/ttyUSB0"};
            return true;
        });
    }
    void cleanup() {
        // The form is deleted before the console because it holds a reference to it.
        delete form_;
        delete console_;
    }

    void windowIsFixedAndCaptioned() {
        QCOMPARE(form_->windowTitle(), QStringLiteral("Communications Settings"));
        QCOMPARE(form_->size(), QSize(250, 378));
        QVERIFY(form_->windowFlags() & Qt::WindowStaysOnTopHint);
        QCOMPARE(Control<QPushButton>("DoneButton")->text(), QStringLiteral("Reconnect"));
        QVERIFY(Control<QPushButton>("DoneButton")->isDefault());
        QCOMPARE(Control<QCheckBox>("cboxRememberPsswd")->text(),
                 QStringLiteral("Remember Password"));
        QCOMPARE(Control<QLineEdit>("edtPassword")->echoMode(), QLineEdit::Password);
        QCOMPARE(Items(Control<QComboBox>("ConnectionTypeCombo")),
                 (QStringList{"Telnet", "Serial"}));
        QCOMPARE(Control<QComboBox>("BaudRateCombo")->currentText(), QStringLiteral("Choose..."));
        // These two lookups only assert that the controls exist; Control aborts if either is
        // missing.
        Control<QToolButton>("LMDButton1");
        Control<QComboBox>("ComPortCombo");
    }

    void firstStartShowsDefaultAndNewSaveAddsDefault1() {
        form_->LoadSavedConnections({});
        auto* saved = Control<QComboBox>("drpdwnSavedSettings");
        QCOMPARE(Items(saved), (QStringList{"Default", "New Save"}));
        QCOMPARE(Control<QLineEdit>("edtPassword")->text(), QStringLiteral("*7086"));
        QCOMPARE(Control<QComboBox>("BaudRateCombo")->currentText(), QStringLiteral("115200"));

        // Emitting activated stands in for the operator picking "New Save".
        emit saved->activated(1);
        QCOMPARE(Items(saved), (QStringList{"Default", "Default1", "New Save"}));
        QCOMPARE(saved->currentIndex(), 1);
        QCOMPARE(Control<QLineEdit>("eDescription")->text(), QStringLiteral("Default1"));
    }

    void connectionTypeSetsVisibility_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("address");
        QTest::addColumn<bool>("serial");
        QTest::addColumn<bool>("password");
        QTest::newRow("Telnet") << 0 << true << false << true;
        // The type column is the combo row: 0 is Telnet and 1 is Serial, matching the item order
        // checked in windowIsFixedAndCaptioned.
        QTest::newRow("Serial") << 1 << false << true << false;
    }
    void connectionTypeSetsVisibility() {
        QFETCH(int, type);
        QFETCH(bool, address);
        QFETCH(bool, serial);
        QFETCH(bool, password);
        form_->LoadSavedConnections({0, {Entry("A", "dlWin32", "10.0.0.1", "pw")}});
        // isVisible is true only for a shown window, so the form must be on screen before the
        // visibility checks.
        form_->show();
        emit Control<QComboBox>("ConnectionTypeCombo")->activated(type);
        QCOMPARE(Control<QLineEdit>("ConnectionIPAddressEditor")->isVisible(), address);
        QCOMPARE(Control<QComboBox>("ComPortCombo")->isVisible(), serial);
        QCOMPARE(Control<QComboBox>("BaudRateCombo")->isVisible(), serial);
        QCOMPARE(Control<QLineEdit>("edtPassword")->isVisible(), password);
        QCOMPARE(Control<QCheckBox>("cboxRememberPsswd")->isVisible(), password);
        QCOMPARE(form_->SavedConnections().entries[0].DeviceLayer,
                 std::string(type == 0 ? "dlWinsock" : "dlWin32"));
    }

    void showingStopsConnectingAndListsThePorts() {
        form_->LoadSavedConnections({0, {SavedConnection{"A", "dlWin32", "", "3", "8", "", "1"}}});
        console_->events.clear();
        form_->show();
        QVERIFY(console_->events.contains(QStringLiteral("StopConnecting")));
        auto* ports = Control<QComboBox>("ComPortCombo");
        QCOMPARE(Items(ports),
                 (QStringList{"COM1 (/dev/ttyS0)", "COM101 (/dev/ttyUSB0)", "COM3 (/dev/ttyS2)"}));
        QCOMPARE(ports->currentIndex(), 2);

        // Item 1 is COM101 (/dev/ttyUSB0); choosing it stores "101" and applies it to the link at
        // once.
        emit ports->activated(1);
        QCOMPARE(form_->SavedConnections().entries[0].ComPort, std::string("101"));
        QVERIFY(console_->events.contains(QStringLiteral("SetLinkComPort 101")));
    }

    void typingIsStoredIntoTheSelectedEntry() {
        form_->LoadSavedConnections({0, {Entry("A", "dlWinsock", "10.0.0.1", "pw")}});
        form_->show();
        auto* description = Control<QLineEdit>("eDescription");
        description->selectAll();
        QTest::keyClicks(description, "Tower");
        auto* address = Control<QLineEdit>("ConnectionIPAddressEditor");
        address->selectAll();
        // The editor refuses the keystroke that would make the octet 300, so the stored address
        // ends at "30".
        QTest::keyClicks(address, "192.168.7.300");  // the last digit breaks the address
        QCOMPARE(Items(Control<QComboBox>("drpdwnSavedSettings")),
                 (QStringList{"Tower", "New Save"}));
        QCOMPARE(form_->SavedConnections().entries[0].Description, std::string("Tower"));
        QCOMPARE(form_->SavedConnections().entries[0].IP, std::string("192.168.7.30"));
    }

    // The field takes host names; a partial address is refused with a message when the window
    // closes, and the saved address stays.
    void partialAddressRefusedOnClose() {
        form_->LoadSavedConnections({0, {Entry("A", "dlWinsock", "10.0.0.1", "pw")}});
        form_->show();
        auto* address = Control<QLineEdit>("ConnectionIPAddressEditor");
        address->selectAll();
        // A host name is accepted as it is typed and stored at once.
        QTest::keyClicks(address, "zora-gw");
        QCOMPARE(form_->SavedConnections().entries[0].IP, std::string("zora-gw"));
        address->selectAll();
        QTest::keyClicks(address, "192.168.1");
        QString box_text;
        // close() blocks in the message box's event loop; this zero-delay timer fires there,
        // copies the text and closes the box.
        QTimer::singleShot(0, this, [&box_text] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                box_text = box->text();
                box->close();
            }
        });
        form_->close();
        QVERIFY(box_text.startsWith("\"192.168.1\" is not a complete IP address or host name."));
        // After the refusal, the field shows the stored host name again.
        QCOMPARE(address->text(), QStringLiteral("zora-gw"));
        QCOMPARE(form_->SavedConnections().entries[0].IP, std::string("zora-gw"));
    }

    // The device password goes to the gateway's login, so it is 8-bit text: Latin-1 characters
    // are kept byte for byte, others are refused with a message and the field shows the stored
    // password again.
    void passwordIsLatin1Text() {
        // The stored password is 8-bit text, and the field shows the same bytes read as Latin-1.
        form_->LoadSavedConnections({0, {Entry("A", "dlWinsock", "10.0.0.1", "p\xE4ss")}});
        form_->show();
        auto* password = Control<QLineEdit>("edtPassword");
        QCOMPARE(password->text(), QString::fromUtf8("p\u00e4ss"));

        // setText does not emit textEdited, so the test emits it to act as typing.
        password->setText(QString::fromUtf8("\u00e9t\u00e9"));
        emit password->textEdited(password->text());
        QCOMPARE(form_->SavedConnections().entries[0].Pwd, std::string("\xE9t\xE9"));

        QString shown;
        QTimer::singleShot(0, this, [&shown] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                shown = box->text();
                box->done(QMessageBox::Ok);
            }
        });
        // This character is outside Latin-1, so the change is refused with a message box that the
        // timer above answers.
        password->setText(QString::fromUtf8("\u0436"));
        emit password->textEdited(password->text());
        // The character is not named: the message is logged, and it is part of a password.
        QCOMPARE(shown, QString("The device password was not changed: it contains a character "
                                "the gateway's 8-bit text cannot hold."));
        // The refused edit leaves both the stored bytes and the field at the last accepted
        // password.
        QCOMPARE(form_->SavedConnections().entries[0].Pwd, std::string("\xE9t\xE9"));
        QCOMPARE(password->text(), QString::fromUtf8("\u00e9t\u00e9"));
    }

    void uncheckingRememberPasswordEmptiesTheField() {
        form_->LoadSavedConnections({0, {Entry("A", "dlWinsock", "10.0.0.1", "secret")}});
        form_->show();
        QCOMPARE(Control<QLineEdit>("edtPassword")->text(), QStringLiteral("secret"));
        // A real click toggles the box. The field empties and the entry's remember flag becomes
        // "0".
        QTest::mouseClick(Control<QCheckBox>("cboxRememberPsswd"), Qt::LeftButton);
        QCOMPARE(Control<QLineEdit>("edtPassword")->text(), QString());
        QCOMPARE(form_->SavedConnections().entries[0].PwdEn, std::string("0"));
    }

    void reconnectConnectsByTelnetAndCloses() {
        form_->LoadSavedConnections({0, {Entry("A", "dlWinsock", "10.0.0.1", "pw")}});
        form_->show();
        console_->events.clear();
        QTest::mouseClick(Control<QPushButton>("DoneButton"), Qt::LeftButton);
        // RecordingConsole records only link calls, so the sequence starts at CloseLink.
        QCOMPARE(console_->events, (QStringList{"CloseLink", "SetLinkTcpAddress 10.0.0.1",
                                                "SetLinkPortKind Tcp", "StartConnecting"}));
        // Reconnect ends the dialog as accepted and hides it.
        QCOMPARE(form_->result(), int(QDialog::Accepted));
        QVERIFY(!form_->isVisible());
    }

    void deleteButtonRemovesTheSelectedEntry() {
        form_->LoadSavedConnections({1,
                                     {Entry("A", "dlWinsock", "10.0.0.1", "pw"),
                                      Entry("B", "dlWinsock", "10.0.0.2", "pw")}});
        // Entry B was selected at load. Deleting it leaves A, and A's address fills the editor
        // even though the window was never shown.
        QTest::mouseClick(Control<QToolButton>("LMDButton1"), Qt::LeftButton);
        QCOMPARE(Items(Control<QComboBox>("drpdwnSavedSettings")), (QStringList{"A", "New Save"}));
        QCOMPARE(Control<QLineEdit>("ConnectionIPAddressEditor")->text(),
                 QStringLiteral("10.0.0.1"));
    }
};

ZT_QTEST(ConnectionFormTest);
#include "connection_form_test.moc"
