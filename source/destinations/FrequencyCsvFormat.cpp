// Native frequency table CSV.
#include "source/destinations/FrequencyCsvFormat.h"

#include <array>

#include "source/destinations/CsvText.h"
#include "source/encoder/CommandText.h"
#include "zir_345/RadioDataTypes.h"
#include "zir_345/destination_container.h"
#include "zir_345/destinations.h"
#include "zir_345/persist.h"

namespace destinations_csv {

using zircommands::FormatCommand;

namespace {

// Column positions within a CSV row, in the same order as FrequencyCsvHeader.
enum Field {
    kChannel,
    kRxFrequency,
    kTxFrequency,
    kRfPower,
    kBandwidth,
    kCtcss,
    kDcs,
    kDirection,
    kPorts,
    kDescription,
    kFieldCount,
};

std::string Megahertz(std::uint32_t hertz) {
    // Integer division avoids floating point: 146520000 gives "146.520000", and 5000 gives
    // "0.005000".
    return FormatCommand("%u.%06u", hertz / 1000000, hertz % 1000000);
}

std::string FrequencyFields(const destination_radio_freq_t& frequency) {
    const auto signaling = frequency.get_subaudible_signaling_type();
    const std::uint32_t tone = frequency.get_ctcss_frequency();
    // The leading comma leaves the channel field empty. Both this and the channel line end after
    // the Subaudible RX/TX field, so ports always land in the same column.
    std::string line = "," + Megahertz(frequency.get_rx_frequency()) + "," +
                       Megahertz(frequency.get_tx_frequency()) + ",";
    line += std::string(ConvertDataToPrettyString(frequency.get_rf_pwr())) + ",";
    line += std::string(ConvertDataToPrettyString(frequency.get_bandwidth())) + ",";
    // The tone is written only for CTCSS signalling, as tenths: 885 gives "88.5". The DCS code is
    // written only for DCS signalling, and the other field stays empty.
    line +=
        (signaling == SUBAUDIBLE_SIGNALING_CTCSS
             ? FormatCommand("%d.%01d", static_cast<int>(tone / 10), static_cast<int>(tone % 10))
             : std::string()) +
        ",";
    line += (signaling == SUBAUDIBLE_SIGNALING_DCS ? std::string(frequency.get_dcs_code())
                                                   : std::string()) +
            ",";
    line += std::string(ConvertDataToPrettyString(frequency.get_subaudible_rx_tx())) + ",";
    return line;
}

bool IsOctalCode(std::string_view text) {
    // One to three digits, each 0 to 7: "023" passes, while "089" and "" do not.
    if (text.empty() || text.size() > 3) {
        return false;
    }
    for (const char c : text) {
        if (c < '0' || c > '7') {
            return false;
        }
    }
    return true;
}

// The frequency as typed, without the white space the number reader skips before it (a tab would
// end the command's line on the gateway).
std::string TypedNumber(const std::string& field) {
    // Only leading white space is removed. The rest of the field is kept as typed.
    const std::size_t first = field.find_first_not_of(" \t\n\v\f\r");
    return first == std::string::npos ? std::string() : field.substr(first);
}

std::string Quoted(const std::string& field) {
    return "\"" + field + "\"";
}

}  // namespace

std::string FrequencyCsvHeader() {
    // The header, like every line, ends with a trailing comma and then CR LF.
    return "Channel,RX Freq,TX Freq,RF Pwr,Bandwidth,CTCSS Freq,DCS Code,Subaudible RX/TX,"
           "Enabled for ports,Description,\r\n";
}

std::string FrequencyCsvLine(const destination_t& destination) {
    const auto kind = destination.get_destination_type();
    if (kind != destination_t::DESTINATION_RADIO_CHANNEL_T &&
        kind != destination_t::DESTINATION_RADIO_FREQ_T) {
        // Empty and other kinds get an all-empty row: ten commas, one after each field.
        return ",,,,,,,,,,\r\n";
    }
    std::string line;
    if (kind == destination_t::DESTINATION_RADIO_CHANNEL_T) {
        line =
            std::to_string(
                static_cast<const destination_radio_channel_t&>(destination).get_channel_number()) +
            ",,,,,,,,";
    } else {
        line = FrequencyFields(static_cast<const destination_radio_freq_t&>(destination));
    }
    // The port list is quoted because lists such as "1-3,5" contain commas. The description is
    // written unquoted.
    line += Quoted(PortsEnabledMaskToText(destination.get_ports_enabled_mask())) + ",";
    line += std::string(destination.get_description()) + ",\r\n";
    return line;
}

std::string FrequencyCsvExport(const destination_container_t& container, int first, int last,
                               const std::function<void(int index)>& progress) {
    std::string text = FrequencyCsvHeader();
    // The reserve is a rough guess of 64 characters per line, with room for the header. The
    // progress callback receives the zero-based index of each written destination.
    text.reserve(static_cast<std::size_t>(last - first + 2) * 64);
    for (int number = first; number <= last; ++number) {
        if (destination_container_t::destination_index_is_valid(number - 1)) {
            text += FrequencyCsvLine(*container.get_destination(number - 1));
            if (progress) {
                progress(number - 1);
            }
        }
    }
    return text;
}

bool IsFrequencyCsvHeader(std::string_view line) {
    // A loose test: any line containing both words counts as the header.
    return line.find("Channel") != std::string_view::npos &&
           line.find("Description") != std::string_view::npos;
}

CsvRowResult ReadFrequencyCsvRow(std::string_view line) {
    std::vector<std::string> fields = SplitFieldsOutsideQuotes(line);
    // Short rows are padded with empty fields so every index below is in range. Extra fields are
    // kept but ignored.
    fields.resize(std::max<std::size_t>(fields.size(), kFieldCount));
    std::string& ports = fields[kPorts];
    if (!ports.empty() && ports.front() == '"') {
        ports.erase(0, 1);
    }
    if (!ports.empty() && ports.back() == '"') {
        ports.pop_back();
    }

    CsvRowResult result;
    // Messages read like ': invalid channel of "x"'. Every check adds its own failure, so one row
    // can report several.
    auto fail = [&result](const std::string& message, const std::string& field) {
        result.failures.push_back(message + "\"" + field + "\"");
    };
    CsvDestination row;
    std::int32_t channel = 0;
    const bool has_channel = !fields[kChannel].empty();
    const bool channel_valid = has_channel && ParseWholeLong32(fields[kChannel], &channel);
    if (has_channel && !channel_valid) {
        fail(": invalid channel of ", fields[kChannel]);
    }
    std::uint32_t unused = 0;
    // Frequencies are only checked here. The parsed value is discarded, and the typed text is kept
    // through TypedNumber.
    if (!fields[kRxFrequency].empty() && !ParseFixedPoint(fields[kRxFrequency], 6, &unused)) {
        fail(": invalid RX frequency of ", fields[kRxFrequency]);
    }
    if (!fields[kTxFrequency].empty() && !ParseFixedPoint(fields[kTxFrequency], 6, &unused)) {
        fail(": invalid TX frequency of ", fields[kTxFrequency]);
    }
    rf_pwr_t power = RF_PWR_VERY_LOW;
    if (!fields[kRfPower].empty()) {
        // The row's power is set only when the text converts. A failed conversion leaves the row's
        // field untouched. Bandwidth and direction below work the same way.
        if (ConvertStringToData(fields[kRfPower], &power)) {
            row.rf_power = power;
        } else {
            fail(": invalid RF power of ", fields[kRfPower]);
        }
    }
    bandwidth_enum_t bandwidth = BANDWIDTH_WIDE;
    if (!fields[kBandwidth].empty()) {
        if (ConvertStringToData(fields[kBandwidth], &bandwidth)) {
            row.bandwidth = bandwidth;
        } else {
            fail(": invalid bandwidth of ", fields[kBandwidth]);
        }
    }
    // The CTCSS text is parsed straight into row.ctcss_tenths, with one decimal place.
    if (!fields[kCtcss].empty() && !ParseFixedPoint(fields[kCtcss], 1, &row.ctcss_tenths)) {
        fail(": invalid CTCSS frequency of ", fields[kCtcss]);
    }
    subaudible_rx_tx_t direction = SUBAUDIBLE_RX_TX;
    if (!fields[kDirection].empty()) {
        if (ConvertStringToData(fields[kDirection], &direction)) {
            row.direction = direction;
        } else {
            fail(": invalid subaudile RX/TX value of ", fields[kDirection]);
        }
    }
    const bool has_frequency = !fields[kRxFrequency].empty() || !fields[kTxFrequency].empty();
    if (has_channel && has_frequency) {
        result.failures.push_back(": both a channel and RX/TX frequency specified.");
    }
    // A DCS field that is not one to three octal digits is treated as no DCS and records no
    // failure.
    const bool has_dcs = IsOctalCode(fields[kDcs]);
    if (row.ctcss_tenths != 0 && has_dcs) {
        result.failures.push_back(": both a CTCSS frequency and a DCS code were specified.");
    }
    // The range check runs only after the channel text parsed. Its failure gets a second line
    // naming the valid range.
    if (channel_valid && (channel < 0 || channel > kMaxChannelNumber)) {
        fail(": invalid channel number of ", fields[kChannel]);
        result.failures.back() +=
            "\nValid channels are 0 to " + std::to_string(kMaxChannelNumber) + ".";
    }

    // Kind 1 is a channel, 2 a frequency and 0 empty. When both a channel and a frequency are
    // given, the channel wins here, though the row already has a failure. Signalling is CTCSS for
    // a non-zero tone, otherwise DCS when a code was found.
    row.kind = has_channel ? 1 : has_frequency ? 2 : 0;
    row.channel = channel;
    row.rx_text = TypedNumber(fields[kRxFrequency]);
    row.tx_text = TypedNumber(fields[kTxFrequency]);
    row.signaling = row.ctcss_tenths != 0 ? 1 : has_dcs ? 2 : 0;
    row.dcs_code = has_dcs ? fields[kDcs] : std::string();
    row.ports_text = ports;
    row.description = fields[kDescription];
    // Ports and description are checked only for rows that define a destination. An empty row
    // passes with whatever they hold.
    if (row.kind != 0) {
        std::uint16_t mask = 0;
        // A port list the gateway could not take, or one the console would not send (a tab).
        if (!row.ports_text.empty() && (!ConvertPortsEnabledTextToMask(row.ports_text, &mask) ||
                                        zircommands::RefusalReasonForFieldText(row.ports_text))) {
            fail(": invalid port list of ", row.ports_text);
        }
        if (const auto refusal = DescriptionRefusal(row.description)) {
            result.failures.push_back(*refusal);
        }
    }
    // The destination is returned only when the row has no failures at all.
    if (result.failures.empty()) {
        result.destination = row;
    }
    return result;
}

}  // namespace destinations_csv
