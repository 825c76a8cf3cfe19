// The console's central objects (device link, device state mirror, command encoder, connection
// manager) with their Qt ports, clock and timer, created and wired in one place. The application
// builds its windows around them; the integration tests build the same graph around recording
// stand-ins.
#pragma once

#include <memory>
#include <optional>

#include "source/encoder/CommandEncoder.h"
#include "source/encoder/DeviceMirrorSettings.h"
#include "source/link/ConnectionManager.h"
#include "source/app/MirrorLinkAdaptor.h"
#include "source/link/SerialCommClass.h"
#include "source/link/qt/QtConnectionManagerTimer.h"
#include "source/link/qt/QtSerialLinkPort.h"
#include "source/link/qt/QtTcpLinkPort.h"
#include "source/link/qt/QtWaitClock.h"
#include "source/mirror/DeviceMirror.h"
#include "zir_345/PersistenceBuffer.h"

class CentralObjects final {
public:
    // What the connection manager and the link report to: the windows, or stand-ins for them.
    struct Views {
        ConnectionStatusView& status;
        ConnectionMainWindow& main_window;
        ConnectionPeers& peers;
        LinkView& link_view;
    };

    // The link, mirror and encoder; the connection manager follows with ConnectViews(), once the
    // windows it reports to exist (they are built on the link, mirror and encoder).
    explicit CentralObjects(const ConnectionSettingsSource& settings);
    CentralObjects(const ConnectionSettingsSource& settings, const Views& views);
    ~CentralObjects();
    CentralObjects(const CentralObjects&) = delete;
    CentralObjects& operator=(const CentralObjects&) = delete;

    // Creates the connection manager and joins it, the link and the timer. Once.
    void ConnectViews(const Views& views);
    ConnectionManager& Manager() { return *manager_; }
    const ConnectionManager& Manager() const { return *manager_; }

private:
    const ConnectionSettingsSource& settings_;

public:
    QtSerialLinkPort serial_port;
    QtTcpLinkPort tcp_port;
    QtWaitClock clock;
    QtConnectionManagerTimer timer;
    SerialCommClass link;

private:
    std::unique_ptr<DeviceMirror> mirror_storage_;  // large: kept on the heap

public:
    DeviceMirror& mirror;
    DeviceMirrorSettings mirror_settings;
    PersistenceBuffer persistence_buffer;
    CommandEncoder encoder;
    MirrorLinkAdaptor mirror_hooks;

private:
    std::optional<ConnectionManager> manager_;
};
