// Reading, repairing and writing the saved-connection list.
#include "source/settings/SavedConnections.h"

#include "source/settings/SettingsFile.h"

int SavedConnection::ComPortNumber() const {
    auto number = ParseDecimalInteger(ComPort);
    return number && *number > 0 ? *number : 1;
}

int SavedConnection::BaudRateIndex() const {
    return ParseDecimalInteger(BaudRate).value_or(-1);
}

SavedConnectionList ParseSavedConnectionValues(const std::vector<std::string>& values) {
    SavedConnectionList list;
    if (values.empty() || (values.size() - 1) % SavedConnection::kValueCount != 0) {
        return list;
    }
    for (size_t first = 1; first < values.size(); first += SavedConnection::kValueCount) {
        SavedConnection entry{values[first],     values[first + 1], values[first + 2],
                              values[first + 3], values[first + 4], values[first + 5],
                              values[first + 6]};
        auto com_port = ParseDecimalInteger(entry.ComPort);
        if (!com_port || *com_port <= 0) {
            entry.ComPort = "1";
        }
        auto baud_rate = ParseDecimalInteger(entry.BaudRate);
        if (!baud_rate || *baud_rate < 0) {
            entry.BaudRate = std::to_string(kDefaultBaudRateIndex);
        }
        list.entries.push_back(std::move(entry));
    }
    auto index = ParseDecimalInteger(values[0]);
    const int count = static_cast<int>(list.entries.size());
    list.ItemIndex = index && *index >= 0 && *index <= count ? *index : 0;
    return list;
}

SavedConnectionList ReadSavedConnections(const SettingsFile& file) {
    if (file.SectionExists(kSavedConnectionsSection)) {
        return ParseSavedConnectionValues(file.SectionValues(kSavedConnectionsSection));
    }
    if (file.SectionExists(kOldConnectionsSection)) {
        std::vector<std::string> values{"0"};
        for (auto& value : file.SectionValues(kOldConnectionsSection)) {
            values.push_back(std::move(value));
        }
        return ParseSavedConnectionValues(values);
    }
    return {};
}

void WriteSavedConnections(SettingsFile& file, const SavedConnectionList& list) {
    const std::string section = kSavedConnectionsSection;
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
        file.WriteString(section, "Pwd" + number, entry.Pwd);
        file.WriteString(section, "PwdEn" + number, entry.PwdEn);
    }
}

void ClearOlderSectionPasswords(SettingsFile& file) {
    const std::vector<std::string> keys = file.SectionKeys(kOldConnectionsSection);
    if (keys.size() % SavedConnection::kValueCount != 0) {
        return;
    }
    constexpr size_t kPasswordOffset = 5;  // Description, DeviceLayer, IP, ComPort, BaudRate, Pwd
    for (size_t first = 0; first < keys.size(); first += SavedConnection::kValueCount) {
        file.WriteString(kOldConnectionsSection, keys[first + kPasswordOffset], "");
    }
}
