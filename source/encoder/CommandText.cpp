// Text building blocks of the numbered commands.
#include "source/encoder/CommandText.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <vector>

#include "source/link/LinkEvents.h"

namespace zircommands {

// The arguments are measured with a copy of the argument list first, because the first vsnprintf
// uses up the list it is given. The second pass writes into a buffer one byte longer, for the
// terminating NUL, and that NUL is left out of the string. A formatting error (a negative length)
// and an empty result both give an empty string.
std::string FormatCommand(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list measure;
    va_copy(measure, args);
    const int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    std::string text;
    if (length > 0) {
        std::vector<char> buffer(static_cast<std::size_t>(length) + 1);
        std::vsnprintf(buffer.data(), buffer.size(), format, args);
        text.assign(buffer.data(), static_cast<std::size_t>(length));
    }
    va_end(args);
    return text;
}

namespace {

// This covers only C0 controls (0x00-0x1F) and DEL. The C1 range is checked separately, where
// escaped text needs it.
bool IsControlCharacter(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F;
}

// Texts the link acts on when the gateway sends them: the block markers and the CRC lines it cuts
// blocks by, and every prompt of the trigger table. "+" is left out: it is an ordinary character
// that only matters while old firmware is being flashed.
std::vector<std::string_view> LinkTexts() {
    std::vector<std::string_view> texts = {"{Start Remote Logging}", "{End Remote Logging}",
                                           "RemoteCRC", "Clear Remote CRC"};
    for (const TriggerText& trigger : kTriggerTexts) {
        if (trigger.text != "+") {
            texts.push_back(trigger.text);
        }
    }
    return texts;
}

std::optional<std::string_view> LinkTextIn(std::string_view text) {
    // The list is built once, on first use, and kept for the rest of the program. Its order
    // decides which text is reported when several appear, so block markers win over trigger
    // prompts.
    static const std::vector<std::string_view> link_texts = LinkTexts();
    for (std::string_view link_text : link_texts) {
        // This is a substring match, so a link text anywhere inside the operator's text counts,
        // not only the whole text.
        if (text.find(link_text) != std::string_view::npos) {
            return link_text;
        }
    }
    return std::nullopt;
}

std::optional<std::string> FrameBreakingReason(std::string_view text) {
    // The checks run in a fixed order and the first hit gives the reason: "!" before control
    // characters, and control characters before link texts. So "a!\n" is reported for its "!".
    if (text.find('!') != std::string_view::npos) {
        return "it contains \"!\", which ends a command";
    }
    const auto control = std::find_if(text.begin(), text.end(), IsControlCharacter);
    if (control != text.end()) {
        // The byte goes through unsigned char before widening, so a high byte prints as two hex
        // digits rather than as a sign-extended int.
        return FormatCommand(
            "it contains the control character 0x%02X, which ends the line on the gateway",
            static_cast<unsigned>(static_cast<unsigned char>(*control)));
    }
    if (const auto link_text = LinkTextIn(text)) {
        return "it contains \"" + std::string(*link_text) +
               "\", which the console would take for the gateway's own when it is reported back";
    }
    return std::nullopt;
}

// Only spaces are trimmed, not tabs, so " 1\t" fails IsOctet at its digit check.
std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && text.front() == ' ') {
        text.remove_prefix(1);
    }
    while (!text.empty() && text.back() == ' ') {
        text.remove_suffix(1);
    }
    return text;
}

bool IsOctet(std::string_view piece) {
    piece = TrimBlanks(piece);
    // More than three characters is refused before any summing, so the value stays below 1000 and
    // cannot overflow. "007" passes as 7, and "256" fails at the final comparison.
    if (piece.empty() || piece.size() > 3) {
        return false;
    }
    int value = 0;
    for (char c : piece) {
        if (c < '0' || c > '9') {
            return false;
        }
        value = value * 10 + (c - '0');
    }
    return value <= 255;
}

}  // namespace

std::optional<std::string> RefusalReasonForFieldText(std::string_view text) {
    // The quote check comes first, then the frame checks that escaped text shares.
    if (text.find('"') != std::string_view::npos) {
        return "it contains a double quote (\"), which would end the quoted field";
    }
    return FrameBreakingReason(text);
}

