// The IO settings table: the state shown for each output and digital input row and the text of
// each analog input, from the mirrored masks and values, and the toggle of an output.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class CommandEncoder;

namespace io_settings {

inline constexpr int kRowCount = 16;
// The gateway's outputs: its mask has 8 bits, so rows 9 to 16 address nothing.
inline constexpr int kOutputCount = 8;
inline constexpr const char* kNoOutputText = "-";

enum class LineState { High, Low };

std::string_view LineStateText(LineState state);  // "High" or "Low"

// A set bit of output_line_mirror is a line driven low. Rows past the 8-bit mask read as clear.
LineState OutputState(std::uint8_t output_line_mirror, int row);
// A set bit of input_high_not_low is a high input.
LineState DigitalInputState(std::uint8_t input_high_not_low, int row);

// The calibrated value with decimal_places decimals: 1234 with 2 gives "12.34", -5 with 1 gives
// "-0.5", 0 with 3 gives "0.000".
std::string AnalogValueText(int value, int decimal_places);

// A double-click on output row (0-based): a high output is switched off, any other on. Returns
// the state the cell shows until the gateway's next report confirms or corrects it; nothing (and
// nothing sent) for a row past the gateway's outputs.
std::optional<LineState> ToggleOutput(CommandEncoder& encoder, int row, LineState shown);

}  // namespace io_settings
