// What access control reads from the device state mirror (the action masks and the two passwords)
// and the one thing it writes there: the masks the Access Level Settings window chose.
#pragma once

#include <cstdint>
#include <string>

class AccessSettings {
public:
    virtual ~AccessSettings() = default;

    virtual std::uint32_t UserActions() const = 0;
    virtual std::uint32_t AdminActions() const = 0;
    virtual std::string UserPassword() const = 0;
    virtual std::string AdminPassword() const = 0;

    // The chosen masks take effect at once, before the gateway reports them back, so the next
    // protected action already asks by the new levels.
    virtual void StoreActionLevels(std::uint32_t user_actions, std::uint32_t admin_actions) = 0;
};
