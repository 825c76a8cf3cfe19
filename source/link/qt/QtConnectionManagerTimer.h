// ConnectionManagerTimer on a QTimer: fires repeatedly once set.
#pragma once

#include <QTimer>
#include <functional>

#include "source/link/ConnectionManagerHooks.h"

class QtConnectionManagerTimer final : public ConnectionManagerTimer {
public:
    // on_expired usually dispatches TIMER_EXPIRED to the connection manager.
    explicit QtConnectionManagerTimer(std::function<void()> on_expired = {});

    void SetOnExpired(std::function<void()> on_expired) { on_expired_ = std::move(on_expired); }
    void SetTimer(int milliseconds) override;
    void Stop() override { timer_.stop(); }
    bool IsActive() const { return timer_.isActive(); }

private:
    QTimer timer_;
    std::function<void()> on_expired_;
};
