// TCP port of the device link.
#include "source/link/qt/QtTcpLinkPort.h"

#include <array>

QtTcpLinkPort::QtTcpLinkPort() {
    // Past the limit the socket stops reading, and TCP holds the gateway back.
    socket_.setReadBufferSize(kReadBufferLimit);
    QObject::connect(&socket_, &QTcpSocket::readyRead, &socket_, [this] { ReadAvailable(); });
    QObject::connect(&socket_, &QTcpSocket::connected, &socket_, [this] {
        if (listener_ != nullptr) {
            listener_->TcpConnected();
        }
    });
    QObject::connect(&socket_, &QTcpSocket::disconnected, &socket_, [this] {
        if (listener_ != nullptr) {
            listener_->TcpDisconnected();
        }
    });
    QObject::connect(&socket_, &QTcpSocket::errorOccurred, &socket_,
                     [this](QAbstractSocket::SocketError error) {
                         if (listener_ != nullptr) {
                             listener_->TcpError(static_cast<int>(error));
                         }
                     });
}

bool QtTcpLinkPort::Open(const LinkPortSettings& settings) {
    if (socket_.state() != QAbstractSocket::UnconnectedState) {
        socket_.abort();
    }
    if (settings.tcp_port <= 0 || settings.tcp_port > 65535) {
        return false;
    }
    socket_.connectToHost(QString::fromStdString(settings.address),
                          static_cast<quint16>(settings.tcp_port));
    return true;
}

std::string QtTcpLinkPort::LocalAddress() const {
    bool ok = false;
    const quint32 address = socket_.localAddress().toIPv4Address(&ok);
    return ok ? QHostAddress(address).toString().toStdString() : std::string();
}

bool QtTcpLinkPort::Close() {
    // What is already written (remote logging off) goes out before the connection is dropped.
    socket_.flush();
    socket_.abort();
    return true;
}

bool QtTcpLinkPort::IsOpen() const {
    return socket_.state() != QAbstractSocket::UnconnectedState;
}

bool QtTcpLinkPort::Write(std::string_view text) {
    if (socket_.state() != QAbstractSocket::ConnectedState) {
        return false;
    }
    const auto length = static_cast<qint64>(text.size());
    return socket_.write(text.data(), length) == length;
}

// One read of at most 4096 characters per turn of the event loop, handed on as one chunk; what is
// left is read on a later turn. A gateway that keeps sending cannot hold the console inside this
// function (a read may start a wait that processes events, while more keeps arriving), so timers
// and windows get their turn between reads.
void QtTcpLinkPort::ReadAvailable() {
    std::array<char, 4096> buffer;
    const qint64 read = socket_.read(buffer.data(), static_cast<qint64>(buffer.size()));
    if (read > 0 && listener_ != nullptr) {
        listener_->DataReceived(buffer.data(), static_cast<std::size_t>(read));
    }
    if (socket_.bytesAvailable() > 0 && !read_queued_) {
        read_queued_ = true;
        QMetaObject::invokeMethod(
            &socket_,
            [this] {
                read_queued_ = false;
                ReadAvailable();
            },
            Qt::QueuedConnection);
    }
}
