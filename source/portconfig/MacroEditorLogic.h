// Rules of the macro editor: the lines of a mirrored macro as the edits show them, and the send
// rule that turns the edits into macro commands (053 for the first line, 056 for each further
// line, 055 to erase).
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "zir_345/macro.h"

class CommandEncoder;

namespace macro_editor {

inline constexpr int kMaxLines = 30;
inline constexpr int kMaxDataLength = 99;
inline constexpr int kLinePitch = 28;       // pixels from one edit pair to the next
inline constexpr int kLineAreaMargin = 37;  // the line area is kLinePitch per line plus this
inline constexpr const char* kInitialMacroNumber = "320";
inline constexpr const char* kNoticeText = "Editable macros range from 300 to 999.";

struct MacroLine {
    int command = 0;
    std::string data;

    bool operator==(const MacroLine&) const = default;
};

std::vector<MacroLine> LinesOf(const macro_storage_t& macro);

// "%03d".
std::string CommandText(int command);
// A whole number 0..999 written with digits only; nothing for any other text (also empty).
std::optional<int> ParseCommandNumber(std::string_view text);

// What the operator's edits hold for one line.
struct LineTexts {
    std::string command;
    std::string data;
};

enum class SendOutcome {
    Sent,
    NotEditable,     // macro number below 300 (or none)
    IncompleteLine,  // a command edit does not hold 0..999: nothing is sent until it does
    Refused,         // the operator is told why (reason)
};

struct SendResult {
    SendOutcome outcome = SendOutcome::Sent;
    std::string reason;
};

// Sends every line in order when the macro may be edited and every command edit holds a number.
// Nothing is sent when any line's data cannot go into a command or the lines do not fit in the
// macro's storage: a partly sent macro would leave the gateway holding lines the operator did
// not write.
SendResult SendMacro(CommandEncoder& encoder, std::optional<int> macro_number,
                     std::span<const LineTexts> lines);

// After "Delete Line": the remaining lines again, or the erase when none remain.
SendResult SendAfterDelete(CommandEncoder& encoder, std::optional<int> macro_number,
                           std::span<const LineTexts> remaining);

}  // namespace macro_editor
