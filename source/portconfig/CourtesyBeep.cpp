// Courtesy beep presets and the custom grid rules.
#include "source/portconfig/CourtesyBeep.h"

#include "source/encoder/CommandText.h"
#include "source/mirror/DeviceMirror.h"
#include "source/portconfig/IdMessages.h"
#include "zir_345/macro_parser.h"

namespace {

// CourtesyBeepName compares a macro against all three lines of each preset, in table order, so a
// preset whose later lines are all zeros matches only a macro that also holds those zero lines as
// tone lines.
constexpr std::array<CourtesyBeepPreset, 11> kPresets{{
    {"Bumble Bee", {"01000003300000", "01000005000000", "01000006600000"}},
    {"Yellow Jacket", {"00500003300000", "00500005000000", "00500006600000"}},
    {"Shooting Star", {"01000008000000", "01000008000000", "01000005400000"}},
    {"Comet", {"01000005000000", "01000005000000", "01000007500000"}},
    {"Stardust", {"01200007500000", "00800008800000", "00800012000880"}},
    {"Duncecap", {"02000004400500", "02000004400350", "00000000000000"}},
    {"Dial Tone", {"01001004400350", "00000000000000", "00000000000000"}},
    {"Low-High Beep", {"01000005000000", "01000006650000", "00000000000000"}},
    {"High-Low Beep", {"01000006650000", "01000005000000", "00000000000000"}},
    {"Cover Tone", {"02003004400000", "00000000000000", "00000000000000"}},
    {"Audible Ring Tone", {"04004004400480", "00000000000000", "00000000000000"}},
}};

// Equals BeepRow::Joined() of a default row (4 + 4 + 3 + 3 zero digits), which BeepRowShown treats
// as an empty row.
constexpr const char* kNoTone = "00000000000000";

// A field that is only partly present is not taken: a 12-digit line gives the missing text for
// tone 2 at 10..13, not its two digits.
std::string Field(const std::string& line, std::size_t first, std::size_t count,
                  const char* missing) {
    if (line.size() < first + count) {
        return missing;
    }
    return line.substr(first, count);
}

}  // namespace

std::span<const CourtesyBeepPreset> CourtesyBeepPresets() {
    return kPresets;
}

std::vector<std::string_view> CourtesyBeepListLines() {
    std::vector<std::string_view> lines{kDefaultForPort};
    for (const CourtesyBeepPreset& preset : kPresets) {
        lines.push_back(preset.name);
    }
    return lines;
}

std::vector<std::string> BeepToneLines(const DeviceMirror& mirror, int port_index) {
    std::vector<std::string> lines;
    // The port's beep macro is number kCourtesyBeepMacroBase + port_index; a negative macro index
    // gives an empty list.
    const int index = MacroIndexFromNumber(kCourtesyBeepMacroBase + port_index);
    if (index < 0) {
        return lines;
    }
    // Only send-tone commands are kept, in macro order, so other commands in the macro do not
    // shift which tone line becomes which grid row.
    for (macro_parser_t parser(mirror.macro_storage[index]); !parser.finished(); parser.next()) {
        if (parser.command() == MACRO_COMMAND_SEND_TONE) {
            lines.emplace_back(parser.data_text());
        }
    }
    return lines;
}

std::string_view CourtesyBeepName(const std::vector<std::string>& tone_lines, int port_index) {
    // Each line ends in "~", so the line boundaries count: several lines never match fewer preset
    // lines that happen to equal their concatenation.
    std::string joined;
    for (const std::string& line : tone_lines) {
        joined += line + "~";
    }
    for (const CourtesyBeepPreset& preset : kPresets) {
        std::string preset_joined;
        for (std::string_view line : preset.lines) {
            preset_joined += std::string(line) + "~";
        }
        if (joined == preset_joined) {
            return preset.name;
        }
    }
    // The port's default beep has length 20, pause 1 and a tone of 500 + 100 × port_index, e.g.
    // 700 for port index 2.
    const std::string default_beep =
        zircommands::FormatCommand("%03d%03d%04d", 20, 1, 500 + 100 * port_index);
    // The default beep matches only as the macro's sole tone line, either alone or with "0000"
    // appended as a zero second tone.
    if (joined == default_beep + "~" || joined == default_beep + "0000~") {
        return kDefaultForPort;
    }
    // An empty tone list also ends here.
    return kCustomBeep;
}

std::array<BeepRow, kBeepRows> BeepRowsOf(const std::vector<std::string>& tone_lines) {
    // Rows start as zero texts, so rows without a tone line stay hidden, and lines past kBeepRows
    // are ignored.
    std::array<BeepRow, kBeepRows> rows{};
    for (std::size_t k = 0; k < rows.size() && k < tone_lines.size(); ++k) {
        const std::string& line = tone_lines[k];
        // Zero-based layout of a line: length 0..2, pause 3..5, tone 1 6..9, tone 2 10..13.
        rows[k].tone1 = Field(line, 6, 4, "0000");
        rows[k].tone2 = line.size() <= 10 ? "0000" : Field(line, 10, 4, "0000");
        rows[k].length = Field(line, 0, 3, "000");
        rows[k].pause = Field(line, 3, 3, "000");
    }
    return rows;
}

BeepRow AddedBeepRow() {
    // Its Joined text is not all zeros, so BeepRowShown shows the new row at once.
    return {"0500", "0000", "010", "000"};
}

bool BeepRowShown(const BeepRow& row, int row_index) {
    return row_index == 0 || row.Joined() != kNoTone;
}

// Only the last shown row gets a delete button and only the row after it an add button. With row 2
// shown and row 3 hidden, this gives delete_row2 and add_row3. With row 3 shown, only delete_row3
// is set, whatever row2_shown says.
BeepRowButtons BeepRowButtonsFor(bool row2_shown, bool row3_shown) {
    BeepRowButtons buttons;
    if (row3_shown) {
        buttons.delete_row3 = true;
        return buttons;
    }
    buttons.add_row2 = !row2_shown;
    buttons.delete_row2 = row2_shown;
    buttons.add_row3 = row2_shown;
    return buttons;
}
