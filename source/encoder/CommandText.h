// Text building blocks of the numbered commands: printf-style formatting, the checks that keep
// operator text from breaking a command frame, the address check, timer tick conversion and the
// escaping of destination records.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zircommands {

// printf into a std::string; the formats are the gateway's wire formats, kept verbatim.
std::string FormatCommand(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Why an operator's text cannot go inside a command field, or nothing when it can. The reason
// names the offending character or text (never the whole text). A double quote would close a
// quoted field early, "!" ends the frame and starts a new command, control characters (CR/LF
// above all) end the line on the gateway's console, and a prompt or block marker the link acts on
// would come back in the gateway's reports and be taken for the real thing.
std::optional<std::string> RefusalReasonForFieldText(std::string_view text);

// As above for the destination record of "N229 0" and the terminal's command lines: quotes are
// allowed (escaped in the record, the command's own in the terminal), while C1 control characters
// (0x80-0x9F) are refused too.
std::optional<std::string> RefusalReasonForEscapedText(std::string_view text);

// The gateway keeps 15 characters of a password and its settings text ends one at ">"; a longer
// password, or one with ">", would leave the console's copy different from the gateway's. The
// reasons name no character, so no part of a password reaches a message or the log.
inline constexpr std::size_t kMaxPasswordLength = 15;
std::optional<std::string> RefusalReasonForPassword(std::string_view password);

// Dotted address check: at least one ".", split at up to three dots, every piece a whole number
// 0..255 after trimming blanks.
bool IsValidDottedAddress(std::string_view text);

// Every backslash doubled, then a backslash in front of every double quote.
std::string EscapeDestinationText(std::string_view text);

// Seconds to gateway timer ticks: seconds x 100 / (resolution x 100), halves going up, in single
// precision as the gateway's own tables are. Results outside 0..65535 are held at the nearest
// limit: the gateway keeps 16-bit timer settings and a wrapped value would be a different time.
std::uint16_t SecondsToTicks(double seconds, double resolution_seconds);

// Receiver access conditions of one port; the switch flag is kept with the others in the windows
// but the gateway's access command has no word for it.
struct ReceiverAccessConditions {
    bool require_all = false;
    bool cor = false;
    bool ctcss = false;
    bool vox = false;
    bool switch_input = false;
    bool dtmf_star_pound = false;
    bool voip_receiving = false;
};

// "N005 %02d " then "0 ", the all/any word and one word per selected condition.
std::string ReceiverAccessCommand(int port_number, const ReceiverAccessConditions& conditions);

// "N013 %02d " then "1 "/"0 " for COR active high and for CTCSS active high.
std::string ActiveLevelsCommand(int port_number, bool cor_active_high, bool ctcss_active_high);

}  // namespace zircommands
