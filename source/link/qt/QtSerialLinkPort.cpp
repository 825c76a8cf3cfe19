// Serial port of the device link.
#include "source/link/qt/QtSerialLinkPort.h"

#include <array>

#include "source/link/qt/SerialOpenFailure.h"

QtSerialLinkPort::QtSerialLinkPort() {
    // Past the limit the bytes wait in the driver, or are lost as on any overrun serial line.
    port_.setReadBufferSize(kReadBufferLimit);
    QObject::connect(&port_, &QSerialPort::readyRead, &port_, [this] { ReadAvailable(); });
}

bool QtSerialLinkPort::Open(const LinkPortSettings& settings) {
    open_failure_ = {};
    if (port_.isOpen()) {
        port_.close();
    }
    port_.setPortName(QString::fromStdString(settings.serial_port));
    if (port_.setBaudRate(settings.baud) && port_.setDataBits(QSerialPort::Data8) &&
        port_.setParity(QSerialPort::NoParity) && port_.setStopBits(QSerialPort::OneStop) &&
        port_.setFlowControl(QSerialPort::NoFlowControl) && port_.open(QIODevice::ReadWrite)) {
        return true;
    }
    open_failure_ =
        DescribeSerialOpenFailure(settings.serial_port, port_.error(), port_.errorString());
    return false;
}

bool QtSerialLinkPort::Close() {
    if (port_.isOpen()) {
        port_.flush();
        port_.close();
    }
    return true;
}

bool QtSerialLinkPort::IsOpen() const {
    return port_.isOpen();
}

bool QtSerialLinkPort::Write(std::string_view text) {
    if (!port_.isOpen()) {
        return false;
    }
    const auto length = static_cast<qint64>(text.size());
    return port_.write(text.data(), length) == length;
}

// One read of at most 4096 characters per turn of the event loop, handed on as one chunk; what is
// left is read on a later turn. A gateway that keeps sending cannot hold the console inside this
// function (a read may start a wait that processes events, while more keeps arriving), so timers
// and windows get their turn between reads.
void QtSerialLinkPort::ReadAvailable() {
    if (lent_) {
        return;
    }
    std::array<char, 4096> buffer;
    const qint64 read = port_.read(buffer.data(), static_cast<qint64>(buffer.size()));
    if (read > 0 && listener_ != nullptr) {
        listener_->DataReceived(buffer.data(), static_cast<std::size_t>(read));
    }
    if (port_.bytesAvailable() > 0) {
        QueueRead();
    }
}

void QtSerialLinkPort::QueueRead() {
    if (read_queued_) {
        return;
    }
    read_queued_ = true;
    QMetaObject::invokeMethod(
        &port_,
        [this] {
            read_queued_ = false;
            ReadAvailable();
        },
        Qt::QueuedConnection);
}

QSerialPort& QtSerialLinkPort::LendPort() {
    lent_ = true;
    return port_;
}

void QtSerialLinkPort::TakePortBack() {
    lent_ = false;
    if (port_.isOpen() && port_.bytesAvailable() > 0) {
        QueueRead();
    }
}
