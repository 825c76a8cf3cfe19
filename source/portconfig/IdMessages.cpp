// Identification texts read from the ID macros.
#include "source/portconfig/IdMessages.h"

#include "source/mirror/DeviceMirror.h"
#include "zir_345/macro_parser.h"

namespace {

// One macro's first line as the parser reads it. present stays false when the macro number has no
// index or the macro holds no line, and the text functions treat both cases as an empty macro.
struct FirstLine {
    bool present = false;
    std::uint16_t command = 0;
    std::string data;
};

FirstLine FirstLineOf(const DeviceMirror& mirror, int macro_number) {
    const int index = MacroIndexFromNumber(macro_number);
    if (index < 0) {
        return {};
    }
    macro_parser_t parser(mirror.macro_storage[index]);
    // finished() right after construction means the macro holds no line at all.
    if (parser.finished()) {
        return {};
    }
    return {true, parser.command(), std::string(parser.data_text())};
}

// The ID a first line holds, or the placeholder standing in for it (same_as_port1 left clear).
IdText CwTextOfLine(const FirstLine& line) {
    if (!line.present) {
        return {kClickHereToSet, false, true};
    }
    if (line.command != MACRO_COMMAND_SEND_CW) {
        return {kAdvancedFormat, false, true};
    }
    return {line.data};
}

// Any first line that is not a command-066 line reads as Advanced Format, and so does an empty
// macro. Unlike the CW ID, there is no Click here to set.
IdText VoiceTextOfLine(const FirstLine& line) {
    if (!line.present || line.command != MACRO_COMMAND_SPEAK_TEXT) {
        return {kAdvancedFormat, false, true};
    }
    // Only the first "]" ends the prefix, so "[a]b]c" shows "b]c". Data with no "]" is shown
    // whole.
    const std::size_t bracket = line.data.find(']');
    return {bracket == std::string::npos ? line.data : line.data.substr(bracket + 1)};
}

}  // namespace

IdText CwIdText(const DeviceMirror& mirror, int port_index) {
    const FirstLine line = FirstLineOf(mirror, kCwIdMacroBase + port_index);
    // A first line whose command number equals kCwIdMacroBase counts as calling port 1's macro,
    // and macro 380's own first line then supplies the text. same_as_port1 is set afterwards
    // because CwTextOfLine always leaves it clear.
    const bool same = line.present && line.command == kCwIdMacroBase;
    IdText text = CwTextOfLine(same ? FirstLineOf(mirror, kCwIdMacroBase) : line);
    text.same_as_port1 = same;
    return text;
}

IdText VoiceIdText(const DeviceMirror& mirror, int port_index) {
    const FirstLine line = FirstLineOf(mirror, kVoiceIdMacroBase + port_index);
    const bool same = line.present && line.command == kVoiceIdMacroBase;
    IdText text = VoiceTextOfLine(same ? FirstLineOf(mirror, kVoiceIdMacroBase) : line);
    text.same_as_port1 = same;
    return text;
}
