// Levels of the protected actions from the gateway's user and administrator action masks.
#include "source/access/AccessLevels.h"

namespace {

// Indexed by the action's number, so the order must follow AccessAction exactly.
constexpr std::array<std::string_view, kAccessActionCount> kActionNames = {
    "Reconnect",
    "Change Group Set",
    "Drag and Drop",
    "Change Channel",
    "Reset ZORA",
    "Edit Password Settings",
    "Edit Main Preferences",
    "Edit Group Set Name",
    "Edit Port/Group Settings",
    "Edit Macros",
    "Edit Destination Settings",
    "Edit VOIP Settings",
    "Edit ZORA IP Settings",
    "Change Console Port",
    "Access Terminal",
    "Update Firmware",
    "Save Settings (On ZORA)",
};

bool IsKnownAction(AccessAction action) {
    // Rejects any number cast into AccessAction outside 0..kAccessActionCount-1.
    const int number = static_cast<int>(action);
    return number >= 0 && number < kAccessActionCount;
}

std::uint32_t Bit(AccessAction action) {
    // For example, UpdateFirmware (15) gives 0x8000. Callers check IsKnownAction first, so the
    // shift stays below 17.
    return std::uint32_t{1} << static_cast<int>(action);
}

}  // namespace

AccessLevel AccessLevelOf(AccessAction action, std::uint32_t user_actions,
                          std::uint32_t admin_actions) {
    if (!IsKnownAction(action)) {
        // No such action: the strictest level, so a stray number never opens anything.
        return AccessLevel::Admin;
    }
    // The user mask is tested first, so a bit set in both masks gives User. With user 0x8 and
    // admin 0x8, ChangeChannel (3) is User.
    if ((user_actions & Bit(action)) != 0) {
        return AccessLevel::User;
    }
    if ((admin_actions & Bit(action)) != 0) {
        return AccessLevel::Admin;
    }
    return AccessLevel::Anybody;
}

std::string_view AccessActionName(AccessAction action) {
    // An unknown action gives an empty view instead of indexing out of range.
    return IsKnownAction(action) ? kActionNames[static_cast<std::size_t>(action)]
                                 : std::string_view{};
}

// Sets at most one bit per action and leaves Anybody with both bits clear, so AccessLevelOf on the
// result gives back each chosen level. For example, levels[15] = Admin gives admin_actions 0x8000.
ActionMasks ActionMasksFor(const std::array<AccessLevel, kAccessActionCount>& levels) {
    ActionMasks masks;
    for (int number = 0; number < kAccessActionCount; ++number) {
        const std::uint32_t bit = std::uint32_t{1} << number;
        if (levels[static_cast<std::size_t>(number)] == AccessLevel::User) {
            masks.user_actions |= bit;
        } else if (levels[static_cast<std::size_t>(number)] == AccessLevel::Admin) {
            masks.admin_actions |= bit;
        }
    }
    return masks;
}
