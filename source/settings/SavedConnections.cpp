// Reading, repairing and writing the saved-connection list.
#include "source/settings/SavedConnections.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <map>
#include <optional>

#include "source/settings/SettingsFile.h"
#include "source/settings/SettingsLog.h"

int SavedConnection::ComPortNumber() const {
    auto number = ParseDecimalInteger(ComPort);
    // A ComPort that is not a positive integer reads as port 1, the same value RepairEntry writes.
    return number && *number > 0 ? *number : 1;
}

int SavedConnection::BaudRateIndex() const {
    // Gives -1 when BaudRate is not an integer; no upper bound is checked.
    return ParseDecimalInteger(BaudRate).value_or(-1);
}

namespace {

// Only ComPort and BaudRate are repaired. ComPort "0" becomes "1", and BaudRate "x" becomes
// kDefaultBaudRateIndex. All other values stay as read.
void RepairEntry(SavedConnection& entry) {
    auto com_port = ParseDecimalInteger(entry.ComPort);
    if (!com_port || *com_port <= 0) {
        entry.ComPort = "1";
    }
    auto baud_rate = ParseDecimalInteger(entry.BaudRate);
    if (!baud_rate || *baud_rate < 0) {
        entry.BaudRate = std::to_string(kDefaultBaudRateIndex);
    }
}

// Key names are compared as the file reader does, without case.
bool SameName(std::string_view a, std::string_view b) {
    // Unequal lengths fail before any character is compared.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// Far more connections than anyone keeps; a larger number is a damaged line.
constexpr int kMaxEntryNumber = 1000;

// The value names in file order; an entry number follows each.
constexpr std::array<const char*, SavedConnection::kValueCount> kValueNames = {
    "Description", "DeviceLayer", "IP", "ComPort", "BaudRate", "Pwd", "PwdEn"};

// The order here must match kValueNames, because SplitValueKey's index selects the field. name
// must be below kValueCount.
std::string* ValueOf(SavedConnection& entry, size_t name) {
    std::array<std::string*, SavedConnection::kValueCount> values = {
        &entry.Description, &entry.DeviceLayer, &entry.IP,   &entry.ComPort,
        &entry.BaudRate,    &entry.Pwd,         &entry.PwdEn};
    return values[name];
}

// "Pwd12" gives (5, 12); a key that is no value name followed by plain digits gives nothing.
std::optional<std::pair<size_t, int>> SplitValueKey(const std::string& key) {
    // Names are tried in kValueNames order, and the first prefix whose remainder is all digits
    // wins. For "PwdEn12", "Pwd" matches but leaves "En12" and is skipped, then "PwdEn" gives 12.
    for (size_t name = 0; name < kValueNames.size(); ++name) {
        const std::string_view prefix = kValueNames[name];
        // The key must be longer than the prefix, so a bare "IP" with no number is not a value
        // key.
        if (key.size() <= prefix.size() ||
            !SameName(std::string_view(key).substr(0, prefix.size()), prefix)) {
            continue;
        }
        const std::string digits = key.substr(prefix.size());
        if (!std::all_of(digits.begin(), digits.end(),
                         [](char c) { return c >= '0' && c <= '9'; })) {
            continue;
        }
        // A number at or above kMaxEntryNumber makes this prefix fail, and the search goes on with
        // the later names.
        if (auto number = ParseDecimalInteger(digits); number && *number < kMaxEntryNumber) {
            return std::make_pair(name, *number);
        }
    }
    return std::nullopt;
}

}  // namespace

SavedConnectionList ParseSavedConnectionValues(const std::vector<std::string>& values) {
    SavedConnectionList list;
    // Positional layout: the first value is ItemIndex, then seven values per entry in kValueNames
    // order. Any other count gives an empty list; 15 values give two entries, 14 give none.
    if (values.empty() || (values.size() - 1) % SavedConnection::kValueCount != 0) {
        return list;
    }
    for (size_t first = 1; first < values.size(); first += SavedConnection::kValueCount) {
        SavedConnection entry{values[first],     values[first + 1], values[first + 2],
                              values[first + 3], values[first + 4], values[first + 5],
                              values[first + 6]};
        RepairEntry(entry);
        // StoredPosition records the position as read, which is the number in the entry's secret
        // key.
        entry.StoredPosition = static_cast<int>(list.entries.size());
        list.entries.push_back(std::move(entry));
    }
    auto index = ParseDecimalInteger(values[0]);
    const int count = static_cast<int>(list.entries.size());
    // ItemIndex may equal count, one past the last entry. A value outside 0..count, or one that
    // cannot be read, becomes 0. With two entries, 2 is kept and 3 becomes 0.
    list.ItemIndex = index && *index >= 0 && *index <= count ? *index : 0;
    return list;
}

SavedConnectionList ParseSavedConnectionKeys(const std::vector<std::string>& keys,
                                             const std::vector<std::string>& values,
                                             SettingsLog* log) {
    // The map orders entries by number, so gaps close. Numbers 0, 2 and 5 become list positions 0,
    // 1 and 2, while StoredPosition keeps 0, 2 and 5.
    std::map<int, SavedConnection> by_number;
    std::optional<int> item_index;
    std::string ignored;
    // Keys and values are paired by index; anything beyond the shorter vector is dropped.
    for (size_t i = 0; i < keys.size() && i < values.size(); ++i) {
        if (SameName(keys[i], "ItemIndex")) {
            item_index = ParseDecimalInteger(values[i]);
        } else if (auto split = SplitValueKey(keys[i])) {
            // An entry's lines may lie anywhere in the section. A field with no line stays empty,
            // except ComPort and BaudRate, which RepairEntry fills.
            SavedConnection& entry = by_number[split->second];
            entry.StoredPosition = split->second;
            *ValueOf(entry, split->first) = values[i];
        } else {
            ignored += (ignored.empty() ? "" : ", ") + keys[i];
        }
    }
    SavedConnectionList list;
    for (auto& [number, entry] : by_number) {
        RepairEntry(entry);
        // ItemIndex names an entry number, so it is translated to a list position here. If no
        // entry has that number, ItemIndex keeps the value the list started with.
        if (item_index && *item_index == number) {
            list.ItemIndex = static_cast<int>(list.entries.size());
        }
        list.entries.push_back(std::move(entry));
    }
    // Whenever a log is given, the section is reported as damaged, with the entry count and any
    // keys that were not recognised.
    if (log != nullptr) {
        std::string line = "Saved connections: the section is damaged; " +
                           std::to_string(list.entries.size()) + " connections were read by name";
        line += ignored.empty() ? "." : ", lines ignored: " + ignored + ".";
        log->StatusLine(line);
    }
    return list;
}

SavedConnectionList ReadSavedConnections(const SettingsFile& file, SettingsLog* log) {
    if (file.SectionExists(kSavedConnectionsSection)) {
        std::string repeated;
        for (const auto& key : file.RepeatedKeys(kSavedConnectionsSection)) {
            repeated += (repeated.empty() ? "" : ", ") + key;
        }
        if (log != nullptr && !repeated.empty()) {
            log->StatusLine(
                "Saved connections: repeated lines, the last of each is used: " + repeated + ".");
        }
        std::vector<std::string> values = file.SectionValues(kSavedConnectionsSection);
        // A value count that fits the positional layout, or no values at all, is read by position;
        // anything else is matched by name. 15 values go positional, 14 go by name.
        if (values.empty() || (values.size() - 1) % SavedConnection::kValueCount == 0) {
            return ParseSavedConnectionValues(values);
        }
        return ParseSavedConnectionKeys(file.SectionKeys(kSavedConnectionsSection), values, log);
    }
    if (file.SectionExists(kOldConnectionsSection)) {
        // The older section has no ItemIndex, so "0" is put in front to give the same layout. Its
        // value count must still be a multiple of seven, or the list comes back empty.
        std::vector<std::string> values{"0"};
        for (auto& value : file.SectionValues(kOldConnectionsSection)) {
            values.push_back(std::move(value));
        }
        return ParseSavedConnectionValues(values);
    }
    return {};
}

// Returns the larger of the highest key number plus one and the entry count the value count
// implies, rounded up for a partial entry. For example, 10 values give (9 + 6) / 7 = 2.
size_t StoredSavedConnectionCount(const SettingsFile& file) {
    size_t count = 0;
    for (const auto& key : file.SectionKeys(kSavedConnectionsSection)) {
        if (auto split = SplitValueKey(key); split && split->second >= 0) {
            count = std::max(count, static_cast<size_t>(split->second) + 1);
        }
    }
    const size_t values = file.SectionValues(kSavedConnectionsSection).size();
    if (values > 1) {
        count = std::max(
            count, (values - 1 + SavedConnection::kValueCount - 1) / SavedConnection::kValueCount);
    }
    return count;
}

void WriteSavedConnections(SettingsFile& file, const SavedConnectionList& list) {
    const std::string section = kSavedConnectionsSection;
    // Erasing first means entries past the new count do not survive from the old file. Keys are
    // then written in the order the positional reader expects.
    file.EraseSection(section);
    file.WriteInteger(section, "ItemIndex", list.ItemIndex);
    for (size_t n = 0; n < list.entries.size(); ++n) {
        const SavedConnection& entry = list.entries[n];
        const std::string number = std::to_string(n);
        file.WriteString(section, "Description" + number, entry.Description);
        file.WriteString(section, "DeviceLayer" + number, entry.DeviceLayer);
        file.WriteString(section, "IP" + number, entry.IP);
        file.WriteString(section, "ComPort" + number, entry.ComPort);
        file.WriteString(section, "BaudRate" + number, entry.BaudRate);
        // Pwd is written even when empty, so every entry keeps seven values.
        file.WriteString(section, "Pwd" + number, entry.Pwd);
        file.WriteString(section, "PwdEn" + number, entry.PwdEn);
    }
}

void ClearOlderSectionPasswords(SettingsFile& file) {
    const std::vector<std::string> keys = file.SectionKeys(kOldConnectionsSection);
    // Only a section whose key count is a multiple of seven is touched, since the password key is
    // found by position. A damaged section is left as it is.
    if (keys.size() % SavedConnection::kValueCount != 0) {
        return;
    }
    constexpr size_t kPasswordOffset = 5;  // Description, DeviceLayer, IP, ComPort, BaudRate, Pwd
    for (size_t first = 0; first < keys.size(); first += SavedConnection::kValueCount) {
        // Each entry's sixth key is emptied whatever its name, and the key stays, so the layout is
        // unchanged.
        file.WriteString(kOldConnectionsSection, keys[first + kPasswordOffset], "");
    }
}
