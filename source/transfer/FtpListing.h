// Reads the lines of a detailed FTP listing (LIST, Unix "ls -l" style) into their columns, and
// checks that a listed name can safely become a local file name.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct FtpListingEntry {
    std::string permissions;  // "drwxr-xr-x"
    std::string links;
    std::string owner;
    std::string group;
    std::string size;  // as listed ("1, 3" for device files)
    std::uint64_t size_bytes = 0;
    std::string month;
    std::string day;
    std::string time;  // "21:30", or the year for older files
    std::string name;  // may contain spaces; a link's " -> target" is cut off
    std::string link_target;

    bool IsDirectory() const { return !permissions.empty() && permissions[0] == 'd'; }
    bool IsLink() const { return !permissions.empty() && permissions[0] == 'l'; }
};

// Returns nothing for lines that are not entries ("total 12", blank, malformed).
std::optional<FtpListingEntry> ParseFtpListingLine(std::string_view line);

// A remote name may only become a local path when it names a plain file in the target folder:
// not empty, no path separator, no "." or "..", no control characters.
bool IsSafeLocalFileName(std::string_view name);
