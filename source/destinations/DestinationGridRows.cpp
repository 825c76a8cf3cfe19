// Cell texts and cell rules of the destinations grid.
#include "source/destinations/DestinationGridRows.h"

#include <algorithm>
#include <cstdio>

#include "zir_345/destination_container.h"
#include "zir_345/destinations.h"

namespace destination_grid {

using namespace zircommands;

namespace {

// Indexed by column number, so the order of entries gives each column its header.
constexpr std::array<std::string_view, kColumnCount> kHeaders = {"Destination",
                                                                 "Type",
                                                                 "Enabled For Ports",
                                                                 "Channel ",
                                                                 "RX Frequency",
                                                                 "TX Frequency",
                                                                 "Subaudible Signaling",
                                                                 "Subaudible RX/TX",
                                                                 "CTCSS Frequency",
                                                                 "DCS Code",
                                                                 "RF Power",
                                                                 "Bandwidth",
                                                                 "Description"};

// Each list is in value order, so an entry's position is the value that ChoicePosition returns and
// that ChoiceText reads back.
constexpr std::array<std::string_view, 3> kKindTexts = {"Empty", "Channel",
                                                        "Direct Frequency Entry"};
constexpr std::array<std::string_view, 3> kSignalingTexts = {"Off", "CTCSS", "DCS"};
constexpr std::array<std::string_view, 3> kDirectionTexts = {"RX Only", "TX Only", "RX and TX"};
constexpr std::array<std::string_view, 4> kPowerTexts = {"Very Low", "Low", "Medium", "High"};
constexpr std::array<std::string_view, 3> kBandwidthTexts = {"Narrow", "Medium", "Wide"};

constexpr std::string_view kNotApplicable = "N/A";

// A value outside the list, negative or too large, shows as an empty string instead of indexing
// past the array.
template <std::size_t N>
std::string ChoiceText(const std::array<std::string_view, N>& list, int value) {
    if (value < 0 || static_cast<std::size_t>(value) >= N) {
        return std::string();
    }
    return std::string(list[static_cast<std::size_t>(value)]);
}

// snprintf truncates output longer than the 32-byte buffer and always ends it with a NUL.
std::string Formatted(const char* format, double value) {
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

std::string FrequencyCellText(const destination_radio_freq_t& frequency, int column) {
    switch (column) {
        case kColumnRxFrequency:
            // The stored value is scaled by 10^-6 and shown to four decimals, so 146520000 shows
            // as "146.5200". The CTCSS value below is scaled by 0.1, so 1000 shows as "100.0".
            return Formatted("%.4f", frequency.get_rx_frequency() * 0.000001);
        case kColumnTxFrequency:
            return Formatted("%.4f", frequency.get_tx_frequency() * 0.000001);
        case kColumnSignaling:
            return ChoiceText(kSignalingTexts, frequency.get_subaudible_signaling_type());
        case kColumnDirection:
            return ChoiceText(kDirectionTexts, frequency.get_subaudible_rx_tx());
        case kColumnCtcss:
            return Formatted("%.1f", frequency.get_ctcss_frequency() * 0.1);
        case kColumnDcs:
            return frequency.get_dcs_code();
        case kColumnPower:
            return ChoiceText(kPowerTexts, frequency.get_rf_pwr());
        case kColumnBandwidth:
            return ChoiceText(kBandwidthTexts, frequency.get_bandwidth());
        default:
            // CellText only reaches this switch for the frequency columns, so this branch is a
            // fallback.
            return std::string(kNotApplicable);
    }
}

}  // namespace

bool IsValidDestination(int destination) {
    return destination >= kFirstDestination && destination <= kLastDestination;
}

int TabOfDestination(int destination) {
    // For example, 100 is on tab 1 and 101 is on tab 2.
    return (destination - 1) / kRowsPerTab + 1;
}

int RowOfDestination(int destination) {
    // A multiple of 100 is the last row of its tab: 200 gives row 100, and 201 gives row 1.
    const int row = destination % kRowsPerTab;
    return row == 0 ? kRowsPerTab : row;
}

int DestinationOfRow(int tab, int row) {
    const int destination = (tab - 1) * kRowsPerTab + row;
    // Tab 10, row 100 would be destination 1000, which is out of range, so 0 is returned.
    return row >= 1 && row <= kRowsPerTab && IsValidDestination(destination) ? destination : 0;
}

int FirstDestinationOfTab(int tab) {
    return (tab - 1) * kRowsPerTab + 1;
}

int LastDestinationOfTab(int tab) {
    // Clamped so the last tab ends at 999 and not 1000.
    return std::min(tab * kRowsPerTab, kLastDestination);
}

int RowsInTab(int tab) {
    return LastDestinationOfTab(tab) - FirstDestinationOfTab(tab) + 1;
}

std::string TabCaption(int tab) {
    return std::to_string(FirstDestinationOfTab(tab)) + "-" +
           std::to_string(LastDestinationOfTab(tab));
}

std::string TabName(int tab) {
    char name[8];
    // %02d pads to two digits, so tab 3 is named "Tab03".
    std::snprintf(name, sizeof name, "Tab%02d", tab);
    return name;
}

std::string_view ColumnHeader(int column) {
    // A column outside the grid gets an empty header.
    return column >= 0 && column < kColumnCount ? kHeaders[static_cast<std::size_t>(column)]
                                                : std::string_view();
}

CellEditing EditingOfColumn(int column) {
    switch (column) {
        case kColumnType:
        case kColumnSignaling:
        case kColumnDirection:
        case kColumnPower:
        case kColumnBandwidth:
            return CellEditing::Choice;
        case kColumnPorts:
        case kColumnChannel:
        case kColumnRxFrequency:
        case kColumnTxFrequency:
        case kColumnCtcss:
        case kColumnDcs:
        case kColumnDescription:
            return CellEditing::Text;
        default:
            return CellEditing::None;
    }
}

std::string_view EditMaskOfColumn(int column) {
    switch (column) {
        case kColumnChannel:
            return "00";
        case kColumnRxFrequency:
        case kColumnTxFrequency:
            return "000.0000";
        case kColumnCtcss:
            return "000.0";
        case kColumnDcs:
            return "000";
        default:
            return {};
    }
}

// Number and type apply to every kind. Ports and description apply to kinds for which
// destination_type_has_send_page_macro holds. The default covers the frequency settings and is
// false for column numbers past the grid.
bool CellAppliesToKind(int kind, int column) {
    switch (column) {
        case kColumnNumber:
        case kColumnType:
            return true;
        case kColumnPorts:
        case kColumnDescription:
            return destination_type_has_send_page_macro(kind);
        case kColumnChannel:
            return kind == destination_t::DESTINATION_RADIO_CHANNEL_T;
        default:
            return kind == destination_t::DESTINATION_RADIO_FREQ_T && column < kColumnCount;
    }
}

bool CellEditable(int destination, int kind, int column) {
    // The number column is never editable, even though it applies to every kind.
    if (!IsValidDestination(destination) || column == kColumnNumber) {
        return false;
    }
    return CellAppliesToKind(kind, column);
}

// The spans view constexpr arrays, so they stay valid after the call.
std::span<const std::string_view> ChoiceList(int column) {
    switch (column) {
        case kColumnType:
            return kKindTexts;
        case kColumnSignaling:
            return kSignalingTexts;
        case kColumnDirection:
            return kDirectionTexts;
        case kColumnPower:
            return kPowerTexts;
        case kColumnBandwidth:
            return kBandwidthTexts;
        default:
            return {};
    }
}

// Matching is exact and case-sensitive, so "medium" gives -1. "Medium" is position 2 for power but
// 1 for bandwidth, which is why the column decides.
int ChoicePosition(int column, std::string_view text) {
    const auto list = ChoiceList(column);
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i] == text) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Number, type and description are shown for every kind before the N/A check. The static_casts
// below run only after CellAppliesToKind has confirmed the kind: channel cells for channel
// destinations, frequency cells for frequency destinations.
std::string CellText(const destination_t& destination, int destination_number, int column) {
    const int kind = destination.get_destination_type();
    if (column == kColumnNumber) {
        return std::to_string(destination_number);
    }
    if (column == kColumnType) {
        return ChoiceText(kKindTexts, kind);
    }
    if (column == kColumnDescription) {
        return destination.get_description();
    }
    if (!CellAppliesToKind(kind, column)) {
        return std::string(kNotApplicable);
    }
    if (column == kColumnPorts) {
        return PortsEnabledMaskToText(destination.get_ports_enabled_mask());
    }
    if (column == kColumnChannel) {
        return std::to_string(
            static_cast<const destination_radio_channel_t&>(destination).get_channel_number());
    }
    return FrequencyCellText(static_cast<const destination_radio_freq_t&>(destination), column);
}

Row RowTexts(const destination_container_t& container, int destination_number) {
    Row row;
    // A number outside 1..999 gives a row of empty strings.
    if (!IsValidDestination(destination_number)) {
        return row;
    }
    const destination_t* destination = container.get_destination(destination_number - 1);
    for (int column = 0; column < kColumnCount; ++column) {
        row[static_cast<std::size_t>(column)] = CellText(*destination, destination_number, column);
    }
    return row;
}

// Every space is dropped and all other characters are kept. With the mask "000.0000", "146.52  "
// becomes "146.52", and "   .    " becomes "" because no digit is left.
std::string UnmaskedText(std::string_view text) {
    std::string kept;
    bool has_digit = false;
    for (const char c : text) {
        if (c == ' ') {
            continue;
        }
        has_digit = has_digit || (c >= '0' && c <= '9');
        kept += c;
    }
    return has_digit ? kept : std::string();
}

}  // namespace destination_grid
