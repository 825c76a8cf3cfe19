// The link port over a serial line: 8 data bits, no parity, 1 stop bit, no flow control.
#pragma once

#include <QSerialPort>

#include "source/link/LinkPort.h"

class QtSerialLinkPort final : public LinkPort {
public:
    QtSerialLinkPort();

    void SetListener(LinkPortListener* listener) override { listener_ = listener; }
    bool Open(const LinkPortSettings& settings) override;
    LinkPortOpenFailure LastOpenFailure() const override { return open_failure_; }
    bool Close() override;
    bool IsOpen() const override;
    bool Write(std::string_view text) override;

private:
    void ReadAvailable();

    QSerialPort port_;
    LinkPortListener* listener_ = nullptr;
    LinkPortOpenFailure open_failure_;
};
