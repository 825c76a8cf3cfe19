// Version texts of the gateway and the console.
#include "source/link/FirmwareVersion.h"

#include <climits>

namespace {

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
    if (!text.empty() && text.front() == 'V') {
        text.remove_prefix(1);
    }
    const auto first_dot = text.find('.');
    FirmwareVersionNumbers numbers;
    numbers.major = LeadingNumber(text.substr(0, first_dot));
    if (first_dot != std::string_view::npos) {
        const auto rest = text.substr(first_dot + 1);
        numbers.minor = LeadingNumber(rest.substr(0, rest.find('.')));
    }
    return numbers;
}

bool VersionAtMost(const FirmwareVersionNumbers& a, const FirmwareVersionNumbers& b) {
    return a.major < b.major || (a.major == b.major && a.minor <= b.minor);
}
