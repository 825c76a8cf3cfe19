// Creation and wiring of the console's central objects.
#include "source/app/CentralObjects.h"

#include <cassert>

CentralObjects::CentralObjects(const ConnectionSettingsSource& settings)
    : settings_(settings),
      link(serial_port, tcp_port, settings, clock),
      mirror_storage_(std::make_unique<DeviceMirror>()),
      mirror(*mirror_storage_),
      mirror_settings(mirror),
      encoder(link, mirror_settings, persistence_buffer),
      mirror_hooks(mirror) {
    link.SetMirrorHooks(&mirror_hooks);
    link.SetConnectionCommands(&encoder);
    mirror.SetCommandSink(&link);
}

CentralObjects::CentralObjects(const ConnectionSettingsSource& settings, const Views& views)
    : CentralObjects(settings) {
    ConnectViews(views);
}

CentralObjects::~CentralObjects() {
    // The timer outlives the manager by a moment; nothing may reach the manager from it then.
    timer.Stop();
    timer.SetOnExpired({});
}

void CentralObjects::ConnectViews(const Views& views) {
    assert(!manager_.has_value());
    manager_.emplace(
        link, encoder, settings_,
        ConnectionManager::Hooks{timer, views.status, views.main_window, views.peers, clock});
    link.SetEventSink(&*manager_);
    link.SetView(&views.link_view);
    timer.SetOnExpired([this] { manager_->Dispatch(TIMER_EXPIRED); });
}
