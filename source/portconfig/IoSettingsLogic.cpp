// The IO settings table's states and texts.
#include "source/portconfig/IoSettingsLogic.h"

#include <algorithm>
#include <cstdlib>

#include "source/encoder/CommandEncoder.h"

namespace io_settings {
namespace {

bool MaskBit(std::uint8_t mask, int row) {
    return row >= 0 && row < 8 && ((mask >> row) & 1U) != 0;
}

// More decimals than a 32-bit value has digits only pad with zeros; the cap keeps the power of
// ten inside 64 bits whatever the gateway reports.
constexpr int kMaxDecimalPlaces = 18;

}  // namespace

std::string_view LineStateText(LineState state) {
    return state == LineState::High ? "High" : "Low";
}

LineState OutputState(std::uint8_t output_line_mirror, int row) {
    return MaskBit(output_line_mirror, row) ? LineState::Low : LineState::High;
}

LineState DigitalInputState(std::uint8_t input_high_not_low, int row) {
    return MaskBit(input_high_not_low, row) ? LineState::High : LineState::Low;
}

std::string AnalogValueText(int value, int decimal_places) {
    const int decimals = std::clamp(decimal_places, 0, kMaxDecimalPlaces);
    // 64 bits: the magnitude of the most negative int does not fit in an int.
    const std::uint64_t magnitude =
        value < 0 ? static_cast<std::uint64_t>(-static_cast<std::int64_t>(value))
                  : static_cast<std::uint64_t>(value);
    std::uint64_t scale = 1;
    for (int i = 0; i < decimals; ++i) {
        scale *= 10;
    }
    std::string text = value < 0 ? "-" : "";
    text += std::to_string(magnitude / scale);
    if (decimals > 0) {
        std::string fraction = std::to_string(magnitude % scale);
        text += '.';
        text += std::string(static_cast<std::size_t>(decimals) - fraction.size(), '0');
        text += fraction;
    }
    return text;
}

std::optional<LineState> ToggleOutput(CommandEncoder& encoder, int row, LineState shown) {
    if (row < 0 || row >= kOutputCount) {
        return std::nullopt;
    }
    if (shown == LineState::High) {
        encoder.SetOutputOff(row);
        return LineState::Low;
    }
    encoder.SetOutputOn(row);
    return LineState::High;
}

}  // namespace io_settings
