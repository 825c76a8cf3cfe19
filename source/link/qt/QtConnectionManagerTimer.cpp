// Connection manager timer.
#include "source/link/qt/QtConnectionManagerTimer.h"

QtConnectionManagerTimer::QtConnectionManagerTimer(std::function<void()> on_expired)
    : on_expired_(std::move(on_expired)) {
    // Fires on every interval until stopped; an unset callback makes a tick do nothing.
    QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] {
        if (on_expired_) {
            on_expired_();
        }
    });
}

void QtConnectionManagerTimer::SetTimer(int milliseconds) {
    // Restarts, so the next tick is a full interval away.
    timer_.stop();
    timer_.setInterval(milliseconds);
    timer_.start();
}
