// A window opened through a protected action, as access control's window guard sees it.
#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <string_view>

#include "source/access/ProtectedWindows.h"
#include "source/ui/common/GatewayText.h"

class GuardedWindow final : public ProtectedWindow {
public:
    // Without lock and unlock the window is disabled while the link is down and closed when its
    // grant is gone.
    GuardedWindow(QWidget& window, std::function<void(std::string_view)> lock = {},
                  std::function<void()> unlock = {})
        : window_(window), lock_(std::move(lock)), unlock_(std::move(unlock)) {}

    bool IsOpen() const override { return window_.isVisible(); }
    void Lock(std::string_view reason) override {
        if (lock_) {
            lock_(reason);
        } else if (reason == kLinkLostLockMessage) {
            window_.setEnabled(false);
            window_.setToolTip(FromGatewayText(reason));
        } else {
            window_.close();
        }
    }
    void Unlock() override {
        if (unlock_) {
            unlock_();
            return;
        }
        window_.setEnabled(true);
        window_.setToolTip(QString());
    }

private:
    QWidget& window_;
    std::function<void(std::string_view)> lock_;
    std::function<void()> unlock_;
};
