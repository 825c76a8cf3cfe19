// Reads the access masks, passwords and command settings out of the device state mirror.
#include "source/access/DeviceMirrorAccess.h"

#include <cstring>

#include "source/mirror/DeviceMirror.h"

namespace {

// A mirrored string up to its terminator, never past its capacity.
template <std::size_t N>
std::string MirroredText(const char (&text)[N]) {
    return std::string(text, strnlen(text, N));
}

}  // namespace

std::uint32_t DeviceMirrorAccessSettings::UserActions() const {
    return mirror_.user_actions;
}

std::uint32_t DeviceMirrorAccessSettings::AdminActions() const {
    return mirror_.admin_actions;
}

std::string DeviceMirrorAccessSettings::UserPassword() const {
    return MirroredText(mirror_.user_password);
}

std::string DeviceMirrorAccessSettings::AdminPassword() const {
    return MirroredText(mirror_.admin_password);
}

void DeviceMirrorAccessSettings::StoreActionLevels(std::uint32_t user_actions,
                                                   std::uint32_t admin_actions) {
    mirror_.user_actions = user_actions;
    mirror_.admin_actions = admin_actions;
}

GatewayCommandSettings DeviceMirrorCommandSettings::Command(int number) const {
    if (number < 0 || number >= kGatewayCommandCount) {
        return {};
    }
    const ram_command_info_t& entry = mirror_.commands[number];
    return {MirroredText(entry.nm), static_cast<int>(entry.ul), entry.eb};
}
