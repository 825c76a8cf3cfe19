// Commands and native line of one imported row.
#include "source/destinations/CsvDestination.h"

#include <string_view>

#include "source/encoder/CommandEncoder.h"
#include "source/encoder/CommandText.h"
#include "zir_345/RadioDataTypes.h"
#include "zir_345/destinations.h"

namespace destinations_csv {

using zircommands::FormatCommand;

namespace {

// Turns a typed frequency into megahertz with six decimals for the export line. An empty or
// unreadable text gives an empty field. The parsed value is split at 1000000, so 146520000 becomes
// "146.520000".
std::string MegahertzText(const std::string& typed) {
    std::uint32_t hertz = 0;
    if (typed.empty() || !ParseFixedPoint(typed, 6, &hertz)) {
        return "";
    }
    return FormatCommand("%u.%06u", hertz / 1000000, hertz % 1000000);
}

// Names only values in 0..count-1, and anything else gives an empty field. The defaults
// kDefaultRfPower 4 (count 4) and kDefaultBandwidth 3 (count 3) therefore export as empty, which
// matches values not sent.
template <class Enum>
std::string PrettyIfNamed(int value, int count) {
    return value >= 0 && value < count ? ConvertDataToPrettyString(static_cast<Enum>(value)) : "";
}

}  // namespace

void SendCsvDestination(CommandEncoder& encoder, int destination, const CsvDestination& row) {
    // The kind goes first, as destination field 0. A kind-0 row sends nothing else.
    encoder.SetDestinationField(destination, 0, std::to_string(row.kind));
    if (row.kind == 1) {
        encoder.SetChannelNumber(destination, row.channel);
    } else if (row.kind == 2) {
        encoder.SetFrequencyField(destination, 0, row.rx_text);
        encoder.SetFrequencyField(destination, 1, row.tx_text);
        encoder.SetFrequencyField(destination, 5, std::to_string(row.signaling));
        if (row.signaling == 1) {
            // CTCSS is held in tenths of a hertz, so 885 is sent as "88.5" in frequency field 7.
            encoder.SetFrequencyField(
                destination, 7,
                FormatCommand("%d.%01d", static_cast<int>(row.ctcss_tenths / 10),
                              static_cast<int>(row.ctcss_tenths % 10)));
        } else if (row.signaling == 2) {
            encoder.SetFrequencyField(destination, 8, row.dcs_code);
        }
        // The direction, field 6, is sent only when some signalling is chosen. With signalling 0
        // the gateway keeps what it had.
        if (row.signaling != 0) {
            encoder.SetFrequencyField(destination, 6, std::to_string(row.direction));
        }
        encoder.SetFrequencyField(destination, 4, std::to_string(row.rf_power));
        encoder.SetFrequencyField(destination, 3, std::to_string(row.bandwidth));
    }
    if (row.kind != 0) {
        // An empty port list sends nothing, so the destination keeps its ports.
        if (!row.ports_text.empty()) {
            encoder.SetDestinationField(destination, 2, row.ports_text);
        }
        encoder.SetDestinationField(destination, 1, row.description);
    }
}

std::string CsvDestinationLine(const CsvDestination& row) {
    if (row.kind != 1 && row.kind != 2) {
        // Any kind other than 1 or 2 gives the eleven empty fields of an empty destination.
        return ",,,,,,,,,,\r\n";
    }
    std::string line;
    if (row.kind == 1) {
        // The channel, then eight empty frequency columns. The frequency branch also ends after
        // its eighth comma, so both kinds reach the port column at the same place.
        line = std::to_string(row.channel) + ",,,,,,,,";
    } else {
        line = "," + MegahertzText(row.rx_text) + "," + MegahertzText(row.tx_text) + ",";
        line += PrettyIfNamed<rf_pwr_t>(row.rf_power, 4) + ",";
        line += PrettyIfNamed<bandwidth_enum_t>(row.bandwidth, 3) + ",";
        line += (row.signaling == 1
                     ? FormatCommand("%u.%u", row.ctcss_tenths / 10, row.ctcss_tenths % 10)
                     : std::string()) +
                ",";
        line += (row.signaling == 2 ? row.dcs_code : std::string()) + ",";
        line += (row.signaling != 0 ? PrettyIfNamed<subaudible_rx_tx_t>(row.direction, 3)
                                    : std::string()) +
                ",";
    }
    line += ",";  // the port list: a plan names no ports
    line += row.description.substr(0, DESTINATION_DESCRIPTION_MAX_LENGTH) + ",\r\n";
    return line;
}

std::optional<std::string> DescriptionRefusal(const std::string& description) {
    if (const auto reason = zircommands::RefusalReasonForFieldText(description)) {
        // Starts with ": " so it reads after "In line N" in the import log, like the row failures.
        return ": the description \"" + description + "\" cannot be sent: " + *reason;
    }
    return std::nullopt;
}

}  // namespace destinations_csv
