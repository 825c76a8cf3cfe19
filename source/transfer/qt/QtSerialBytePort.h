// BytePort over the console's open QSerialPort, for the YMODEM send at the boot loader. While
// the transfer runs, the port's owner must not read it (its readyRead handler would take the
// receiver's answers): suspend that handler for the duration of the send.
#pragma once

#include <QSerialPort>

#include "source/transfer/BytePort.h"
#include "source/transfer/EventPump.h"

class QtSerialBytePort final : public BytePort {
public:
    QtSerialBytePort(QSerialPort& port, EventPump& pump) : port_(port), pump_(pump) {}

    void Write(const std::uint8_t* data, std::size_t size) override;
    std::optional<std::uint8_t> ReadByte(std::chrono::milliseconds timeout) override;
    void DiscardInput() override;
    void WaitUntilSent() override;

private:
    QSerialPort& port_;
    EventPump& pump_;
};
