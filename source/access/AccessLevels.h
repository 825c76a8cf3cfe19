// The level each protected action needs, read from the gateway's two action masks, and the masks
// made back from a chosen level per action.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "source/access/Authorizer.h"

enum class AccessLevel : int {
    Anybody = 0,
    User = 1,
    Admin = 2,
};

// USER when the action's bit is set in user_actions (also when it is set in both masks), else
// ADMIN when it is set in admin_actions, else ANYBODY.
AccessLevel AccessLevelOf(AccessAction action, std::uint32_t user_actions,
                          std::uint32_t admin_actions);

// The action's name as the Access Level Settings window lists it.
std::string_view AccessActionName(AccessAction action);

struct ActionMasks {
    std::uint32_t user_actions = 0;
    std::uint32_t admin_actions = 0;

    bool operator==(const ActionMasks&) const = default;
};

// The masks that give each action (by number) the level chosen for it.
ActionMasks ActionMasksFor(const std::array<AccessLevel, kAccessActionCount>& levels);
