// See QtFirmwareSerialLine.h.
#include "source/maintenance/qt/QtFirmwareSerialLine.h"

#include "source/transfer/qt/QtSerialBytePort.h"

namespace {

// The link reads the line again however the transfer ends.
class LentPort {
public:
    explicit LentPort(QtSerialLinkPort& port) : port_(port), serial_(port.LendPort()) {}
    // The port is taken back in the destructor, so it comes back even when the transfer throws.
    // Copying is deleted so it is taken back exactly once.
    ~LentPort() { port_.TakePortBack(); }
    LentPort(const LentPort&) = delete;
    LentPort& operator=(const LentPort&) = delete;
    QSerialPort& Serial() { return serial_; }

private:
    QtSerialLinkPort& port_;
    QSerialPort& serial_;
};

}  // namespace

void QtFirmwareSerialLine::WithLine(const std::function<void(BytePort&)>& transfer) {
    // The check comes before lending, so a closed port is never lent or taken back.
    if (!port_.IsOpen()) {
        throw BytePortError("the serial port is not open");
    }
    // `lent` is declared before `line`, so the byte port is destroyed before the port is taken
    // back.
    LentPort lent(port_);
    QtSerialBytePort line(lent.Serial(), pump_);
    transfer(line);
}
