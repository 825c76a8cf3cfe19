// The gateway commands that carry a secret, in one table: the terminal's display, its command
// history, its echo handling and Save Log all mask by it.
#pragma once

#include <string>
#include <string_view>

namespace terminal {

inline constexpr std::string_view kSecretMask = "********";

// The line with the secret of every command in it replaced by kSecretMask. The gateway splits a
// command at any run of blanks and tabs, so the words are found the same way; everything from the
// secret to the end of the line (before a closing "!" frame) is masked, quoted or not.
std::string MaskSecretCommands(std::string_view line);

}  // namespace terminal
