// The command editor's rules without its window: the key filters of its three edits, which
// number texts are accepted, and the values a redraw shows for a command.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "source/access/CommandSettingsSource.h"

inline constexpr std::string_view kDtmfWarningTitle = "Warning";
inline constexpr std::string_view kDtmfWarningText =
    "Warning: Only 0-9, A-C, #, and * can be entered from DTMF.  Continue anyway?";
inline constexpr std::size_t kMaxCommandNameLength = 6;

enum class KeyVerdict {
    Accept,
    Refuse,
    AskDtmfWarning,  // accept only when the operator confirms the warning
};

inline constexpr char kBackspace = '\b';

// Command number box: digits and backspace.
KeyVerdict CommandNumberKey(char key);
// A whole number 0..999 written with digits only; nothing for any other text (also empty).
std::optional<int> ParseCommandNumber(std::string_view text);

// Name box: backspace and "." always; nothing more once the name has 6 characters; the DTMF keys
// 0-9 * # A B C; never a blank; anything else after the warning.
KeyVerdict CommandNameKey(char key, std::size_t current_length);

// Receiver box: digits, backspace, ",", "-" and ".".
KeyVerdict ReceiversKey(char key);

// The ports that may execute the command (the complement of its block mask) as a port list,
// "1,3-5,12".
std::string ReceiversText(std::uint16_t blocked_receivers);

// What a redraw shows for one command.
struct CommandEditorValues {
    std::string name;
    std::string receivers;
    int security_level = 0;

    bool operator==(const CommandEditorValues&) const = default;
};

CommandEditorValues CommandEditorValuesFor(const GatewayCommandSettings& command);
