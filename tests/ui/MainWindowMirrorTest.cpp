// TForm1 observing a real device mirror: remote-logging text in, ports, groups and destinations on
// screen, and push-to-talk colours from the port activity notification.
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "source/mirror/DeviceMirror.h"
#include "source/ui/main/DestinationsSidePanel.h"
#include "source/ui/main/Main.h"
#include "source/ui/main/MirrorMainViewSource.h"
#include "source/ui/main/PatchButton.h"
#include "tests/support/EncoderOverFakeSink.h"
#include "tests/support/QtTestMain.h"
#include "tests/ui/FakeMainView.h"

// Each test builds a real DeviceMirror and a TForm1 that observes it. It feeds the mirror the same
// remote-logging text the gateway would send, then checks what the window shows. It also checks
// that showing the report sends no command.
class MainWindowMirrorTest final : public QObject {
    Q_OBJECT

private:
    // Goes through the mirror's own text reader, the same path as a report from the gateway, so
    // the fields are filled just as a real report fills them.
    void Read(DeviceMirror& mirror, const std::string& text) {
        mirror.ReadPersistentText(text.data(), text.size());
    }

private slots:
    void reportIsShown() {
        DeviceMirror mirror;
        MirrorMainViewSource source(mirror);
        EncoderOverFakeSink commands;
        PermitAllAuthorizer authorizer;
        TForm1 form(source, commands.encoder, commands.sink, authorizer, nullptr);
        // Once it is registered as an observer, each Read below redraws the form with no explicit
        // refresh call.
        mirror.AddObserver(&form);
        form.ShowConnectedView(true);

        // installed_ports 0x013 sets bits 0, 1 and 4, which are ports 1, 2 and 5. The console's
        // group 0x12 is ports 2 and 5. The selected destination of port index 1 is 1, which is the
        // "Tac 2" row.
        Read(mirror,
             "[radio_name]\ni[0]=\"FIRE\"\ni[1]=\"POLICE\"\ni[4]=\"CONSOLE\"\n\n"
             "[group_name]\ni[0]=\"North\"\n\n"
             "[ports_monitoring_port_group]\ni[0]=0x12\n\n"
             "<resource_manager=\n[resource_types]\ni[1]=tait\n\n"
             "[selected_destination_index]\ni[1]=0x1\n\n}>\n"
             "<destination_container=\n[destination_types]\ni[0]=rad_ch\ni[1]=rad_ch\n\n"
             "[destinations]\ni[0]={pt=0x2,de=\"Tac 1\",pg={},ch=0x1}\n"
             "i[1]={pt=0x2,de=\"Tac 2\",pg={},ch=0x2}\n}>\n"
             "<installed_ports=0x013>\n");
        auto* fire = form.findChild<PatchButton*>("PortButton1");
        QVERIFY(fire->isVisibleTo(&form));
        QCOMPARE(fire->text(), QString("FIRE"));
        // Port 3's bit is clear in 0x013, so its button is hidden even though the report never
        // mentions it.
        QVERIFY(!form.findChild<PatchButton*>("PortButton3")->isVisibleTo(&form));
        QCOMPARE(form.findChild<PatchButton*>("GroupButton1")->text(), QString("North"));
        // Port 2 is the only other member of the console's group and is a Tait radio, so the side
        // panel lists its destinations.
        QCOMPARE(form.SidePanel().HeaderText(), QString("Available Destinations (Port 2)"));
        QCOMPARE(form.SidePanel().RowLabel(1)->text(), QString("Tac 2"));

        // The console port starts receiving: push-to-talk shows the shadow colour.
        Read(mirror, "<port_active=0x10>\n");
        // 0x10 is bit 4, which is port 5, the console port here.
        QVERIFY(form.findChild<QPushButton*>("btnPushToTalk")->styleSheet().contains("#a0a0a0"));
        // Redrawing from the mirror must never go back out to the link as commands.
        QVERIFY(commands.Texts().empty());
    }

    // Names and descriptions are 8-bit gateway text shown as plain text: no markup, no mnemonic,
    // no replacement characters.
    void gatewayTextShownLiterally_data() {
        // Each row gives the bytes the gateway sends and the text the window must show for them.
        QTest::addColumn<QByteArray>("radio_name");
        QTest::addColumn<QByteArray>("description");
        QTest::addColumn<QString>("shown_name");
        QTest::addColumn<QString>("shown_description");
        QTest::newRow("markup") << QByteArray("<b>x</b>") << QByteArray("<img src=x.png>")
                                << QString("<b>x</b>") << QString("<img src=x.png>");
        QTest::newRow("bold description")
            << QByteArray("A&B") << QByteArray("<b>x</b>") << QString("A&B") << QString("<b>x</b>");
        // The literal is split after "\xDF" because a hex escape runs on through every hex digit,
        // so "\xDFe" would be read as a single escape.
        QTest::newRow("Latin-1") << QByteArray(
                                        "Stra\xDF"
                                        "e")
                                 << QByteArray("Caf\xE9 \xB0") << QString::fromUtf8("Stra\u00dfe")
                                 << QString::fromUtf8("Caf\u00e9 \u00b0");
    }
    void gatewayTextShownLiterally() {
        QFETCH(QByteArray, radio_name);
        QFETCH(QByteArray, description);
        QFETCH(QString, shown_name);
        QFETCH(QString, shown_description);
        DeviceMirror mirror;
        MirrorMainViewSource source(mirror);
        EncoderOverFakeSink commands;
        PermitAllAuthorizer authorizer;
        TForm1 form(source, commands.encoder, commands.sink, authorizer, nullptr);
        mirror.AddObserver(&form);
        form.ShowConnectedView(true);
        // The radio name goes to port index 1 and the description to destination 0. The console
        // group 0x12 and a Tait radio on port 2 put that destination in row 0 of the side panel.
        Read(mirror, "[radio_name]\ni[1]=\"" + radio_name.toStdString() +
                         "\"\ni[4]=\"CONSOLE\"\n\n"
                         "[ports_monitoring_port_group]\ni[0]=0x12\n\n"
                         "<resource_manager=\n[resource_types]\ni[1]=tait\n\n"
                         "[selected_destination_index]\ni[1]=0x0\n\n}>\n"
                         "<destination_container=\n[destination_types]\ni[0]=rad_ch\n\n"
                         "[destinations]\ni[0]={pt=0x2,de=\"" +
                         description.toStdString() +
                         "\",pg={},ch=0x1}\n}>\n"
                         "<installed_ports=0x013>\n");

        QLabel* row = form.SidePanel().RowLabel(0);
        QCOMPARE(row->text(), shown_description);
        // Plain text keeps "<b>" or "<img>" from being read as rich text.
        QCOMPARE(row->textFormat(), Qt::PlainText);
        auto* button = form.findChild<PatchButton*>("PortButton2");
        // A button doubles "&" to show it; the caption read back without that is the name.
        QCOMPARE(button->text().replace("&&", "&"), shown_name);
        // Each "&" in the name must appear exactly twice, no more and no fewer: "A&B" gives a
        // caption with two.
        QCOMPARE(button->text().count('&'), 2 * shown_name.count('&'));
        form.SetStatusPanelText(1, shown_description);
        // The status panels take the same gateway text and must not read it as markup either.
        QCOMPARE(form.findChild<QLabel*>("StatusPanel1")->textFormat(), Qt::PlainText);
        QVERIFY(commands.Texts().empty());
    }
};

ZT_QTEST(MainWindowMirrorTest);
#include "MainWindowMirrorTest.moc"
