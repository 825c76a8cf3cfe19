// Radio value types shared with the gateway: power, bandwidth, sub-audible signalling
// and direction, VOX response, the DCS code and the fixed-point reader. Each enumeration has a
// persist string (wire) and, where it has one, a pretty string (display).
#pragma once

#include <cstdint>
#include <string_view>

enum subaudible_signaling_type_t : std::int32_t {
    SUBAUDIBLE_SIGNALING_NONE = 0,   // "f"
    SUBAUDIBLE_SIGNALING_CTCSS = 1,  // "c"
    SUBAUDIBLE_SIGNALING_DCS = 2,    // "d"
};

enum subaudible_rx_tx_t : std::int32_t {
    SUBAUDIBLE_RX = 0,     // "r", "RX"
    SUBAUDIBLE_TX = 1,     // "t", "TX"
    SUBAUDIBLE_RX_TX = 2,  // "rt", "RX/TX"
};

enum rf_pwr_t : std::int32_t {
    RF_PWR_VERY_LOW = 0,  // "vl", "very-low"
    RF_PWR_LOW = 1,       // "l", "low"
    RF_PWR_MEDIUM = 2,    // "m", "medium"
    RF_PWR_HIGH = 3,      // "h", "high"
};

enum bandwidth_enum_t : std::int32_t {
    BANDWIDTH_NARROW = 0,  // "n", "narrow"
    BANDWIDTH_MEDIUM = 1,  // "m", "medium"
    BANDWIDTH_WIDE = 2,    // "w", "wide"
};

enum vox_response_t : std::int32_t {
    VOX_RESPONSE_SLOW = 0,    // "s"
    VOX_RESPONSE_MEDIUM = 1,  // "m"
    VOX_RESPONSE_FAST = 2,    // "f"
};

// Persist strings. A value outside the enumeration is an internal error
// ("Invalid value in ConvertDataToString ( rf_pwr_t rf_pwr )" ...) and gives "".
const char* ConvertDataToString(subaudible_signaling_type_t value);
const char* ConvertDataToString(subaudible_rx_tx_t value);
const char* ConvertDataToString(rf_pwr_t value);
const char* ConvertDataToString(bandwidth_enum_t value);
const char* ConvertDataToString(vox_response_t value);

// Pretty strings (display), for the types that have one; "" (and an internal error) out of range.
const char* ConvertDataToPrettyString(subaudible_rx_tx_t value);
const char* ConvertDataToPrettyString(rf_pwr_t value);
const char* ConvertDataToPrettyString(bandwidth_enum_t value);

// Readers: true and stored when accepted, false and the target unchanged otherwise.
bool ConvertStringToData(std::string_view text, subaudible_signaling_type_t* target);  // exact
bool ConvertStringToData(std::string_view text, subaudible_rx_tx_t* target);  // r/R and t/T
bool ConvertStringToData(std::string_view text, rf_pwr_t* target);            // first char v l m h
bool ConvertStringToData(std::string_view text, bandwidth_enum_t* target);    // first char n m w
bool ConvertStringToData(std::string_view text, vox_response_t* target);      // s m f or number

// A DCS code: three octal digits and a terminator; a new code is "023".
class dcs_code_t {
public:
    dcs_code_t();
    const char* get() const { return code_; }
    // Longer than 3 refused; shorter padded on the left with "0"; only "0".."7" accepted.
    bool set(std::string_view text);

    bool operator==(const dcs_code_t& other) const;

private:
    char code_[4];
};
static_assert(sizeof(dcs_code_t) == 4);

// Fixed-point decimal reader: whole part as strtol base 0, then optionally "." and up to
// `decimals` digits (missing digits count as 0); nothing may be left. 100.5 with 1 gives 1005.
// A sign, a text without any digit and a value beyond 32 bits are refused.
bool ParseFixedPoint(std::string_view text, int decimals, std::uint32_t* target);
