// POSIX descriptor port; see FdBytePort.h.
#include "source/transfer/FdBytePort.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace {
// The pump runs at least this often while the port waits.
constexpr std::chrono::milliseconds kPumpSlice{20};

// Appends strerror(errno) to the message, so it must be called straight after the failing system
// call, before anything else can change errno.
[[noreturn]] void Fail(const char* what) {
    throw BytePortError(std::string(what) + ": " + std::strerror(errno));
}
}  // namespace

FdBytePort::FdBytePort(int fd, EventPump& pump) : fd_(fd), pump_(pump) {
    // Reserves the usual read size up front; Fill still resizes to 4096 before each read.
    buffer_.reserve(4096);
}

void FdBytePort::Write(const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd_, data, size);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            // On a non-blocking descriptor with a full output queue, waits at most one pump slice
            // for room, keeps the interface alive, and retries the bytes still unsent.
            if (errno == EAGAIN) {
                pollfd entry{fd_, POLLOUT, 0};
                ::poll(&entry, 1, static_cast<int>(kPumpSlice.count()));
                pump_.ProcessEvents();
                continue;
            }
            Fail("write");
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
}

bool FdBytePort::Fill(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        // Clamps each poll to 0..20 ms. With 55 ms left, the polls take roughly 20, 20 and 15 ms,
        // then one zero-length poll after the deadline.
        const auto slice = std::max(std::chrono::milliseconds(0), std::min(left, kPumpSlice));
        pollfd entry{fd_, POLLIN, 0};
        const int ready = ::poll(&entry, 1, static_cast<int>(slice.count()));
        if (ready < 0 && errno != EINTR) {
            Fail("poll");
        }
        if (ready > 0) {
            buffer_.resize(4096);
            const ssize_t got = ::read(fd_, buffer_.data(), buffer_.size());
            if (got > 0) {
                buffer_.resize(static_cast<std::size_t>(got));
                next_ = 0;
                return true;
            }
            buffer_.clear();
            // A read of 0 after poll reported data is end of file and counts as the port closing;
            // EINTR and EAGAIN go round for another poll.
            if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
                throw BytePortError("the port was closed");
            }
        }
        // Checked after the poll, so a zero timeout still makes one non-blocking poll and read
        // before giving up.
        if (left <= std::chrono::milliseconds(0)) {
            return false;
        }
        pump_.ProcessEvents();
    }
}

std::optional<std::uint8_t> FdBytePort::ReadByte(std::chrono::milliseconds timeout) {
    // Refills only once every buffered byte has been handed out; bytes already buffered return at
    // once, whatever the timeout.
    if (next_ >= buffer_.size() && !Fill(timeout)) {
        return std::nullopt;
    }
    return buffer_[next_++];
}

void FdBytePort::DiscardInput() {
    buffer_.clear();
    next_ = 0;
    // With a zero timeout, each pass drains what is already pending and stops at the first poll
    // that finds nothing; the pump is not called.
    while (Fill(std::chrono::milliseconds(0))) {
        buffer_.clear();
        next_ = 0;
    }
}

void FdBytePort::WaitUntilSent() {
    // The output queue of a tty; a pty, a pipe or a socket reports none (or fails), which is
    // right: there is no line to wait for.
    for (;;) {
        int queued = 0;
        // Returns as soon as the ioctl fails or the queue is empty. Otherwise it sleeps 1 ms
        // through a poll on no descriptors and pumps.
        if (::ioctl(fd_, TIOCOUTQ, &queued) != 0 || queued <= 0) {
            return;
        }
        ::poll(nullptr, 0, 1);
        pump_.ProcessEvents();
    }
}
