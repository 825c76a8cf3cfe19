// Version texts of the gateway and the console.
#include "source/link/FirmwareVersion.h"

#include <climits>

namespace {

// Reads digits up to the first non-digit, so "17 beta" gives 17 and an empty or non-numeric piece
// gives 0. A value beyond INT_MAX is clamped to INT_MAX rather than wrapping.
int LeadingNumber(std::string_view piece) {
    long long value = 0;
    for (char c : piece) {
        if (c < '0' || c > '9') {
            break;
        }
        value = value * 10 + (c - '0');
        if (value > INT_MAX) {
            return INT_MAX;
        }
    }
    return static_cast<int>(value);
}

}  // namespace

FirmwareVersionNumbers ParseFirmwareVersion(std::string_view text) {
    // Only an uppercase V is dropped: "v3.17" reads major 0, minor 17.
    if (!text.empty() && text.front() == 'V') {
        text.remove_prefix(1);
    }
    const auto first_dot = text.find('.');
    FirmwareVersionNumbers numbers;
    numbers.major = LeadingNumber(text.substr(0, first_dot));
    if (first_dot != std::string_view::npos) {
        const auto rest = text.substr(first_dot + 1);
        // The minor piece ends at the next dot, so "V3.17.2" gives 3 and 17, and anything after is
        // ignored.
        numbers.minor = LeadingNumber(rest.substr(0, rest.find('.')));
    }
    return numbers;
}

std::optional<FirmwareVersionNumbers> ReadFirmwareVersion(std::string_view text) {
    const auto is_digit = [](char c) { return c >= '0' && c <= '9'; };
    // Four characters is the shortest accepted shape, "V1.2".
    if (text.size() < 4 || text.front() != 'V' || !is_digit(text[1])) {
        return std::nullopt;
    }
    const auto dot = text.find('.');
    if (dot == std::string_view::npos || dot + 1 >= text.size() || !is_digit(text[dot + 1])) {
        return std::nullopt;
    }
    // Every character between V and the first dot must be a digit, so "V3a.1" is rejected, though
    // ParseFirmwareVersion alone would read 3.
    for (std::size_t i = 1; i < dot; ++i) {
        if (!is_digit(text[i])) {
            return std::nullopt;
        }
    }
    return ParseFirmwareVersion(text);
}

bool VersionAtMost(const FirmwareVersionNumbers& a, const FirmwareVersionNumbers& b) {
    // Minor parts compare as numbers, so 3.9 is at most 3.17; equal versions give true.
    return a.major < b.major || (a.major == b.major && a.minor <= b.minor);
}
