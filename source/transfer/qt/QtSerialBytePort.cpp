// QSerialPort adaptor; see QtSerialBytePort.h.
#include "source/transfer/qt/QtSerialBytePort.h"

#include <QElapsedTimer>
#include <QThread>

#ifdef Q_OS_UNIX
#include <sys/ioctl.h>
#endif

namespace {
// Waits are cut into slices so that window messages run in between.
constexpr int kSliceMs = 20;
}  // namespace

// Throws when the port is closed or does not queue every byte, then waits in 20 ms slices, running
// the pump, until Qt has handed its buffer to the driver; a slice that only times out is not an
// error.
void QtSerialBytePort::Write(const std::uint8_t* data, std::size_t size) {
    if (!port_.isOpen() || port_.write(reinterpret_cast<const char*>(data),
                                       static_cast<qint64>(size)) != static_cast<qint64>(size)) {
        throw BytePortError("serial write failed: " + port_.errorString().toStdString());
    }
    while (port_.bytesToWrite() > 0) {
        if (!port_.waitForBytesWritten(kSliceMs) && port_.error() != QSerialPort::TimeoutError &&
            port_.error() != QSerialPort::NoError) {
            throw BytePortError("serial write failed: " + port_.errorString().toStdString());
        }
        pump_.ProcessEvents();
    }
}

// Returns a byte already buffered without waiting; otherwise waits at most 20 ms per slice and
// runs the pump between slices; nothing is returned after the timeout, and a closed port throws.
std::optional<std::uint8_t> QtSerialBytePort::ReadByte(std::chrono::milliseconds timeout) {
    QElapsedTimer elapsed;
    elapsed.start();
    for (;;) {
        char byte = 0;
        if (port_.bytesAvailable() > 0 && port_.getChar(&byte)) {
            return static_cast<std::uint8_t>(byte);
        }
        if (!port_.isOpen()) {
            throw BytePortError("the serial port was closed");
        }
        const qint64 left = timeout.count() - elapsed.elapsed();
        if (left <= 0) {
            return std::nullopt;
        }
        port_.waitForReadyRead(static_cast<int>(std::min<qint64>(left, kSliceMs)));
        pump_.ProcessEvents();
    }
}

// readAll drops Qt's own buffer and clear drops the driver's input queue, so neither can yield
// stale bytes.
void QtSerialBytePort::DiscardInput() {
    port_.readAll();
    port_.clear(QSerialPort::Input);
}

void QtSerialBytePort::WaitUntilSent() {
    // Write() has handed everything to the driver; what is left is the driver's output queue.
#ifdef Q_OS_UNIX
    for (;;) {
        int queued = 0;
        // Polls the driver's output queue every millisecond until it is empty; a closed port or a
        // failing ioctl ends the wait at once, and outside Unix there is no wait at all.
        if (!port_.isOpen() || ::ioctl(port_.handle(), TIOCOUTQ, &queued) != 0 || queued <= 0) {
            return;
        }
        QThread::msleep(1);
        pump_.ProcessEvents();
    }
#endif
}
