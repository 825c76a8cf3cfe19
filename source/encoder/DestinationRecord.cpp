// Destination records from grid rows.
#include "source/encoder/DestinationRecord.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "zir_345/PersistenceBuffer.h"
#include "zir_345/destination_container.h"
#include "zir_345/destinations.h"

namespace zircommands {

namespace {

// Spaces and tabs are both trimmed here, unlike the space-only trim of the command text checks.
std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    return text;
}

// Choice texts of the grid, each list in value order.
constexpr std::array<std::string_view, 3> kSignalingTexts = {"Off", "CTCSS", "DCS"};
constexpr std::array<std::string_view, 3> kDirectionTexts = {"RX Only", "TX Only", "RX and TX"};
constexpr std::array<std::string_view, 4> kPowerTexts = {"Very Low", "Low", "Medium", "High"};
constexpr std::array<std::string_view, 3> kBandwidthTexts = {"Narrow", "Medium", "Wide"};

// The comparison is exact and case-sensitive on the untrimmed cell, so "narrow" or "Narrow "
// matches nothing. The index found becomes the enum value passed to the setter.
template <std::size_t N>
std::optional<int> PositionIn(const std::array<std::string_view, N>& list, std::string_view text) {
    for (std::size_t i = 0; i < N; ++i) {
        if (list[i] == text) {
            return static_cast<int>(i);
        }
    }
    return std::nullopt;
}

// Cells of a row; a row may be shorter than the grid (a pasted line), and a missing cell keeps
// the new destination's default.
class RowCells {
public:
    explicit RowCells(std::span<const std::string> row) : row_(row) {}
    // A column at or past the row's end gives nothing rather than reading outside the row. So does
    // a negative column, which becomes huge after the cast.
    std::optional<std::string_view> operator[](int column) const {
        if (static_cast<std::size_t>(column) >= row_.size()) {
            return std::nullopt;
        }
        return std::string_view(row_[column]);
    }

private:
    std::span<const std::string> row_;
};

// This fails for a missing cell as well as for unreadable text, and the value is written only on
// success.
bool ReadScaled(std::optional<std::string_view> cell, int decimals, std::uint32_t* value) {
    return cell && ParseScaledDecimal(*cell, decimals, value);
}

template <class Enum, std::size_t N>
void SetChoice(std::optional<std::string_view> cell, const std::array<std::string_view, N>& list,
               destination_radio_freq_t& frequency,
               void (destination_radio_freq_t::*setter)(Enum)) {
    // A missing cell and an unmatched text both leave the setter uncalled, so the destination
    // keeps its default choice.
    if (!cell) {
        return;
    }
    if (const auto position = PositionIn(list, *cell)) {
        (frequency.*setter)(static_cast<Enum>(*position));
    }
}

// The ports mask is set only when the whole text converts. A description cell that is present is
// copied even when it is empty, which replaces the default.
void FillCommonFields(const RowCells& cells, destination_with_send_page_macro_t& destination) {
    std::uint16_t mask = 0;
    if (const auto ports = cells[kColumnPorts];
        ports && ConvertPortsEnabledTextToMask(*ports, &mask)) {
        destination.set_ports_enabled_mask(mask);
    }
    if (const auto description = cells[kColumnDescription]) {
        // The temporary string lives until the end of the statement, so c_str stays valid for the
        // setter call.
        destination.set_description(std::string(*description).c_str());
    }
}

void FillChannel(const RowCells& cells, destination_radio_channel_t& channel) {
    std::uint32_t number = 0;
    // Zero decimals means whole numbers, though "12.6" still rounds up to 13. Values above
    // INT32_MAX are dropped so that they fit the signed setter.
    if (ReadScaled(cells[kColumnChannel], 0, &number) && number <= INT32_MAX) {
        channel.set_channel_number(static_cast<std::int32_t>(number));
    }
}

void FillFrequency(const RowCells& cells, destination_radio_freq_t& frequency) {
    std::uint32_t value = 0;
    // Frequencies are scaled by 10^6 ("146.52" gives 146520000) and the CTCSS tone by 10 ("100.0"
    // gives 1000). The same value variable is reused, and each setter runs only after a successful
    // read.
    if (ReadScaled(cells[kColumnRxFrequency], 6, &value)) {
        frequency.set_rx_frequency(value);
    }
    if (ReadScaled(cells[kColumnTxFrequency], 6, &value)) {
        frequency.set_tx_frequency(value);
    }
    if (ReadScaled(cells[kColumnCtcss], 1, &value)) {
        frequency.set_ctcss_frequency(value);
    }
    if (const auto dcs = cells[kColumnDcs]) {
        frequency.set_dcs_code(Trimmed(*dcs));  // a refused code keeps the default
    }
    SetChoice(cells[kColumnSignaling], kSignalingTexts, frequency,
              &destination_radio_freq_t::set_subaudible_signaling_type);
    SetChoice(cells[kColumnDirection], kDirectionTexts, frequency,
              &destination_radio_freq_t::set_subaudible_rx_tx);
    SetChoice(cells[kColumnPower], kPowerTexts, frequency, &destination_radio_freq_t::set_rf_pwr);
    SetChoice(cells[kColumnBandwidth], kBandwidthTexts, frequency,
              &destination_radio_freq_t::set_bandwidth);
}

}  // namespace

