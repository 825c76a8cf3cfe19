// A window opened through a protected action, as access control's window guard sees it.
#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <string_view>

#include "source/access/ProtectedWindows.h"
#include "source/ui/common/GatewayText.h"
#include "source/ui/common/WindowLock.h"

class GuardedWindow final : public ProtectedWindow {
public:
    // Without lock and unlock the window takes no input while the link is down (its Done or Close
    // button still closes it) and is closed when its grant is gone.
    GuardedWindow(QWidget& window, std::function<void(std::string_view)> lock = {},
                  std::function<void()> unlock = {})
        : window_(window), lock_(std::move(lock)), unlock_(std::move(unlock)) {}

    bool IsOpen() const override { return window_.isVisible(); }
    void Lock(std::string_view reason) override {
        if (lock_) {
            lock_(reason);
        } else if (reason == kLinkLostLockMessage) {
            lock_window_.Lock(FromGatewayText(reason));
        } else {
            lock_window_.Unlock();
            window_.close();
        }
    }
    void Unlock() override {
        if (unlock_) {
            unlock_();
            return;
        }
        lock_window_.Unlock();
    }

private:
    QWidget& window_;
    std::function<void(std::string_view)> lock_;
    std::function<void()> unlock_;
    WindowLock lock_window_{window_};
};
