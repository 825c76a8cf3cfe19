// Persist and pretty strings and readers of the radio value types.
#include "zir_345/RadioDataTypes.h"

#include <cstring>

#include "zir_345/internal_error.h"
#include "zir_345/persist.h"

namespace {
// Converts the enumeration value to a 64-bit index and checks it against the table size. An
// out-of-range value reports the given rule with this file and line and returns "" instead of
// reading past the table.
template <class E, std::size_t N>
const char* TableText(E value, const char* const (&texts)[N], const char* rule) {
    const auto i = static_cast<std::int64_t>(value);
    if (i < 0 || i >= static_cast<std::int64_t>(N)) {
        report_internal_error(rule, __FILE__, __LINE__);
        return "";
    }
    return texts[i];
}

// Lowers only the ASCII capitals A to Z; every other byte is returned unchanged.
char Lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Each table is indexed by enumeration value, so its order must follow the enumerators' numbering;
// for example, rf_pwr_t 2 gives "m" and "medium".
constexpr const char* kSignalingPersist[] = {"f", "c", "d"};
constexpr const char* kRxTxPersist[] = {"r", "t", "rt"};
constexpr const char* kRxTxPretty[] = {"RX", "TX", "RX/TX"};
constexpr const char* kRfPwrPersist[] = {"vl", "l", "m", "h"};
constexpr const char* kRfPwrPretty[] = {"very-low", "low", "medium", "high"};
constexpr const char* kBandwidthPersist[] = {"n", "m", "w"};
constexpr const char* kBandwidthPretty[] = {"narrow", "medium", "wide"};
constexpr const char* kVoxPersist[] = {"s", "m", "f"};
}  // namespace

const char* ConvertDataToString(subaudible_signaling_type_t value) {
    return TableText(value, kSignalingPersist,
                     "Invalid value in ConvertDataToString ( subaudible_signaling_type_t "
                     "subaudible_signaling_type )");
}

const char* ConvertDataToString(subaudible_rx_tx_t value) {
    return TableText(
        value, kRxTxPersist,
        "Invalid value in ConvertDataToString ( subaudible_rx_tx_t subaudible_rx_tx )");
}

const char* ConvertDataToString(rf_pwr_t value) {
    return TableText(value, kRfPwrPersist,
                     "Invalid value in ConvertDataToString ( rf_pwr_t rf_pwr )");
}

const char* ConvertDataToString(bandwidth_enum_t value) {
    return TableText(value, kBandwidthPersist,
                     "Invalid value in ConvertDataToString ( bandwidth_enum_t bandwidth )");
}

const char* ConvertDataToString(vox_response_t value) {
    return TableText(value, kVoxPersist,
                     "Invalid value in ConvertDataToString ( vox_response_t vox_response )");
}

const char* ConvertDataToPrettyString(subaudible_rx_tx_t value) {
    return TableText(value, kRxTxPretty,
                     "Invalid value in ConvertDataToPrettyString ( subaudible_rx_tx_t "
                     "subaudible_rx_tx )");
}

const char* ConvertDataToPrettyString(rf_pwr_t value) {
    return TableText(value, kRfPwrPretty,
                     "Invalid value in ConvertDataToPrettyString ( rf_pwr_t rf_pwr )");
}

const char* ConvertDataToPrettyString(bandwidth_enum_t value) {
    return TableText(value, kBandwidthPretty,
                     "Invalid value in ConvertDataToPrettyString ( bandwidth_enum_t bandwidth )");
}

// Matched against the same table that writing uses, so each persist string reads back to its
// value.
bool ConvertStringToData(std::string_view text, subaudible_signaling_type_t* target) {
    return ConvertNameToData(text, kSignalingPersist, target);
}

// Any 'r' or 'R' and any 't' or 'T' anywhere in the text count. "rt" and "RX/TX" give
// SUBAUDIBLE_RX_TX, "tx" gives SUBAUDIBLE_TX, and a text with neither letter is refused with the
// target unchanged.
bool ConvertStringToData(std::string_view text, subaudible_rx_tx_t* target) {
    bool rx = false;
    bool tx = false;
    for (const char c : text) {
        rx = rx || c == 'r' || c == 'R';
        tx = tx || c == 't' || c == 'T';
    }
    if (!rx && !tx) {
        return false;
    }
    *target = rx && tx ? SUBAUDIBLE_RX_TX : (rx ? SUBAUDIBLE_RX : SUBAUDIBLE_TX);
    return true;
}

// Only the first character decides, so "vl" and "very-low" both give RF_PWR_VERY_LOW, and "medium"
// gives RF_PWR_MEDIUM. An empty text is refused.
bool ConvertStringToData(std::string_view text, rf_pwr_t* target) {
    if (text.empty()) {
        return false;
    }
    switch (Lower(text[0])) {
        case 'v':
            *target = RF_PWR_VERY_LOW;
            return true;
        case 'l':
            *target = RF_PWR_LOW;
            return true;
        case 'm':
            *target = RF_PWR_MEDIUM;
            return true;
        case 'h':
            *target = RF_PWR_HIGH;
            return true;
        default:
            return false;
    }
}

