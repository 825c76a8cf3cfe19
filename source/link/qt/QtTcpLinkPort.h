// The link port over TCP to the gateway's telnet service: raw bytes, no telnet option processing.
#pragma once

#include <QTcpSocket>
#include <string>

#include "source/link/LinkPort.h"

class QtTcpLinkPort final : public LinkPort {
public:
    // What the port holds for the link at most. While a step of the link waits (a message box,
    // paced sending) no further read is taken, so without a bound a gateway could fill memory.
    static constexpr qint64 kReadBufferLimit = 64 * 1024;

    QtTcpLinkPort();

    void SetListener(LinkPortListener* listener) override { listener_ = listener; }
    bool Open(const LinkPortSettings& settings) override;
    bool Close() override;
    bool IsOpen() const override;
    bool Write(std::string_view text) override;
    // The computer's own address on this connection (dotted IPv4), empty while not connected.
    std::string LocalAddress() const;

private:
    void ReadAvailable();

    bool read_queued_ = false;

    QTcpSocket socket_;
    LinkPortListener* listener_ = nullptr;
};
