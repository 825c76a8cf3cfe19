// The current connection settings, as the connection settings window holds them.
#pragma once

#include <string>
#include <vector>

#include "source/link/LinkPort.h"

class ConnectionSettingsSource {
public:
    virtual ~ConnectionSettingsSource() = default;

    // Port kind, serial port name and baud, TCP address and port.
    virtual LinkPortSettings PortSettings() const = 0;
    // The text of the COM port field, as shown in messages and the status window.
    virtual std::string ComPortText() const = 0;
    // The gateway's device password (telnet login and FTP).
    virtual std::string DevicePassword() const = 0;
    // The serial ports present, as the connection window lists them ("COM101 (/dev/ttyUSB0)"),
    // for the message about a device that is not there.
    virtual std::vector<std::string> SerialPortsPresent() const { return {}; }
};
