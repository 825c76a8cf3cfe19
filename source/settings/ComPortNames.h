// The saved connections keep a serial port as a number (the COM number of the Windows console,
// key ComPort). On Linux the number maps to a device name like this:
//
//   COM n        <->  /dev/ttyS(n-1)            n = 1 .. 100, fixed, whether present or not
//   COM 101 ...  <->  every other serial device present (/dev/ttyUSB0, /dev/ttyACM0, ...), in
//                     natural name order (ttyACM0, ttyACM1, ttyUSB0, ttyUSB2, ttyUSB10), numbered
//                     from 101 up. These numbers follow the list of devices present, so they
//                     move when a device before them is unplugged.
//   COM n        <->  "COMn", for port names that already are COM names (Windows).
//
// Device names may be given with or without "/dev/" in front.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

inline constexpr int kFirstListedComNumber = 101;

struct SerialPortEntry {
    int ComNumber = 0;
    std::string Device;  // "/dev/ttyUSB0", or "COM3" for COM names

    bool operator==(const SerialPortEntry&) const = default;
};

// "COM" followed by the number.
std::string ComPortName(int com_number);

// The name a list shows for a port: "COM101 (/dev/ttyUSB0)", or just "COM3" for COM names.
std::string ComPortLabel(const SerialPortEntry& port);

// The ports present, numbered as above, by ascending COM number; duplicates dropped.
std::vector<SerialPortEntry> MapSerialPorts(const std::vector<std::string>& devices_present);

std::optional<int> ComNumberForDevice(std::string_view device,
                                      const std::vector<std::string>& devices_present);

// The device to open for a COM number; /dev/ttyS(n-1) for 1..100 even when absent (opening it
// then fails and says so); empty for a listed number with no such device present.
std::optional<std::string> DeviceForComNumber(int com_number,
                                              const std::vector<std::string>& devices_present);
