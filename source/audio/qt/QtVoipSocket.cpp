// UDP for the VoIP audio.
#include "source/audio/qt/QtVoipSocket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QLoggingCategory>
#include <cerrno>
#include <cstring>

#include "source/audio/VoIPManager.h"

Q_LOGGING_CATEGORY(lcVoipSocket, "zoratovix.voip.socket")

QtVoipSocket::QtVoipSocket(int port, QObject* parent) : QObject(parent), port_(port) {}

QtVoipSocket::~QtVoipSocket() {
    Close();
}

// The notifier is dropped before the descriptor closes, so nothing watches a closed descriptor;
// clearing bound_to_ makes the next SetRemoteHost bind again.
void QtVoipSocket::Close() {
    notifier_.reset();
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    bound_to_.clear();
}

void QtVoipSocket::SetRemoteHost(std::uint32_t gateway, const std::string& local_address) {
    remote_ = gateway;
    const std::string local = local_address.empty() ? "0.0.0.0" : local_address;
    if (IsBound() && bound_to_ == local) {
        return;
    }
    Close();
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port_));
    if (::inet_pton(AF_INET, local.c_str(), &address.sin_addr) != 1) {
        Status("Invalid host.");
        return;
    }
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0 || ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        const std::string error = std::strerror(errno);
        if (fd >= 0) {
            ::close(fd);
        }
        qCWarning(lcVoipSocket) << "cannot bind" << local.c_str() << port_ << error.c_str();
        Status(error);
        return;
    }
    fd_ = fd;
    bound_to_ = local;
    notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &QtVoipSocket::ReadPending);
    // A socket bound while the play clock runs starts with its notifier off, so reads stay on the
    // ticks.
    notifier_->setEnabled(!on_clock_);
    qCInfo(lcVoipSocket) << "listening on" << local.c_str() << port_;
    Status("Listening on " + local + ":" + std::to_string(port_));
}

void QtVoipSocket::Send(const std::uint8_t* data, std::size_t size) {
    // Nothing is sent while unbound or before a gateway address is known.
    if (!IsBound() || remote_ == 0) {
        return;
    }
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<std::uint16_t>(port_));
    to.sin_addr.s_addr = htonl(remote_);
    // A full send buffer loses this chunk, like any datagram on the way.
    ::sendto(fd_, data, size, 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
}

// From now on datagrams wait in the system buffer until the next tick reads them.
void QtVoipSocket::OnPlayClockStarted() {
    on_clock_ = true;
    if (notifier_) {
        notifier_->setEnabled(false);
    }
}

void QtVoipSocket::OnPlayClockTick() {
    ReadPending();
}

// Called from inside the manager (playback stops): what waits is read when the notifier reports it.
void QtVoipSocket::OnPlayClockStopped() {
    on_clock_ = false;
    if (notifier_) {
        notifier_->setEnabled(true);
    }
}

// Reads at most one chunk of each datagram; the rest of a longer one is discarded unread (the
// system still reports its whole length).
void QtVoipSocket::ReadPending() {
    // A retry after EINTR also counts toward the limit.
    for (int count = 0; fd_ >= 0 && count < kMaxDatagramsPerRead; ++count) {
        sockaddr_in sender{};
        socklen_t sender_size = sizeof sender;
        const ssize_t announced = ::recvfrom(fd_, buffer_, sizeof buffer_, MSG_TRUNC,
                                             reinterpret_cast<sockaddr*>(&sender), &sender_size);
        if (announced < 0) {
            if (errno == EINTR) {
                continue;
            }
            if (errno != EAGAIN && errno != EWOULDBLOCK) {
                Status(std::strerror(errno));
            }
            return;
        }
        // Without a manager the datagrams are still drained, then dropped.
        if (manager_ == nullptr) {
            continue;
        }
        const std::size_t whole = static_cast<std::size_t>(announced);
        // With MSG_TRUNC, announced is the datagram's full length: a 200-byte datagram gives read
        // 128 and whole 200, which the manager drops as a fragment.
        const std::size_t read = whole < sizeof buffer_ ? whole : sizeof buffer_;
        // A sender that is not IPv4 gives 0, which never matches the gateway, so the manager
        // counts it as an address error.
        const std::uint32_t from = sender.sin_family == AF_INET ? ntohl(sender.sin_addr.s_addr) : 0;
        manager_->OnDatagram(buffer_, read, whole, from);
        if (observer_) {
            observer_();
        }
    }
}

void QtVoipSocket::Status(const std::string& text) {
    if (status_) {
        status_(text);
    }
}
