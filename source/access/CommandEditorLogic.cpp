// Key filters and redraw values of the command editor.
#include "source/access/CommandEditorLogic.h"

#include <algorithm>

#include "source/portconfig/EditFilters.h"
#include "zir_345/destinations.h"

namespace {

bool IsDigit(char key) {
    return key >= '0' && key <= '9';
}

// The low 12 bits, one per receiver port 1 to 12.
constexpr std::uint16_t kAllPorts = 0x0FFF;

}  // namespace

// The number box is an ordinary whole-number edit: the shared filters decide.
KeyVerdict CommandNumberKey(char key) {
    // Any verdict of the shared filter other than Accept becomes Refuse.
    return editfilters::DigitKeyFilter({}, key) == editfilters::KeyVerdict::Accept
               ? KeyVerdict::Accept
               : KeyVerdict::Refuse;
}

std::optional<int> ParseCommandNumber(std::string_view text) {
    const std::optional<long> number = editfilters::ParseInteger(text);
    // Numbers of 1000 or more are refused here: "999" gives 999, "1000" gives nothing.
    if (!number || *number >= kGatewayCommandCount) {
        return std::nullopt;
    }
    return static_cast<int>(*number);
}

KeyVerdict CommandNameKey(char key, std::size_t current_length) {
    // These are checked before the length limit, so backspace and "." still work on a full
    // 6-character name.
    if (key == kBackspace || key == '.') {
        return KeyVerdict::Accept;
    }
    if (current_length >= kMaxCommandNameLength) {
        return KeyVerdict::Refuse;
    }
    if (IsDigit(key) || key == '*' || key == '#' || key == 'A' || key == 'B' || key == 'C') {
        return KeyVerdict::Accept;
    }
    // A blank is refused outright rather than reaching the DTMF warning that other keys fall
    // through to.
    if (key == ' ') {
        return KeyVerdict::Refuse;
    }
    return KeyVerdict::AskDtmfWarning;
}

KeyVerdict ReceiversKey(char key) {
    return key == kBackspace || IsDigit(key) || key == ',' || key == '-' || key == '.'
               ? KeyVerdict::Accept
               : KeyVerdict::Refuse;
}

std::string ReceiversText(std::uint16_t blocked_receivers) {
    // For example, blocked 0x0005 gives ~0x0005 & 0x0FFF = 0x0FFA, which means ports 2 and 4 to 12
    // may execute. The mask drops bits above port 12.
    return PortsEnabledMaskToText(static_cast<std::uint16_t>(~blocked_receivers & kAllPorts));
}

CommandEditorValues CommandEditorValuesFor(const GatewayCommandSettings& command) {
    return {command.name, ReceiversText(command.blocked_receivers), command.security_level};
}
