// The VoIP manager's UDP socket on the VoIP port, bound where the gateway was told to send; every
// datagram reaches the manager through a fixed 128-byte buffer.
//
// While the sound output plays, the socket is read on each tick of the play clock, just before the
// ring is read, instead of on each datagram: a chunk is placed against the same play position
// either way, and the console wakes 100 times a second instead of 225. Before playback starts (the
// first chunk starts it) and without a sound output, each datagram wakes the socket.
//
// A plain socket rather than QUdpSocket: QUdpSocket needs four system calls per datagram and its
// read notifier cannot be paused, which would keep one wake-up per datagram.
#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <functional>
#include <memory>
#include <string>

#include "source/audio/VoipAudioFormat.h"
#include "source/audio/VoipHooks.h"
#include "source/audio/qt/PlayClockListener.h"

class VoIPManager_t;

class QtVoipSocket final : public QObject, public VoipSocket, public PlayClockListener {
    Q_OBJECT
public:
    // port: local and remote UDP port (23000 unless the command line says otherwise).
    explicit QtVoipSocket(int port, QObject* parent = nullptr);
    ~QtVoipSocket() override;

    void SetManager(VoIPManager_t* manager) { manager_ = manager; }
    // Panel 1 of the VoIP window: the socket's state and errors.
    void SetStatusListener(std::function<void(const std::string&)> listener) {
        status_ = std::move(listener);
    }
    // Called after each datagram was handed to the manager (measurements).
    void SetDatagramObserver(std::function<void()> observer) { observer_ = std::move(observer); }
    int Port() const { return port_; }
    bool IsBound() const { return fd_ >= 0; }
    // The dotted address bound to; empty while unbound.
    std::string BoundAddress() const { return bound_to_; }
    // True while datagrams wait for the play clock's tick.
    bool ReadOnClockTick() const { return on_clock_; }

    void SetRemoteHost(std::uint32_t gateway, const std::string& local_address) override;
    void Send(const std::uint8_t* data, std::size_t size) override;

    void OnPlayClockStarted() override;
    void OnPlayClockTick() override;
    void OnPlayClockStopped() override;

    // At most this many datagrams are read at a time, so a flood cannot hold the event loop; the
    // rest waits for the next turn (or is dropped by the system when its buffer is full).
    static constexpr int kMaxDatagramsPerRead = 64;

private:
    void Close();
    void ReadPending();
    void Status(const std::string& text);

    int port_;
    int fd_ = -1;
    std::unique_ptr<QSocketNotifier> notifier_;
    bool on_clock_ = false;
    std::uint32_t remote_ = 0;  // host order; 0 while unknown
    std::string bound_to_;
    VoIPManager_t* manager_ = nullptr;
    std::function<void(const std::string&)> status_;
    std::function<void()> observer_;
    std::uint8_t buffer_[voip::kChunkBytes] = {};
};
