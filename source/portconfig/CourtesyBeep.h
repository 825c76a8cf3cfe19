// Courtesy beeps: the eleven presets, the name a port's beep macro shows, the custom grid rows
// read from the macro, and which rows and add/delete buttons the grid shows.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class DeviceMirror;

inline constexpr std::string_view kDefaultForPort = "Default For Port";
inline constexpr std::string_view kCustomBeep = "Custom";

// Three tone lines of fourteen digits: duration (0.01 s, 3), pause (0.01 s, 3), tone 1 (Hz, 4),
// tone 2 (Hz, 4).
struct CourtesyBeepPreset {
    std::string_view name;
    std::array<std::string_view, 3> lines;
};

std::span<const CourtesyBeepPreset> CourtesyBeepPresets();
// The preset list's lines: "Default For Port", then the presets in table order.
std::vector<std::string_view> CourtesyBeepListLines();

// The data of the macro's command-040 lines, in order.
std::vector<std::string> BeepToneLines(const DeviceMirror& mirror, int port_index);

// The preset whose three lines the macro holds, "Default For Port" when it holds the port's
// default beep (20, 1, 500 + 100 x port, with or without a second tone "0000"), else "Custom".
std::string_view CourtesyBeepName(const std::vector<std::string>& tone_lines, int port_index);

// One row of the custom grid as its four edit texts.
struct BeepRow {
    std::string tone1 = "0000";
    std::string tone2 = "0000";
    std::string length = "000";
    std::string pause = "000";

    // The four texts together; "00000000000000" is a row with no tone.
    std::string Joined() const { return tone1 + tone2 + length + pause; }
    bool operator==(const BeepRow&) const = default;
};

inline constexpr int kBeepRows = 3;
// Row k from the k-th tone line (tone 1 digits 7-10, tone 2 digits 11-14 or "0000" for a line of
// at most 10 digits, length 1-3, pause 4-6); rows without a line hold zeros.
std::array<BeepRow, kBeepRows> BeepRowsOf(const std::vector<std::string>& tone_lines);
// A row shown when added.
BeepRow AddedBeepRow();
// Rows 2 and 3 are shown unless their texts read "00000000000000"; row 1 always.
bool BeepRowShown(const BeepRow& row, int row_index);

// The add and delete buttons of rows 2 and 3 for the rows shown.
struct BeepRowButtons {
    bool add_row2 = false;
    bool delete_row2 = false;
    bool add_row3 = false;
    bool delete_row3 = false;

    bool operator==(const BeepRowButtons&) const = default;
};
BeepRowButtons BeepRowButtonsFor(bool row2_shown, bool row3_shown);
