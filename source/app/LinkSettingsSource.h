// The link's view of the current connection settings.
#pragma once

#include <QObject>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "source/app/AppLinkSettings.h"
#include "source/link/ConnectionSettingsSource.h"

class LinkSettingsSource final : public ConnectionSettingsSource {
public:
    // The serial devices present; QSerialPortInfo unless replaced (tests).
    using SerialPortLister = std::function<std::vector<std::string>()>;

    explicit LinkSettingsSource(const AppLinkSettings& settings, SerialPortLister lister = {});

    LinkPortSettings PortSettings() const override;
    std::string ComPortText() const override;
    std::string DevicePassword() const override;
    std::vector<std::string> SerialPortsPresent() const override;

private:
    std::string SerialDevice() const;

    const AppLinkSettings& settings_;
    SerialPortLister lister_;
    // The devices read while one event is handled; the next event reads them again.
    mutable std::optional<std::vector<std::string>> present_;
    QObject present_owner_;  // forgets the list when control is back in the event loop
};
