// The VoIP-lost timer: one shot, 250 ms after the last accepted datagram.
#pragma once

#include <QTimer>
#include <functional>

#include "source/audio/VoipAudioFormat.h"
#include "source/audio/VoipHooks.h"

// Each Restart of the single-shot QTimer pushes expiry a full 250 ms out again, so the callback
// runs only after a gap of that length.
class QtVoipLostTimer final : public VoipLostTimer {
public:
    explicit QtVoipLostTimer(std::function<void()> expired) {
        timer_.setSingleShot(true);
        timer_.setInterval(voip::kLostTimeoutMs);
        QObject::connect(&timer_, &QTimer::timeout, std::move(expired));
    }
    void Restart() override { timer_.start(); }
    void Stop() override { timer_.stop(); }
    bool IsActive() const { return timer_.isActive(); }

private:
    QTimer timer_;
};
