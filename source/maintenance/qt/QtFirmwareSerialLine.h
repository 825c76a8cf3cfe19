// The device link's serial port lent to the YMODEM sender for the length of one transfer.
#pragma once

#include "source/link/qt/QtSerialLinkPort.h"
#include "source/maintenance/FirmwareUpdateHooks.h"
#include "source/transfer/EventPump.h"

class QtFirmwareSerialLine final : public FirmwareSerialLine {
public:
    QtFirmwareSerialLine(QtSerialLinkPort& port, EventPump& pump) : port_(port), pump_(pump) {}

    void WithLine(const std::function<void(BytePort&)>& transfer) override;

private:
    QtSerialLinkPort& port_;
    EventPump& pump_;
};
