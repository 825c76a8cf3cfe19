// The link port over TCP to the gateway's telnet service: raw bytes, no telnet option processing.
#pragma once

#include <QTcpSocket>

#include "source/link/LinkPort.h"

class QtTcpLinkPort final : public LinkPort {
public:
    QtTcpLinkPort();

    void SetListener(LinkPortListener* listener) override { listener_ = listener; }
    bool Open(const LinkPortSettings& settings) override;
    bool Close() override;
    bool IsOpen() const override;
    bool Write(std::string_view text) override;

private:
    void ReadAvailable();

    QTcpSocket socket_;
    LinkPortListener* listener_ = nullptr;
};
