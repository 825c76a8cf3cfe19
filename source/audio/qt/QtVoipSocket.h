// The VoIP manager's UDP socket: one QUdpSocket on the VoIP port, bound where the gateway was told
// to send, handing every datagram to the manager through a fixed 128-byte buffer.
#pragma once

#include <QHostAddress>
#include <QObject>
#include <QUdpSocket>
#include <functional>
#include <string>

#include "source/audio/VoipAudioFormat.h"
#include "source/audio/VoipHooks.h"

class VoIPManager_t;

class QtVoipSocket final : public QObject, public VoipSocket {
    Q_OBJECT
public:
    // port: local and remote UDP port (23000 unless the command line says otherwise).
    explicit QtVoipSocket(int port, QObject* parent = nullptr);

    void SetManager(VoIPManager_t* manager) { manager_ = manager; }
    // Panel 1 of the VoIP window: the socket's state and errors.
    void SetStatusListener(std::function<void(const std::string&)> listener) {
        status_ = std::move(listener);
    }
    // Called after each datagram was handed to the manager (measurements).
    void SetDatagramObserver(std::function<void()> observer) { observer_ = std::move(observer); }
    int Port() const { return port_; }
    bool IsBound() const { return socket_.state() == QAbstractSocket::BoundState; }
    QHostAddress LocalAddress() const { return socket_.localAddress(); }

    void SetRemoteHost(std::uint32_t gateway, const std::string& local_address) override;
    void Send(const std::uint8_t* data, std::size_t size) override;

private:
    void ReadPending();
    void Status(const QString& text);

    int port_;
    QUdpSocket socket_;
    QHostAddress remote_;
    QHostAddress sender_;
    QHostAddress bound_to_;
    VoIPManager_t* manager_ = nullptr;
    std::function<void(const std::string&)> status_;
    std::function<void()> observer_;
    std::uint8_t buffer_[voip::kChunkBytes] = {};
};