// As with power, only the first character counts, without regard to case: "w" and "Wide" both give
// BANDWIDTH_WIDE.
bool ConvertStringToData(std::string_view text, bandwidth_enum_t* target) {
    if (text.empty()) {
        return false;
    }
    switch (Lower(text[0])) {
        case 'n':
            *target = BANDWIDTH_NARROW;
            return true;
        case 'm':
            *target = BANDWIDTH_MEDIUM;
            return true;
        case 'w':
            *target = BANDWIDTH_WIDE;
            return true;
        default:
            return false;
    }
}

// The persist names are tried first. Failing that, a whole number parsed by ParseWholeLong32 is
// cast into the enumeration.
bool ConvertStringToData(std::string_view text, vox_response_t* target) {
    if (ConvertNameToData(text, kVoxPersist, target)) {
        return true;
    }
    std::int32_t number = 0;
    if (!ParseWholeLong32(text, &number)) {
        return false;
    }
    *target = static_cast<vox_response_t>(number);
    return true;
}

// A new code holds "023" and its terminator.
dcs_code_t::dcs_code_t() : code_{'0', '2', '3', '\0'} {}

// The text is right-aligned in three zeros, so "5" becomes "005" and "" becomes "000". The stored
// code is overwritten only after all three digits have passed the octal check, so a refused text
// leaves it unchanged.
bool dcs_code_t::set(std::string_view text) {
    if (text.size() > 3) {
        return false;
    }
    char digits[4] = {'0', '0', '0', '\0'};
    std::memcpy(digits + (3 - text.size()), text.data(), text.size());
    for (int i = 0; i < 3; ++i) {
        if (digits[i] < '0' || digits[i] > '7') {
            return false;
        }
    }
    std::memcpy(code_, digits, sizeof code_);
    return true;
}

// All four bytes are compared, terminator included.
bool dcs_code_t::operator==(const dcs_code_t& other) const {
    return std::memcmp(code_, other.code_, sizeof code_) == 0;
}

// decimals is limited to 0..9, so scale is at most 10^9 and the 64-bit arithmetic below cannot
// overflow.
bool ParseFixedPoint(std::string_view text, int decimals, std::uint32_t* target) {
    if (decimals < 0 || decimals > 9) {
        return false;
    }
    // The whole part the strtol way (base by prefix), but unsigned: a sign is refused rather
    // than wrapped into a huge value.
    const std::size_t first = text.find_first_not_of(" \t\n\v\f\r");
    // Leading whitespace is skipped here only to find a sign, which is refused.
    if (first != std::string_view::npos && (text[first] == '-' || text[first] == '+')) {
        return false;
    }
    std::size_t consumed = 0;
    bool negative = false;
    bool overflow = false;
    std::uint64_t whole = 0;
    // With no whole part, reading starts over at position 0, so ".5" can still be read as fraction
    // digits only.
    const bool has_whole = ParseCInteger(text, &consumed, &negative, &whole, &overflow);
    if (!has_whole) {
        consumed = 0;
        whole = 0;
    }
    if (overflow) {
        return false;
    }
    std::size_t p = consumed;
    std::uint64_t fraction = 0;
    std::uint64_t scale = 1;
    // The loop runs exactly `decimals` times. Missing digits still multiply by 10, so "1.5" with 3
    // decimals gives 5, then 50, then 500, and a result of 1500. Extra digits beyond `decimals`
    // are left unread.
    for (int i = 0; i < decimals; ++i) {
        scale *= 10;
    }
    bool has_fraction_digit = false;
    if (p < text.size() && text[p] == '.') {
        ++p;
        for (int i = 0; i < decimals; ++i) {
            fraction *= 10;
            if (p < text.size()) {
                const char c = text[p];
                if (c < '0' || c > '9') {
                    return false;
                }
                fraction += static_cast<std::uint64_t>(c - '0');
                has_fraction_digit = true;
                ++p;
            }
        }
    }
    // Leftover text, such as a fourth fraction digit when decimals is 3, is refused. "1." is
    // accepted because it has a whole part.
    if (p != text.size() || (!has_whole && !has_fraction_digit)) {
        return false;  // something left over, or no digit at all ("", ".")
    }
    // Integer division keeps this test exact: whole * scale + fraction must not exceed 0xFFFFFFFF.
    // With 3 decimals, "4294967.295" is accepted and "4294967.296" is refused.
    if (whole > (0xFFFFFFFFull - fraction) / scale) {
        return false;
    }
    *target = static_cast<std::uint32_t>(whole * scale + fraction);
    return true;
}