// The match is exact and case-sensitive; the numbers returned are destination_t's kind constants.
std::optional<int> DestinationKindOfTypeText(std::string_view type_text) {
    if (type_text == "Direct Frequency Entry") {
        return destination_t::DESTINATION_RADIO_FREQ_T;
    }
    if (type_text == "Empty") {
        return destination_t::DESTINATION_EMPTY_T;
    }
    if (type_text == "Channel") {
        return destination_t::DESTINATION_RADIO_CHANNEL_T;
    }
    return std::nullopt;
}

std::optional<DestinationRecord> DestinationRecordOfRow(std::span<const std::string> row,
                                                        PersistenceBuffer& buffer) {
    const RowCells cells(row);
    const auto type_text = cells[kColumnType];
    // A short row with no type cell takes the same path as an unknown type text.
    const auto kind = type_text ? DestinationKindOfTypeText(*type_text) : std::nullopt;
    if (!kind) {
        return std::nullopt;
    }
    if (*kind == destination_t::DESTINATION_EMPTY_T) {
        // An empty destination is written as the literal "{}" without building an object or
        // touching the buffer.
        return DestinationRecord{*kind, "{}"};
    }
    const auto destination = destination_container_t::make_new_destination(*kind);
    if (destination == nullptr) {
        return std::nullopt;
    }
    // Both this cast and the one below rely on make_new_destination having built the kind asked
    // for. Any kind other than Channel is filled as a direct frequency, and at this point that can
    // only be Direct Frequency Entry.
    auto& with_page = static_cast<destination_with_send_page_macro_t&>(*destination);
    FillCommonFields(cells, with_page);
    if (*kind == destination_t::DESTINATION_RADIO_CHANNEL_T) {
        FillChannel(cells, static_cast<destination_radio_channel_t&>(*destination));
    } else {
        FillFrequency(cells, static_cast<destination_radio_freq_t&>(*destination));
    }
    return DestinationRecord{*kind, WriteDestinationText(*destination, buffer)};
}

// Whole digits are read first, then an optional "." and fraction digits, and anything left over,
// such as a sign, a second dot or letters, is rejected. Only the first digit past the kept
// decimals decides rounding, and later digits are ignored: "0.1235" with 3 decimals gives 124,
// while "0.12349" gives 123.
bool ParseScaledDecimal(std::string_view text, int decimals, std::uint32_t* value) {
    text = Trimmed(text);
    std::uint64_t result = 0;
    std::size_t position = 0;
    std::size_t whole_digits = 0;
    for (; position < text.size() && text[position] >= '0' && text[position] <= '9'; ++position) {
        result = result * 10 + static_cast<std::uint64_t>(text[position] - '0');
        ++whole_digits;
        // Checking inside the loop keeps the 64-bit accumulator from overflowing on a long run of
        // digits.
        if (result > UINT32_MAX) {
            return false;
        }
    }
    std::size_t fraction_digits = 0;
    bool round_up = false;
    if (position < text.size() && text[position] == '.') {
        ++position;
        for (; position < text.size() && text[position] >= '0' && text[position] <= '9';
             ++position) {
            const int digit = text[position] - '0';
            if (static_cast<int>(fraction_digits) < decimals) {
                result = result * 10 + static_cast<std::uint64_t>(digit);
            } else if (static_cast<int>(fraction_digits) == decimals) {
                round_up = digit >= 5;
            }
            ++fraction_digits;
        }
    }
    // This rejects trailing text and text with no digits at all (empty, or a lone "."), while ".5"
    // and "5." are both accepted.
    if (position != text.size() || whole_digits + fraction_digits == 0) {
        return false;
    }
    // Zeros are padded in when fewer fraction digits were given. "146.52" with 6 decimals has 2,
    // so four multiplications turn 14652 into 146520000.
    for (int i = static_cast<int>(std::min<std::size_t>(fraction_digits, decimals)); i < decimals;
         ++i) {
        result *= 10;
    }
    // Rounding up can push a value just under the limit over it, and the next check refuses that.
    result += round_up ? 1 : 0;
    if (result > UINT32_MAX) {
        return false;
    }
    *value = static_cast<std::uint32_t>(result);
    return true;
}

}  // namespace zircommands
