// The console's VoIP: the manager with its UDP socket, sound devices and VoIP-lost timer, and the
// "VoIP Settings" and "VoIP Routing" windows, wired to the link and the main window.
#pragma once

#include <QLabel>
#include <QPointer>
#include <string>

#include "source/audio/VoIPManager.h"
#include "source/audio/qt/QtVoipLostTimer.h"
#include "source/audio/qt/QtVoipSocket.h"
#include "source/audio/qt/QtVoipSound.h"
#include "source/audio/ui/VoIPForm.h"
#include "source/audio/ui/VoIPRoutingForm.h"

struct AppLinkSettings;
class CentralObjects;
class QMainWindow;

class ConsoleVoip final : private VoipLinkInfo {
public:
    // port: the local and remote UDP port; main_window shows the VoIP status label in its status
    // bar and owns the two windows.
    ConsoleVoip(CentralObjects& central, const AppLinkSettings& link_settings, int port,
                QMainWindow& main_window);

    VoIPManager_t& Manager() { return manager_; }
    TVoIPForm& SettingsWindow() { return settings_window_; }
    TVoIPRoutingForm& RoutingWindow() { return routing_window_; }
    QtVoipSound& Sound() { return sound_; }
    QtVoipSocket& Socket() { return socket_; }
    QString ConnectionLabel() const { return label_ ? label_->text() : QString(); }

private:
    // VoipLinkInfo
    bool IsTelnetLink() const override;
    std::string LocalAddress() const override;
    std::string GatewayAddress() const override;

    CentralObjects& central_;
    const AppLinkSettings& link_settings_;
    QtVoipSocket socket_;
    QtVoipLostTimer lost_timer_;
    VoIPManager_t manager_;
    QtVoipSound sound_;
    TVoIPForm settings_window_;
    TVoIPRoutingForm routing_window_;
    QPointer<QLabel> label_;
};
