// The link's view of the current connection settings.
#pragma once

#include "source/app/AppLinkSettings.h"
#include "source/link/ConnectionSettingsSource.h"

class LinkSettingsSource final : public ConnectionSettingsSource {
public:
    explicit LinkSettingsSource(const AppLinkSettings& settings) : settings_(settings) {}

    LinkPortSettings PortSettings() const override;
    std::string ComPortText() const override;
    std::string DevicePassword() const override;

private:
    const AppLinkSettings& settings_;
};
