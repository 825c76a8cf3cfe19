// BytePort over an open POSIX descriptor (a tty or pty); the descriptor stays the caller's.
#pragma once

#include <vector>

#include "source/transfer/BytePort.h"
#include "source/transfer/EventPump.h"

class FdBytePort final : public BytePort {
public:
    FdBytePort(int fd, EventPump& pump);

    void Write(const std::uint8_t* data, std::size_t size) override;
    std::optional<std::uint8_t> ReadByte(std::chrono::milliseconds timeout) override;
    void DiscardInput() override;
    void WaitUntilSent() override;

private:
    bool Fill(std::chrono::milliseconds timeout);

    int fd_;
    EventPump& pump_;
    std::vector<std::uint8_t> buffer_;
    std::size_t next_ = 0;
};
