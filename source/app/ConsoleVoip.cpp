// Wiring of the VoIP manager to the link, the mirror and the main window.
#include "source/app/ConsoleVoip.h"

#include <QMainWindow>
#include <QStatusBar>

#include "source/app/AppLinkSettings.h"
#include "source/app/CentralObjects.h"

// Members are built in declaration order, so sound_ is made after manager_ from its playback and
// capture parts. Links that need both ends to exist are therefore made in the body below.
ConsoleVoip::ConsoleVoip(CentralObjects& central, const AppLinkSettings& link_settings, int port,
                         QMainWindow& main_window)
    : central_(central),
      link_settings_(link_settings),
      socket_(port),
      lost_timer_([this] { manager_.OnVoipLost(); }),
      manager_(central.encoder, socket_, sound_, lost_timer_, *this),
      sound_(manager_.Playback(), manager_.Capture()),
      settings_window_(manager_, *this, &main_window),
      routing_window_(central.mirror, central.encoder, central.link, &main_window) {
    // The socket, sound, capture and manager point at each other. The manager's view is set here,
    // once every member exists.
    socket_.SetManager(&manager_);
    manager_.Playback().SetOutput(&sound_);
    sound_.SetClockListener(&socket_);
    manager_.Capture().SetListener(&manager_);
    manager_.SetView(&settings_window_);
    // The socket reports to status panel 1 and the sound device to panel 2 of the settings window.
    socket_.SetStatusListener(
        [this](const std::string& text) { settings_window_.ShowStatusPanel(1, text); });
    sound_.SetErrorListener(
        [this](const std::string& text) { settings_window_.ShowStatusPanel(2, text); });
    central.mirror.AddObserver(&routing_window_);

    // The main window owns the label as its parent; label_ is a QPointer, so it turns null if the
    // window deletes the label first.
    label_ = new QLabel(&main_window);
    label_->setObjectName("lblVoIPConnection");
    label_->setTextFormat(Qt::PlainText);
    main_window.statusBar()->addPermanentWidget(label_);
    // The null check keeps a late update from writing to a deleted label.
    settings_window_.SetConnectionLabelListener([this](const QString& text) {
        if (label_) {
            label_->setText(text);
        }
    });
    // Called only after every listener above is set, so the label and status panels are already
    // connected when the settings are shown.
    settings_window_.ShowSettings();
}

// A TCP link counts as a telnet link here.
bool ConsoleVoip::IsTelnetLink() const {
    return link_settings_.tcp;
}

std::string ConsoleVoip::LocalAddress() const {
    return central_.tcp_port.LocalAddress();
}

// Settings are held by reference, so each call returns the address as currently configured.
std::string ConsoleVoip::GatewayAddress() const {
    return link_settings_.address;
}