std::optional<std::string> RefusalReasonForEscapedText(std::string_view text) {
    // The frame checks come first, so 0x0A is reported with its line-ending explanation rather
    // than the plain control-character message below.
    if (auto reason = FrameBreakingReason(text)) {
        return reason;
    }
    // C1 characters are control characters in Latin-1 too; 0x8A even stands for a line feed in
    // the gateway's settings text.
    const auto c1 = std::find_if(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte >= 0x80 && byte <= 0x9F;
    });
    if (c1 != text.end()) {
        return FormatCommand("it contains the control character 0x%02X",
                             static_cast<unsigned>(static_cast<unsigned char>(*c1)));
    }
    return std::nullopt;
}

std::optional<std::string> RefusalReasonForPassword(std::string_view password) {
    // The size is a byte count, so a multi-byte character counts as several.
    if (password.size() > kMaxPasswordLength) {
        return FormatCommand("it is longer than the %zu characters the gateway keeps",
                             kMaxPasswordLength);
    }
    const bool unusable_character = std::any_of(password.begin(), password.end(), [](char c) {
        return c == '"' || c == '!' || c == '>' || IsControlCharacter(c);
    });
    // One combined message covers every character or link text problem, unlike the field checks,
    // which name the offender.
    if (unusable_character || LinkTextIn(password)) {
        return "it contains a character a password cannot hold (a double quote, \"!\", \">\" or a "
               "control character) or a prompt text the console's link acts on";
    }
    return std::nullopt;
}

bool IsValidDottedAddress(std::string_view text) {
    // Without this check a lone number such as "10" would pass as a single piece.
    if (text.find('.') == std::string_view::npos) {
        return false;
    }
    // Each pass cuts off one piece at the next dot. "1.2.3.4.5" leaves "4.5" for the final check,
    // which fails it, while "10.0" passes with two pieces.
    for (int dots = 0; dots < 3; ++dots) {
        const auto dot = text.find('.');
        if (dot == std::string_view::npos) {
            break;
        }
        if (!IsOctet(text.substr(0, dot))) {
            return false;
        }
        text.remove_prefix(dot + 1);
    }
    return IsOctet(text);
}

std::string EscapeDestinationText(std::string_view text) {
    std::string escaped;
    // This reserves room for eight escapes beyond the text; more escapes simply let the string
    // grow.
    escaped.reserve(text.size() + 8);
    for (char c : text) {
        if (c == '\\' || c == '"') {
            escaped.push_back('\\');
        }
        escaped.push_back(c);
    }
    return escaped;
}

std::uint16_t SecondsToTicks(double seconds, double resolution_seconds) {
    const float scaled_seconds = static_cast<float>(seconds) * 100.0f;
    const float scaled_resolution = static_cast<float>(resolution_seconds) * 100.0f;
    // Adding 0.5 and then truncating rounds halves up for positive counts. For example, 0.75 s at
    // 0.5 s resolution gives 75/50 = 1.5, plus 0.5 is 2.0, so 2 ticks, while 0.7 s gives 1.4 +
    // 0.5, which truncates to 1.
    const float ticks = std::trunc(scaled_seconds / scaled_resolution + 0.5f);
    // The comparison is negated so that NaN, which fails every comparison, gives 0 along with zero
    // and negative counts.
    if (!(ticks > 0.0f)) {
        return 0;  // also NaN
    }
    if (ticks >= 65535.0f) {
        return 65535;
    }
    return static_cast<std::uint16_t>(ticks);
}

std::string ReceiverAccessCommand(int port_number, const ReceiverAccessConditions& conditions) {
    // The port number is printed with two digits, so port 3 becomes "03".
    std::string text = FormatCommand("N005 %02d ", port_number);
    // A "0 " word is written on every call, ahead of the all/any word.
    text += "0 ";
    text += conditions.require_all ? "1 " : "0 ";
    const std::pair<bool, const char*> words[] = {
        {conditions.cor, "1 "},
        {conditions.ctcss, "2 "},
        {conditions.vox, "3 "},
        {conditions.dtmf_star_pound, "4 "},
        {conditions.voip_receiving, "5 "},
    };
    // The words follow this fixed order whatever order the flags were set in. For example,
    // require_all with cor and vox on port 3 gives "N005 03 0 1 1 3 ", trailing space included.
    for (const auto& [selected, word] : words) {
        if (selected) {
            text += word;
        }
    }
    return text;
}

std::string ActiveLevelsCommand(int port_number, bool cor_active_high, bool ctcss_active_high) {
    // Port 12 with COR active high and CTCSS active low gives "N013 12 1 0 ".
    std::string text = FormatCommand("N013 %02d ", port_number);
    text += cor_active_high ? "1 " : "0 ";
    text += ctcss_active_high ? "1 " : "0 ";
    return text;
}

}  // namespace zircommands
