// The byte port under the device link: a serial port or a TCP connection to the gateway's telnet
// service. Qt adaptors implement it; tests use fakes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

enum class LinkPortKind {
    dlWin32,    // serial port
    dlWinsock,  // TCP, raw bytes
};

struct LinkPortSettings {
    LinkPortKind kind = LinkPortKind::dlWin32;
    std::string serial_port;  // "COM3", "ttyUSB0" or a device path
    int baud = 115200;        // 8 data bits, no parity, 1 stop bit, no flow control
    std::string address;      // TCP
    int tcp_port = 23;        // the telnet service; no telnet option processing
};

// Why a port could not be opened, in the terms the operator can act on.
enum class LinkPortError {
    Unknown,           // nothing more is known (a TCP address, a failed close)
    PermissionDenied,  // this user may not use the device
    NoSuchDevice,      // nothing at that name: an unplugged adapter
    Busy,              // another program holds the device
    Other,             // see system_text
};

struct LinkPortOpenFailure {
    LinkPortError kind = LinkPortError::Unknown;
    std::string device;       // the device that was to be opened, when there is one
    std::string system_text;  // the system's own words for the error
    std::string holder;       // the program holding a busy device, when the system says
};

// Notifications of a port, delivered on the user-interface thread.
class LinkPortListener {
public:
    virtual ~LinkPortListener() = default;

    // Received bytes, in reads of at most 4096 characters.
    virtual void DataReceived(const char* data, std::size_t length) = 0;
    virtual void TcpConnected() = 0;
    virtual void TcpDisconnected() = 0;
    virtual void TcpError(int error_number) = 0;
};

class LinkPort {
public:
    virtual ~LinkPort() = default;

    virtual void SetListener(LinkPortListener* listener) = 0;
    // False when the port cannot be opened (a TCP connection completes later, with TcpConnected
    // or TcpError).
    virtual bool Open(const LinkPortSettings& settings) = 0;
    // Why the last Open returned false.
    virtual LinkPortOpenFailure LastOpenFailure() const { return {}; }
    // False when the port reports an error while closing.
    virtual bool Close() = 0;
    virtual bool IsOpen() const = 0;
    // False when the port raised an error; the text is then dropped.
    virtual bool Write(std::string_view text) = 0;
};
