// Gateway lists of the DVR manager; see DvrListing.h.
#include "source/audio/DvrListing.h"

#include <algorithm>

#include "source/audio/DvrNames.h"
#include "source/transfer/FtpListing.h"

namespace {

// Month, day and time joined by single spaces, shown as one date column.
std::string DateText(const FtpListingEntry& entry) {
    return entry.month + " " + entry.day + " " + entry.time;
}

// Columns joined with ";" and no trailing separator, e.g. {"a","b","c"} gives "a;b;c"; an empty
// list gives "".
std::string JoinColumns(const std::vector<std::string>& columns) {
    std::string text;
    for (size_t i = 0; i < columns.size(); ++i) {
        text += (i == 0 ? "" : ";") + columns[i];
    }
    return text;
}

// A stable sort keeps entries with equal text in listing order.
template <typename Item>
void SortByText(typename std::vector<Item>::iterator first,
                typename std::vector<Item>::iterator last) {
    std::stable_sort(first, last, [](const Item& a, const Item& b) { return a.text < b.text; });
}

}  // namespace

// The ".." parent entry always comes first, even for an empty listing. Unparsable lines and the
// server's own "." and ".." entries are skipped.
std::vector<DvrDriveItem> DvrDriveItems(const std::vector<std::string>& listing_lines) {
    std::vector<DvrDriveItem> items;
    items.push_back({DvrDriveItem::Kind::kParent, "..", 0, "../", {"../", "", "", ""}});
    for (const auto& line : listing_lines) {
        const auto entry = ParseFtpListingLine(line);
        if (!entry || entry->name == "." || entry->name == "..") {
            continue;
        }
        DvrDriveItem item;
        item.kind =
            entry->IsDirectory() ? DvrDriveItem::Kind::kDirectory : DvrDriveItem::Kind::kFile;
        item.name = entry->name;
        item.size = entry->size_bytes;
        // Directories get a leading "/". Since '/' sorts below digits and letters, they come
        // before files whose names start with either.
        item.columns = {(item.IsDirectory() ? "/" : "") + entry->name, entry->size,
                        entry->permissions, DateText(*entry)};
        item.text = JoinColumns(item.columns);
        items.push_back(std::move(item));
    }
    // Sorting starts after the parent entry so ".." stays on top.
    SortByText<DvrDriveItem>(items.begin() + 1, items.end());
    return items;
}

// No parent entry here. Directories and unparsable lines are skipped, and items sort by text, led
// by the track-number text, compared as strings rather than numbers.
std::vector<DvrTrackItem> DvrTrackItems(const std::vector<std::string>& listing_lines) {
    std::vector<DvrTrackItem> items;
    for (const auto& line : listing_lines) {
        const auto entry = ParseFtpListingLine(line);
        if (!entry || entry->IsDirectory()) {
            continue;
        }
        DvrTrackItem item;
        item.track = DvrTrackNumberText(entry->name);
        item.name = entry->name;
        item.size = entry->size_bytes;
        item.columns = {item.track, entry->name, entry->size, DateText(*entry)};
        item.text = JoinColumns(item.columns);
        items.push_back(std::move(item));
    }
    SortByText<DvrTrackItem>(items.begin(), items.end());
    return items;
}
