// Identification texts read from the ID macros.
#include "source/portconfig/IdMessages.h"

#include "source/mirror/DeviceMirror.h"
#include "zir_345/macro_parser.h"

namespace {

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
    if (parser.finished()) {
        return {};
    }
    return {true, parser.command(), std::string(parser.data_text())};
}

std::string CwTextOfLine(const FirstLine& line) {
    if (!line.present) {
        return kClickHereToSet;
    }
    return line.command == MACRO_COMMAND_SEND_CW ? line.data : kAdvancedFormat;
}

std::string VoiceTextOfLine(const FirstLine& line) {
    if (!line.present || line.command != MACRO_COMMAND_SPEAK_TEXT) {
        return kAdvancedFormat;
    }
    const std::size_t bracket = line.data.find(']');
    return bracket == std::string::npos ? line.data : line.data.substr(bracket + 1);
}

bool CwIsPlaceholder(const FirstLine& line) {
    return !line.present || line.command != MACRO_COMMAND_SEND_CW;
}

bool VoiceIsPlaceholder(const FirstLine& line) {
    return !line.present || line.command != MACRO_COMMAND_SPEAK_TEXT;
}

}  // namespace

IdText CwIdText(const DeviceMirror& mirror, int port_index) {
    FirstLine line = FirstLineOf(mirror, kCwIdMacroBase + port_index);
    const bool same = line.present && line.command == kCwIdMacroBase;
    if (same) {
        line = FirstLineOf(mirror, kCwIdMacroBase);
    }
    return {CwTextOfLine(line), same, CwIsPlaceholder(line)};
}

IdText VoiceIdText(const DeviceMirror& mirror, int port_index) {
    FirstLine line = FirstLineOf(mirror, kVoiceIdMacroBase + port_index);
    const bool same = line.present && line.command == kVoiceIdMacroBase;
    if (same) {
        line = FirstLineOf(mirror, kVoiceIdMacroBase);
    }
    return {VoiceTextOfLine(line), same, VoiceIsPlaceholder(line)};
}
