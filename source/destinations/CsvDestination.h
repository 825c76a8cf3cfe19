// One CSV row as what it does to a destination: the commands the import sends for it, and the
// native CSV line of the destination it becomes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class CommandEncoder;

namespace destinations_csv {

// Values sent when the row leaves the field empty: outside the named ranges, so the gateway keeps
// what the destination had.
inline constexpr int kDefaultRfPower = 4;
inline constexpr int kDefaultBandwidth = 3;
inline constexpr int kDefaultSubaudibleDirection = 2;

struct CsvDestination {
    int kind = 0;  // 0 empty, 1 radio channel, 2 frequency
    int channel = 0;
    std::string rx_text;  // as written in the row (C notation allowed); empty: sent empty
    std::string tx_text;
    int signaling = 0;  // 0 none, 1 CTCSS, 2 DCS
    std::uint32_t ctcss_tenths = 0;
    std::string dcs_code;
    int direction = kDefaultSubaudibleDirection;
    int rf_power = kDefaultRfPower;
    int bandwidth = kDefaultBandwidth;
    std::string ports_text;  // empty: the ports are left as they are
    std::string description;
};

// What reading one row gave: the destination, or the reasons it was refused (each ": ..." as
// written after "In line N"), plus remarks that refuse nothing (also ": ...").
struct CsvRowResult {
    std::optional<CsvDestination> destination;
    std::vector<std::string> failures;  // a failure may be followed by a detail line ("Valid ...")
    std::vector<std::string> remarks;
};

// Sends the commands for destination number (1..999), in the gateway's order: kind, then the
// channel or the frequency properties, then ports (when given) and description.
void SendCsvDestination(CommandEncoder& encoder, int destination, const CsvDestination& row);

// The destination as a line of the native format (with CR LF), as an export would write it; the
// port list is left empty, values not sent are left empty, the description is cut as the gateway
// cuts it.
std::string CsvDestinationLine(const CsvDestination& row);

// Refusal reasons for texts the console itself would refuse to send (quotes, "!", control
// characters, link markers), worded for the import log.
std::optional<std::string> DescriptionRefusal(const std::string& description);

}  // namespace destinations_csv
