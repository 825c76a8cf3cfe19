// Reads a file chosen for Restore Settings the way the console reads the gateway's own text, and
// says whether it is a gateway settings file before anything on the gateway changes.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

inline constexpr std::size_t kMaxSettingsFileBytes = 16u * 1024u * 1024u;

struct SettingsFileVerdict {
    // Why the file must not be restored; nothing when it may.
    std::optional<std::string> refusal;
    int known_variables = 0;
    // Names this console does not mirror (a newer firmware's): ignored, never a reason to refuse.
    int unknown_names = 0;
};

SettingsFileVerdict CheckSettingsFileText(std::string_view text);
// Reads at most kMaxSettingsFileBytes + 1 bytes of the file, then checks them.
SettingsFileVerdict CheckSettingsFile(const std::string& path);
