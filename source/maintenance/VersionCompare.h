// The console's own version text and its comparison with the newest version the maker's update
// folder announces.
#pragma once

#include <array>
#include <optional>
#include <string>

// "%d.%d.%d.%d" when the third or fourth number is non-zero, else "%d.%d" when the first or
// second is, else empty.
std::string FormatConsoleVersion(int major, int minor, int patch, int tweak);

// Up to four numbers cut at "."; missing trailing numbers are 0. A piece is accepted when every
// character but its last is a decimal digit (so "4\n" reads as 4, but "4\r\n" is refused).
// Nothing when a piece is refused or there are more than four.
std::optional<std::array<long, 4>> ParseUpdateVersion(const std::string& text);

enum class VersionOrder { kOlder, kSame, kNewer, kInvalid };

// Where `own` stands against `newest`; kInvalid when either side cannot be read.
VersionOrder CompareWithNewest(const std::string& own, const std::string& newest);
