// UDP for the VoIP audio.
#include "source/audio/qt/QtVoipSocket.h"

#include <QLoggingCategory>
#include <algorithm>

#include "source/audio/VoIPManager.h"

Q_LOGGING_CATEGORY(lcVoipSocket, "zoratovix.voip.socket")

QtVoipSocket::QtVoipSocket(int port, QObject* parent) : QObject(parent), port_(port) {
    connect(&socket_, &QUdpSocket::readyRead, this, &QtVoipSocket::ReadPending);
    connect(&socket_, &QUdpSocket::errorOccurred, this,
            [this](QAbstractSocket::SocketError) { Status(socket_.errorString()); });
}

void QtVoipSocket::SetRemoteHost(std::uint32_t gateway, const std::string& local_address) {
    remote_.setAddress(gateway);
    const QHostAddress local = local_address.empty()
                                   ? QHostAddress(QHostAddress::AnyIPv4)
                                   : QHostAddress(QString::fromStdString(local_address));
    if (IsBound() && bound_to_ == local) {
        return;
    }
    socket_.close();
    if (!socket_.bind(local, static_cast<quint16>(port_))) {
        qCWarning(lcVoipSocket) << "cannot bind" << local << port_ << socket_.errorString();
        Status(socket_.errorString());
        return;
    }
    bound_to_ = local;
    qCInfo(lcVoipSocket) << "listening on" << local << port_;
    Status(QStringLiteral("Listening on %1:%2").arg(local.toString()).arg(port_));
}

void QtVoipSocket::Send(const std::uint8_t* data, std::size_t size) {
    if (!IsBound() || remote_.isNull()) {
        return;
    }
    socket_.writeDatagram(reinterpret_cast<const char*>(data), static_cast<qint64>(size), remote_,
                          static_cast<quint16>(port_));
}

// Reads at most one chunk of each datagram; the rest of a longer one is discarded unread.
void QtVoipSocket::ReadPending() {
    while (socket_.hasPendingDatagrams()) {
        const qint64 announced = socket_.pendingDatagramSize();
        const qint64 read =
            socket_.readDatagram(reinterpret_cast<char*>(buffer_), voip::kChunkBytes, &sender_);
        if (read < 0 || manager_ == nullptr) {
            continue;
        }
        manager_->OnDatagram(buffer_, static_cast<std::size_t>(read),
                             static_cast<std::size_t>(std::max<qint64>(announced, 0)),
                             sender_.toIPv4Address());
        if (observer_) {
            observer_();
        }
    }
}

void QtVoipSocket::Status(const QString& text) {
    if (status_) {
        status_(text.toStdString());
    }
}
