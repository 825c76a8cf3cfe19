// Version texts of the update check.
#include "source/maintenance/VersionCompare.h"

#include <cstdio>
#include <cstdlib>

std::string FormatConsoleVersion(int major, int minor, int patch, int tweak) {
    char text[64];
    if (patch != 0 || tweak != 0) {
        std::snprintf(text, sizeof text, "%d.%d.%d.%d", major, minor, patch, tweak);
    } else if (major != 0 || minor != 0) {
        std::snprintf(text, sizeof text, "%d.%d", major, minor);
    } else {
        text[0] = '\0';
    }
    return text;
}

namespace {

bool AcceptedPiece(const std::string& piece) {
    // Only the characters before the last are checked. A one-character piece passes whatever it
    // is, and an empty piece passes too.
    for (size_t i = 0; i + 1 < piece.size(); ++i) {
        if (piece[i] < '0' || piece[i] > '9') {
            return false;
        }
    }
    return true;
}

}  // namespace

std::optional<std::array<long, 4>> ParseUpdateVersion(const std::string& text) {
    std::array<long, 4> numbers{};
    size_t count = 0;
    size_t start = 0;
    while (true) {
        const size_t dot = text.find('.', start);
        // With no dot left, npos as the count takes the rest of the text.
        const std::string piece = text.substr(start, dot == std::string::npos ? dot : dot - start);
        // The count is checked before storing, so a fifth piece is refused.
        if (count == numbers.size() || !AcceptedPiece(piece)) {
            return std::nullopt;
        }
        // The usual decimal conversion: leading digits, anything after them ignored.
        numbers[count++] = std::strtol(piece.c_str(), nullptr, 10);
        if (dot == std::string::npos) {
            return numbers;
        }
        start = dot + 1;
    }
}

VersionOrder CompareWithNewest(const std::string& own, const std::string& newest) {
    const auto mine = ParseUpdateVersion(own);
    const auto theirs = ParseUpdateVersion(newest);
    if (!mine || !theirs) {
        return VersionOrder::kInvalid;
    }
    for (size_t i = 0; i < mine->size(); ++i) {
        if ((*mine)[i] != (*theirs)[i]) {
            return (*mine)[i] < (*theirs)[i] ? VersionOrder::kOlder : VersionOrder::kNewer;
        }
    }
    return VersionOrder::kSame;
}
