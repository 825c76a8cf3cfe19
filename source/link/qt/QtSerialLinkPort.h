// The link port over a serial line: 8 data bits, no parity, 1 stop bit, no flow control.
#pragma once

#include <QSerialPort>

#include "source/link/LinkPort.h"

class QtSerialLinkPort final : public LinkPort {
public:
    // What the port holds for the link at most. While a step of the link waits (a message box,
    // paced sending) no further read is taken, so without a bound a gateway could fill memory.
    static constexpr qint64 kReadBufferLimit = 64 * 1024;

    QtSerialLinkPort();

    void SetListener(LinkPortListener* listener) override { listener_ = listener; }
    bool Open(const LinkPortSettings& settings) override;
    LinkPortOpenFailure LastOpenFailure() const override { return open_failure_; }
    bool Close() override;
    bool IsOpen() const override;
    bool Write(std::string_view text) override;

    // The open port, lent to a transfer that talks over the line itself (the YMODEM send at the
    // boot loader): while lent, received bytes are left to the borrower. Once given back, what it
    // left unread is handed to the listener on a later turn of the event loop, not inside the
    // borrower's caller.
    QSerialPort& LendPort();
    void TakePortBack();
    bool IsLent() const { return lent_; }

private:
    void ReadAvailable();
    void QueueRead();

    bool read_queued_ = false;
    bool lent_ = false;

    QSerialPort port_;
    LinkPortListener* listener_ = nullptr;
    LinkPortOpenFailure open_failure_;
};
