// The byte stream the YMODEM sender talks over: the console's serial port in the product, a pty
// or a scripted fake in tests.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>

class BytePortError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class BytePort {
public:
    virtual ~BytePort() = default;
    // Writes every byte or throws BytePortError.
    virtual void Write(const std::uint8_t* data, std::size_t size) = 0;
    // Waits at most timeout for one received byte; nothing on timeout. Implementations keep the
    // user interface alive while they wait. Throws BytePortError when the port is gone.
    virtual std::optional<std::uint8_t> ReadByte(std::chrono::milliseconds timeout) = 0;
    // Drops whatever was received and not read yet.
    virtual void DiscardInput() = 0;
    // Returns once the bytes written so far have left the port; a serial line needs a second for
    // a 1K block at 9600 baud. Implementations keep the user interface alive while they wait.
    virtual void WaitUntilSent() {}
};
