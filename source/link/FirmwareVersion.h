// Reading the gateway's and the console's version texts ("V3.17", "V3.17.2", "V3.17 beta").
#pragma once

#include <optional>
#include <string_view>

struct FirmwareVersionNumbers {
    int major = 0;
    int minor = 0;
    bool operator==(const FirmwareVersionNumbers&) const = default;
};

// Drops a leading "V", splits at "."; major and minor are read from the leading digits of the first
// two pieces, a missing or non-numeric piece reading as 0.
FirmwareVersionNumbers ParseFirmwareVersion(std::string_view text);

// The numbers of a version text that reads as one: "V", digits, ".", digits, then anything.
// Nothing for any other text ("Vx.y.z", "3.17", ""), which is an unknown version.
std::optional<FirmwareVersionNumbers> ReadFirmwareVersion(std::string_view text);

// a <= b, comparing major then minor.
bool VersionAtMost(const FirmwareVersionNumbers& a, const FirmwareVersionNumbers& b);
