// CHIRP memory rows as destinations.
#include "source/destinations/ChirpCsvFormat.h"

#include <cctype>
#include <cstdint>
#include <string>
#include <vector>

#include "source/destinations/CsvText.h"
#include "source/encoder/CommandText.h"
#include "source/encoder/DestinationRecord.h"
#include "zir_345/destinations.h"

namespace destinations_csv {

using zircommands::FormatCommand;
using zircommands::ParseScaledDecimal;

namespace {

// absent_value is used only when the header lacks the column, never for an empty field in a row
// that has it.
struct ColumnSpec {
    std::string_view name;
    std::string_view absent_value;  // CHIRP's default when the file has no such column
};

// Entries are looked up by the ChirpColumn value cast to an index, so their order must follow the
// enum.
constexpr std::array<ColumnSpec, kChirpColumnCount> kColumns = {{
    {"Location", ""},       {"Name", ""},           {"Frequency", ""},
    {"Duplex", ""},         {"Offset", "0.000000"}, {"Tone", ""},
    {"rToneFreq", "88.5"},  {"cToneFreq", "88.5"},  {"DtcsCode", "023"},
    {"DtcsPolarity", "NN"}, {"RxDtcsCode", "023"},  {"CrossMode", "Tone->Tone"},
    {"Mode", "FM"},         {"TStep", "5.00"},      {"Skip", ""},
    {"Power", ""},          {"Comment", ""},        {"URCALL", ""},
    {"RPT1CALL", ""},       {"RPT2CALL", ""},       {"DVCODE", ""},
}};

// Only spaces and tabs are stripped; a field of blanks becomes empty.
std::string Trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    return std::string(text);
}

// Casting to unsigned char keeps bytes above 127 from reaching tolower as negative values, which
// it does not accept.
std::string Lower(std::string text) {
    for (char& c : text) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

class Row {
public:
    // The line is split once here; columns is held by reference and must outlive the row.
    Row(const ChirpColumns& columns, std::string_view line)
        : columns_(columns), fields_(SplitQuotedCsvFields(line)) {}

    // If the header lacks the column, this returns its default (Mode gives "FM"). If the column
    // exists but the row is too short, it returns an empty string. Otherwise it returns the
    // trimmed field.
    std::string operator[](ChirpColumn column) const {
        const auto index = static_cast<std::size_t>(column);
        const auto position = columns_.position[index];
        if (!position) {
            return std::string(kColumns[index].absent_value);
        }
        return *position < fields_.size() ? Trimmed(fields_[*position]) : std::string();
    }

private:
    const ChirpColumns& columns_;
    std::vector<std::string> fields_;
};

bool ReadHertz(const std::string& megahertz, std::uint32_t* hertz) {
    // Empty text is refused before parsing; scale 6 turns megahertz into hertz, "146.52" giving
    // 146520000.
    return !megahertz.empty() && ParseScaledDecimal(megahertz, 6, hertz);
}

std::string Megahertz(std::uint32_t hertz) {
    // Six fractional digits are always written: 146520000 becomes "146.520000".
    return FormatCommand("%u.%06u", hertz / 1000000, hertz % 1000000);
}

// One to three octal digits; ReadTone pads short codes, so "23" is stored as "023".
bool IsDcsCode(const std::string& text) {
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

// Level names of CHIRP's radios, or watts ("50W", "0.5W").
std::optional<int> PowerLevel(const std::string& text) {
    // Level names match in any case; any other text must end in 'w' with at least one character
    // before it.
    const std::string name = Lower(text);
    if (name == "very-low" || name == "very low" || name == "verylow") {
        return 0;
    }
    if (name == "low") {
        return 1;
    }
    if (name == "mid" || name == "med" || name == "medium") {
        return 2;
    }
    if (name == "high") {
        return 3;
    }
    if (name.size() < 2 || name.back() != 'w') {
        return std::nullopt;
    }
    std::uint32_t milliwatts = 0;
    // Watts are parsed as milliwatts, with cut-offs at 1, 5 and 25 W: "0.5w" is 500 and gives
    // level 0, and "50w" is 50000 and gives level 3.
    if (!ParseScaledDecimal(std::string_view(name).substr(0, name.size() - 1), 3, &milliwatts)) {
        return std::nullopt;
    }
    return milliwatts < 1000 ? 0 : milliwatts < 5000 ? 1 : milliwatts < 25000 ? 2 : 3;
}

void ReadFrequencies(const Row& row, CsvDestination& destination, CsvRowResult& result) {
    const std::string frequency = row[ChirpColumn::Frequency];
    std::uint32_t rx = 0;
    // Failing here skips duplex and offset, so a bad frequency adds one failure; the tone, mode
    // and power readers still run.
    if (!ReadHertz(frequency, &rx)) {
        result.failures.push_back(": invalid frequency of \"" + frequency + "\"");
        return;
    }
    destination.rx_text = Megahertz(rx);
    const std::string duplex = Lower(row[ChirpColumn::Duplex]);
    if (duplex.empty()) {
        destination.tx_text = destination.rx_text;
        return;
    }
    if (duplex == "off") {
        destination.tx_text.clear();  // no transmit frequency
        return;
    }
    if (duplex != "+" && duplex != "-" && duplex != "split") {
        result.failures.push_back(": invalid duplex of \"" + row[ChirpColumn::Duplex] + "\"");
        return;
    }
    // When the file has no Offset column, the default "0.000000" makes "+" and "-" give tx equal
    // to rx.
    const std::string offset_text = row[ChirpColumn::Offset];
    std::uint32_t offset = 0;
    if (!ReadHertz(offset_text, &offset)) {
        result.failures.push_back(": invalid offset of \"" + offset_text + "\"");
        return;
    }
    // For "split" the offset column holds the transmit frequency itself, so tx starts as offset
    // and only "+" and "-" replace it.
    std::uint64_t tx = offset;
    if (duplex == "+") {
        // The sum is done in 64 bits, so 4000 MHz plus 500 MHz exceeds UINT32_MAX (4294967295 Hz)
        // and is caught below instead of wrapping.
        tx = static_cast<std::uint64_t>(rx) + offset;
    } else if (duplex == "-") {
        // An unsigned subtraction would wrap: rx 10 MHz with offset 20 MHz is refused here.
        if (offset > rx) {
            result.failures.push_back(": offset \"" + offset_text +
                                      "\" below the frequency gives no transmit frequency");
            return;
        }
        tx = rx - offset;
    }
    if (tx > UINT32_MAX) {
        result.failures.push_back(": offset \"" + offset_text + "\" gives no transmit frequency");
        return;
    }
    destination.tx_text = Megahertz(static_cast<std::uint32_t>(tx));
}

void ReadTone(const Row& row, CsvDestination& destination, CsvRowResult& result) {
    const std::string tone = row[ChirpColumn::Tone];
    // Tones are read in tenths of hertz, so "88.5" gives 885; zero and empty text are refused.
    auto ctcss = [&](ChirpColumn column, int direction) {
        const std::string text = row[column];
        std::uint32_t tenths = 0;
        if (text.empty() || !ParseScaledDecimal(text, 1, &tenths) || tenths == 0) {
            result.failures.push_back(": invalid tone frequency of \"" + text + "\"");
            return;
        }
        destination.signaling = 1;
        destination.ctcss_tenths = tenths;
        destination.direction = direction;
    };
    // Only DtcsCode is read; RxDtcsCode is not consulted.
    auto dcs = [&](int direction) {
        const std::string code = row[ChirpColumn::DtcsCode];
        const std::string polarity = row[ChirpColumn::DtcsPolarity];
        if (!IsDcsCode(code)) {
            result.failures.push_back(": invalid DTCS code of \"" + code + "\"");
            return;
        }
        if (polarity != "NN") {
            result.failures.push_back(": DTCS polarity \"" + polarity +
                                      "\" cannot be represented (only NN)");
            return;
        }
        destination.signaling = 2;
        destination.dcs_code = std::string(3 - code.size(), '0') + code;
        destination.direction = direction;
    };
    // Tone modes match case-sensitively, unlike duplex and power. "Tone" and "TSQL-R" read
    // rToneFreq, and "TSQL" reads cToneFreq.
    if (tone.empty()) {
        destination.signaling = 0;
    } else if (tone == "Tone") {
        ctcss(ChirpColumn::rToneFreq, 1);
    } else if (tone == "TSQL") {
        ctcss(ChirpColumn::cToneFreq, 2);
    } else if (tone == "TSQL-R") {
        ctcss(ChirpColumn::rToneFreq, 0);
    } else if (tone == "DTCS") {
        dcs(2);
    } else if (tone == "DTCS-R") {
        dcs(0);
    } else if (tone == "Cross") {
        // The CrossMode value is named in the failure so the operator sees which combination was
        // refused.
        result.failures.push_back(": tone mode \"Cross\" (" + row[ChirpColumn::CrossMode] +
                                  ") cannot be represented");
    } else {
        result.failures.push_back(": invalid tone mode of \"" + tone + "\"");
    }
}

}  // namespace

std::optional<ChirpColumns> ReadChirpCsvHeader(std::string_view line) {
    ChirpColumns columns;
    const std::vector<std::string> names = SplitQuotedCsvFields(line);
    // Each column takes the first position whose trimmed name matches exactly; later duplicates
    // and unknown names are ignored.
    for (std::size_t position = 0; position < names.size(); ++position) {
        const std::string name = Trimmed(names[position]);
        for (std::size_t c = 0; c < kChirpColumnCount; ++c) {
            if (kColumns[c].name == name && !columns.position[c]) {
                columns.position[c] = position;
            }
        }
    }
    // A data row names neither Location nor Frequency, so it is not taken for a header.
    if (!columns.position[static_cast<std::size_t>(ChirpColumn::Location)] ||
        !columns.position[static_cast<std::size_t>(ChirpColumn::Frequency)]) {
        return std::nullopt;
    }
    return columns;
}

CsvRowResult ReadChirpCsvRow(const ChirpColumns& columns, std::string_view line) {
    // Every reader appends to the same result, so a row reports all of its failures, not just the
    // first.
    const Row row(columns, line);
    CsvRowResult result;
    CsvDestination destination;
    destination.kind = 2;
    ReadFrequencies(row, destination, result);
    ReadTone(row, destination, result);

    // The match is exact and case-sensitive; a file without a Mode column gets "FM" and so
    // bandwidth 2.
    const std::string mode = row[ChirpColumn::Mode];
    if (mode == "NFM") {
        destination.bandwidth = 0;
    } else if (mode == "FM") {
        destination.bandwidth = 2;
    } else {
        result.failures.push_back(": mode \"" + mode +
                                  "\" cannot be represented (only FM and NFM)");
    }
    const std::string power = row[ChirpColumn::Power];
    // An empty power field leaves rf_power at its default.
    if (!power.empty()) {
        if (const auto level = PowerLevel(power)) {
            destination.rf_power = *level;
        } else {
            result.failures.push_back(": invalid power of \"" + power + "\"");
        }
    }

    destination.description = row[ChirpColumn::Name];
    // A long name is cut with a remark, not refused; DescriptionRefusal then checks only the kept
    // part.
    if (destination.description.size() > DESTINATION_DESCRIPTION_MAX_LENGTH) {
        result.remarks.push_back(": name \"" + destination.description + "\" cut to " +
                                 std::to_string(DESTINATION_DESCRIPTION_MAX_LENGTH) +
                                 " characters");
        destination.description.resize(DESTINATION_DESCRIPTION_MAX_LENGTH);
    }
    if (const auto refusal = DescriptionRefusal(destination.description)) {
        result.failures.push_back(*refusal);
    }
    // Remarks alone do not block the row; any failure leaves destination empty.
    if (result.failures.empty()) {
        result.destination = destination;
    }
    return result;
}

}  // namespace destinations_csv
