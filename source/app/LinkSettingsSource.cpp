// Serial ports are named by COM number in the saved connections; the device comes from the list
// of serial devices present.
#include "source/app/LinkSettingsSource.h"

#include <QCoreApplication>
#include <QSerialPortInfo>
#include <QTimer>

#include "source/settings/ComPortNames.h"

namespace {

std::vector<std::string> SystemSerialPorts() {
    std::vector<std::string> present;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        present.push_back(info.systemLocation().toStdString());
    }
    return present;
}

}  // namespace

LinkSettingsSource::LinkSettingsSource(const AppLinkSettings& settings, SerialPortLister lister)
    : settings_(settings), lister_(lister ? std::move(lister) : SystemSerialPorts) {}

// Asked for by every open, close and send, mostly only for the kind; reading the devices present
// is slow (udev), so it is done only for a serial link whose number names a listed device.
LinkPortSettings LinkSettingsSource::PortSettings() const {
    LinkPortSettings port;
    port.kind = settings_.tcp ? LinkPortKind::dlWinsock : LinkPortKind::dlWin32;
    port.baud = settings_.baud;
    port.address = settings_.address;
    port.tcp_port = settings_.telnet_port;
    if (!settings_.tcp) {
        port.serial_port = SerialDevice();
    }
    return port;
}

std::string LinkSettingsSource::SerialDevice() const {
    const int com_number = settings_.com_number;
    if (com_number >= 1 && com_number < kFirstListedComNumber) {
        // A fixed number: the same device whether present or not.
        return DeviceForComNumber(com_number, {}).value_or(std::string());
    }
    if (!present_) {
        std::vector<std::string> devices = lister_();
        if (QCoreApplication::instance() == nullptr) {
            return DeviceForComNumber(com_number, devices).value_or(std::string());
        }
        // One list serves the whole opening of the link (close, kind, open); a device plugged in
        // afterwards is found when the link is opened again.
        present_ = std::move(devices);
        QTimer::singleShot(0, &present_owner_, [this] { present_.reset(); });
    }
    return DeviceForComNumber(com_number, *present_).value_or(std::string());
}

// The field is empty when the chosen port is not among those present; messages still name it.
std::string LinkSettingsSource::ComPortText() const {
    std::string text = settings_.com_port_text ? settings_.com_port_text() : std::string();
    return text.empty() ? ComPortName(settings_.com_number) : text;
}

std::string LinkSettingsSource::DevicePassword() const {
    return settings_.device_password ? settings_.device_password() : std::string();
}

std::vector<std::string> LinkSettingsSource::SerialPortsPresent() const {
    std::vector<std::string> labels;
    for (const SerialPortEntry& port : MapSerialPorts(present_ ? *present_ : lister_())) {
        labels.push_back(ComPortLabel(port));
    }
    return labels;
}
