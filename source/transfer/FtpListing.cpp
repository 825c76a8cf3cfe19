// Parser of Unix-style listing lines; see FtpListing.h.
#include "source/transfer/FtpListing.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>

namespace {

constexpr std::array<std::string_view, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// Cuts the next blank-separated field off the front of the line.
std::string_view NextField(std::string_view& rest) {
    size_t start = 0;
    while (start < rest.size() && IsBlank(rest[start])) {
        ++start;
    }
    size_t end = start;
    while (end < rest.size() && !IsBlank(rest[end])) {
        ++end;
    }
    std::string_view field = rest.substr(start, end - start);
    rest.remove_prefix(end);
    return field;
}

bool IsMonth(std::string_view text) {
    return std::find(kMonths.begin(), kMonths.end(), text) != kMonths.end();
}

bool IsNumber(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(),
                                        [](unsigned char c) { return std::isdigit(c) != 0; });
}

bool LooksLikePermissions(std::string_view text) {
    return text.size() >= 10 && std::string_view("-dlcbps").find(text[0]) != std::string_view::npos;
}

}  // namespace

std::optional<FtpListingEntry> ParseFtpListingLine(std::string_view line) {
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) {
        line.remove_suffix(1);
    }
    std::string_view rest = line;
    FtpListingEntry entry;
    entry.permissions = NextField(rest);
    if (!LooksLikePermissions(entry.permissions)) {
        return std::nullopt;
    }
    entry.links = NextField(rest);
    // Owner and group are usually both present; some servers leave the group out, so the month
    // is found by looking ahead rather than by position.
    std::array<std::string_view, 4> before_month{};
    size_t count = 0;
    std::string_view field = NextField(rest);
    while (!field.empty() && !IsMonth(field)) {
        if (count == before_month.size()) {
            return std::nullopt;
        }
        before_month[count++] = field;
        field = NextField(rest);
    }
    if (field.empty() || count < 2) {
        return std::nullopt;
    }
    entry.month = field;
    // The size is the last field before the month, or "major, minor" for a device.
    std::string_view size = before_month[count - 1];
    size_t owner_fields = count - 1;
    if (count >= 3 && before_month[count - 2].ends_with(',')) {
        entry.size = std::string(before_month[count - 2]) + " " + std::string(size);
        owner_fields = count - 2;
    } else {
        if (!IsNumber(size)) {
            return std::nullopt;
        }
        entry.size = size;
        std::from_chars(size.data(), size.data() + size.size(), entry.size_bytes);
    }
    if (owner_fields >= 1) {
        entry.owner = before_month[0];
    }
    if (owner_fields >= 2) {
        entry.group = before_month[1];
    }
    entry.day = NextField(rest);
    entry.time = NextField(rest);
    if (!IsNumber(entry.day) || entry.time.empty()) {
        return std::nullopt;
    }
    // Exactly one blank separates the time from the name; further blanks belong to the name.
    if (!rest.empty() && IsBlank(rest.front())) {
        rest.remove_prefix(1);
    }
    if (rest.empty()) {
        return std::nullopt;
    }
    std::string_view name = rest;
    if (entry.IsLink()) {
        const size_t arrow = name.find(" -> ");
        if (arrow != std::string_view::npos) {
            entry.link_target = name.substr(arrow + 4);
            name = name.substr(0, arrow);
        }
    }
    entry.name = name;
    return entry;
}

bool IsSafeLocalFileName(std::string_view name) {
    if (name.empty() || name == "." || name == ".." || name.find("..") != std::string_view::npos) {
        return false;
    }
    return std::none_of(name.begin(), name.end(), [](unsigned char c) {
        return c == '/' || c == '\\' || c == ':' || c < 0x20 || c == 0x7f;
    });
}
