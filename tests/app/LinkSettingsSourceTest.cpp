// The link's settings: the serial devices present are read only when a listed COM number has to
// be turned into a device, once while one event is handled, and again for the next one.
#include <QCoreApplication>
#include <QTest>

#include "source/app/LinkSettingsSource.h"
#include "tests/support/QtTestMain.h"

class LinkSettingsSourceTest final : public QObject {
    Q_OBJECT

    AppLinkSettings settings_;
    std::vector<std::string> present_;
    int scans_ = 0;

    LinkSettingsSource::SerialPortLister Lister() {
        return [this] {
            ++scans_;
            return present_;
        };
    }

private slots:
    void init() {
        settings_ = AppLinkSettings{};
        present_ = {"/dev/ttyS0", "/dev/ttyUSB0"};
        scans_ = 0;
    }

    void telnetReadsNoDevices() {
        settings_.tcp = true;
        settings_.address = "10.0.0.7";
        settings_.com_number = 101;
        const LinkSettingsSource source(settings_, Lister());
        const LinkPortSettings port = source.PortSettings();
        QCOMPARE(port.kind, LinkPortKind::dlWinsock);
        QCOMPARE(port.address, std::string("10.0.0.7"));
        QCOMPARE(port.serial_port, std::string());
        QCOMPARE(scans_, 0);
    }

    void fixedComNumberNeedsNoList() {
        settings_.com_number = 3;
        const LinkSettingsSource source(settings_, Lister());
        QCOMPARE(source.PortSettings().kind, LinkPortKind::dlWin32);
        QCOMPARE(source.PortSettings().serial_port, std::string("/dev/ttyS2"));
        QCOMPARE(scans_, 0);
    }

    void listedComNumberReadsOncePerEvent() {
        settings_.com_number = 101;
        const LinkSettingsSource source(settings_, Lister());
        QCOMPARE(source.PortSettings().serial_port, std::string("/dev/ttyUSB0"));
        QCOMPARE(source.PortSettings().serial_port, std::string("/dev/ttyUSB0"));
        QCOMPARE(scans_, 1);

        // Plugged in before the next opening: numbers follow the devices present.
        present_ = {"/dev/ttyACM0", "/dev/ttyUSB0"};
        QTRY_COMPARE(source.PortSettings().serial_port, std::string("/dev/ttyACM0"));
        QCOMPARE(scans_, 2);
    }

    void deviceAbsentUntilPluggedIn() {
        settings_.com_number = 102;
        const LinkSettingsSource source(settings_, Lister());
        QCOMPARE(source.PortSettings().serial_port, std::string());
        present_.push_back("/dev/ttyUSB1");
        QTRY_COMPARE(source.PortSettings().serial_port, std::string("/dev/ttyUSB1"));
    }

    // Messages name the chosen port even when the list does not show it; the ports present are
    // named as the list names them.
    void absentPortIsStillNamed() {
        settings_.com_number = 150;
        settings_.com_port_text = [] { return std::string(); };
        const LinkSettingsSource source(settings_, Lister());
        QCOMPARE(source.ComPortText(), std::string("COM150"));
        settings_.com_port_text = [] { return std::string("COM101"); };
        QCOMPARE(source.ComPortText(), std::string("COM101"));
        QCOMPARE(source.SerialPortsPresent(),
                 (std::vector<std::string>{"COM1 (/dev/ttyS0)", "COM101 (/dev/ttyUSB0)"}));
    }
};

ZT_QTEST(LinkSettingsSourceTest);
#include "LinkSettingsSourceTest.moc"
