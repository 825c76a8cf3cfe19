// The gateway lists of the DVR manager built from detailed FTP listings: the drive list of the
// USB and RAM views (a "../" item first, directories marked with a leading "/") and the track
// list. Each item keeps the listed name apart from its display text, so a name containing ";"
// cannot shift the columns and an operation always addresses the listed file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct DvrDriveItem {
    enum class Kind { kParent, kDirectory, kFile };
    Kind kind = Kind::kFile;
    std::string name;  // as listed (Latin-1), without the directory marker
    std::uint64_t size = 0;
    // "name;size;permissions;month day time", "/name;..." for a directory, "../" for the parent;
    // the list is sorted by it. The window shows the columns.
    std::string text;
    std::vector<std::string> columns;

    bool IsParent() const { return kind == Kind::kParent; }
    bool IsDirectory() const { return kind == Kind::kDirectory; }
};

struct DvrTrackItem {
    std::string track;  // "12", or "invalid"
    std::string name;
    std::uint64_t size = 0;
    std::string text;  // "track;name;size;month day time"
    std::vector<std::string> columns;
};

// Column headings and widths of the two lists.
struct DvrColumn {
    const char* title;
    int width;
};
inline constexpr DvrColumn kDvrDriveColumns[] = {
    {"Name", 150}, {"Size", 70}, {"Permissions", 80}, {"Modified", 130}};
inline constexpr DvrColumn kDvrTrackColumns[] = {
    {"Track", 50}, {"Filename", 150}, {"Size", 100}, {"Date Added", 120}};

// Lines that are not entries ("total 12") are left out. Both lists are sorted by item text;
// the parent item stays first.
std::vector<DvrDriveItem> DvrDriveItems(const std::vector<std::string>& listing_lines);
std::vector<DvrTrackItem> DvrTrackItems(const std::vector<std::string>& listing_lines);
