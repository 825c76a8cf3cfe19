// Access control's and the command editor's views of the device state mirror.
#pragma once

#include "source/access/AccessSettings.h"
#include "source/access/CommandSettingsSource.h"

class DeviceMirror;

// Holds the mirror by reference and writes the chosen masks straight into it, so the mirror must
// outlive this object.
class DeviceMirrorAccessSettings final : public AccessSettings {
public:
    explicit DeviceMirrorAccessSettings(DeviceMirror& mirror) : mirror_(mirror) {}

    std::uint32_t UserActions() const override;
    std::uint32_t AdminActions() const override;
    std::string UserPassword() const override;
    std::string AdminPassword() const override;
    void StoreActionLevels(std::uint32_t user_actions, std::uint32_t admin_actions) override;

private:
    DeviceMirror& mirror_;
};

// A read-only view of the mirror. A command number outside 0..999 gives default settings rather
// than an index into the table.
class DeviceMirrorCommandSettings final : public CommandSettingsSource {
public:
    explicit DeviceMirrorCommandSettings(const DeviceMirror& mirror) : mirror_(mirror) {}

    GatewayCommandSettings Command(int number) const override;

private:
    const DeviceMirror& mirror_;
};
