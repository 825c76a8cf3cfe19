// Why a serial device could not be opened, from QSerialPort's error and what the system says
// about the device.
#pragma once

#include <QSerialPort>
#include <QString>
#include <string>

#include "source/link/LinkPort.h"

// QSerialPort reports a device held by another program and one this user may not use alike
// (a permission error); whether this user may read and write the device tells them apart.
LinkPortOpenFailure DescribeSerialOpenFailure(const std::string& device,
                                              QSerialPort::SerialPortError error,
                                              const QString& error_text);

// The program that has the device open, as "minicom (process 4321)"; empty when no process this
// user may look at holds it (Linux /proc; elsewhere always empty).
std::string SerialDeviceHolder(const std::string& device);
