// Key filters and redraw values of the command editor.
#include "source/access/CommandEditorLogic.h"

#include <algorithm>

#include "zir_345/destinations.h"

namespace {

bool IsDigit(char key) {
    return key >= '0' && key <= '9';
}

constexpr std::uint16_t kAllPorts = 0x0FFF;

}  // namespace

KeyVerdict CommandNumberKey(char key) {
    return key == kBackspace || IsDigit(key) ? KeyVerdict::Accept : KeyVerdict::Refuse;
}

std::optional<int> ParseCommandNumber(std::string_view text) {
    if (text.empty() || text.size() > 4 || !std::all_of(text.begin(), text.end(), IsDigit)) {
        return std::nullopt;
    }
    int number = 0;
    for (char digit : text) {
        number = number * 10 + (digit - '0');
    }
    if (number >= kGatewayCommandCount) {
        return std::nullopt;
    }
    return number;
}

KeyVerdict CommandNameKey(char key, std::size_t current_length) {
    if (key == kBackspace || key == '.') {
        return KeyVerdict::Accept;
    }
    if (current_length >= kMaxCommandNameLength) {
        return KeyVerdict::Refuse;
    }
    if (IsDigit(key) || key == '*' || key == '#' || key == 'A' || key == 'B' || key == 'C') {
        return KeyVerdict::Accept;
    }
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
    return PortsEnabledMaskToText(static_cast<std::uint16_t>(~blocked_receivers & kAllPorts));
}

CommandEditorValues CommandEditorValuesFor(const GatewayCommandSettings& command) {
    return {command.name, ReceiversText(command.blocked_receivers), command.security_level};
}
