// Serial ports are named by COM number in the saved connections; the device comes from the list
// of serial devices present.
#include "source/app/LinkSettingsSource.h"

#include <QSerialPortInfo>

#include "source/settings/ComPortNames.h"

LinkPortSettings LinkSettingsSource::PortSettings() const {
    LinkPortSettings port;
    port.kind = settings_.tcp ? LinkPortKind::dlWinsock : LinkPortKind::dlWin32;
    port.baud = settings_.baud;
    port.address = settings_.address;
    port.tcp_port = settings_.telnet_port;
    std::vector<std::string> present;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        present.push_back(info.systemLocation().toStdString());
    }
    port.serial_port = DeviceForComNumber(settings_.com_number, present).value_or(std::string());
    return port;
}

std::string LinkSettingsSource::ComPortText() const {
    return settings_.com_port_text ? settings_.com_port_text() : ComPortName(settings_.com_number);
}

std::string LinkSettingsSource::DevicePassword() const {
    return settings_.device_password ? settings_.device_password() : std::string();
}
