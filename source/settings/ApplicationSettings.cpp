// Loading and saving the console's preferences.
#include "source/settings/ApplicationSettings.h"

#include <optional>
#include <type_traits>
#include <variant>

#include "source/settings/SavedConnectionPasswords.h"
#include "source/settings/SettingsFile.h"
#include "source/settings/SettingsLog.h"

namespace {

// A port number outside the gateway's twelve would index past the port tables.
int ValidConsolePort(int port) {
    // Accepts 0 to kNumberOfPorts inclusive. Any other value becomes 0.
    return port >= 0 && port <= kNumberOfPorts ? port : 0;
}

// Characters allowed in a report key. GatewayReportKey turns every other character into '_'.
bool FitsIniKey(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '-' || c == '_' || c == ':' || c == '/';
}

// One row per key. The rows are in the order a new file gets its keys (keys already in a file
// keep their places); loading reads the same rows. A window geometry row stands for the four keys
// of its section.
using SettingMember =
    std::variant<int ApplicationSettings::*, bool ApplicationSettings::*,
                 std::string ApplicationSettings::*, FormGeometry ApplicationSettings::*>;

// Times and counts the connection manager divides by or waits for: a 0 s ping interval floods
// the link, a negative one switches keep-alive off unseen.
struct AllowedRange {
    // Both bounds are inclusive.
    int lowest;
    int highest;
};

struct SettingKey {
    const char* section;
    const char* key;
    SettingMember member;
    // Only rows with a range are checked by KeepInRange, which reads the member as an int; a range
    // on a non-int row would make std::get throw.
    std::optional<AllowedRange> range = std::nullopt;
};

using Settings = ApplicationSettings;

// Geometry rows have a null key because LoadFormGeometry and SaveFormGeometry work on the whole
// section.
constexpr SettingKey kSettingKeys[] = {
    {kConsoleSection, "ConsolePortC", &Settings::ConsolePortC},
    {kGeneralSection, "UseMultiple", &Settings::UseMultiple},
    {kGeneralSection, "UseOldRadioPropsForm", &Settings::UseOldRadioPropsForm},
    {kGeneralSection, "CheckForUpdatesOnStartUp", &Settings::CheckForUpdatesOnStartUp},
    {kGeneralSection, "PasswordTimeoutLength", &Settings::PasswordTimeoutLength,
     AllowedRange{1, 3600}},
    {kGeneralSection, "DefaultDevicePassword", &Settings::DefaultDevicePassword},
    {kMainFormSection, "TreeWidth", &Settings::TreeWidth},
    {kGeneralSection, "NormalPingTime", &Settings::NormalPingTime, AllowedRange{1, 3600}},
    {kGeneralSection, "MaxPingsWithoutPrompt", &Settings::MaxPingsWithoutPrompt,
     AllowedRange{1, 1000}},
    {kGeneralSection, "MaxPingsWithoutCRC", &Settings::MaxPingsWithoutCRC, AllowedRange{1, 1000}},
    {kGeneralSection, "MaxConnectionResponseTime", &Settings::MaxConnectionResponseTime,
     AllowedRange{1, 3600}},
    {kDvrSection, "AudioEditorPath", &Settings::AudioEditorPath},
    {kVoipSection, "BuiltInVoIPEn", &Settings::BuiltInVoIPEn},
    {kVoipSection, "PlaybackLatency", &Settings::PlaybackLatency},
    {kVoipSection, "CaptureLatency", &Settings::CaptureLatency},
    {kVoipSection, "ConnectViaInternetNotLan", &Settings::ConnectViaInternetNotLan},
    {kVoipSection, "FirewallIP", &Settings::FirewallIP},
    {kGeneralSection, "CPTTTimeout", &Settings::CPTTTimeout,
     AllowedRange{1, kCpttTimeoutLimit - 1}},
    {kCommunicationsFormSection, "MaxLines", &Settings::MaxLines},
    {kCommunicationsFormSection, "ShowTimeStamps", &Settings::ShowTimeStamps},
    {kMainFormSection, nullptr, &Settings::MainForm},
    {kConnectionStatusFormSection, nullptr, &Settings::ConnectionStatusForm},
    {kAdvancedRadioPropertiesFormSection, nullptr, &Settings::AdvancedRadioPropertiesForm},
    {kGeneralSection, "TutorialUrl", &Settings::TutorialUrl},
    {kGeneralSection, "SoftwareUpdatesUrl", &Settings::SoftwareUpdatesUrl},
    {kGeneralSection, "SupportMail", &Settings::SupportMail},
    {kGeneralSection, "UpdateFolderUrl", &Settings::UpdateFolderUrl},
    {kGeneralSection, "UpdatePublicKey", &Settings::UpdatePublicKey},
    {kGeneralSection, "InstallerFileName", &Settings::InstallerFileName},
    {kGeneralSection, "PublicAddressUrl", &Settings::PublicAddressUrl},
};

void ReadSetting(const SettingsFile& file, const SettingKey& row,
                 const ApplicationSettings& defaults, ApplicationSettings& settings) {
    // std::visit chooses the branch from the member's type at compile time. The same member of a
    // default-built ApplicationSettings is passed as the fallback.
    std::visit(
        [&](auto member) {
            auto& value = settings.*member;
            const auto& fallback = defaults.*member;
            using Value = std::remove_cvref_t<decltype(value)>;
            if constexpr (std::is_same_v<Value, int>) {
                value = file.ReadInteger(row.section, row.key, fallback);
            } else if constexpr (std::is_same_v<Value, bool>) {
                value = file.ReadBool(row.section, row.key, fallback);
            } else if constexpr (std::is_same_v<Value, std::string>) {
                value = file.ReadString(row.section, row.key, fallback);
            } else {
                value = LoadFormGeometry(file, row.section, fallback);
            }
        },
        row.member);
}

void WriteSetting(SettingsFile& file, const SettingKey& row, const ApplicationSettings& settings) {
    std::visit(
        [&](auto member) {
            const auto& value = settings.*member;
            using Value = std::remove_cvref_t<decltype(value)>;
            if constexpr (std::is_same_v<Value, int>) {
                file.WriteInteger(row.section, row.key, value);
            } else if constexpr (std::is_same_v<Value, bool>) {
                file.WriteBool(row.section, row.key, value);
            } else if constexpr (std::is_same_v<Value, std::string>) {
                file.WriteString(row.section, row.key, value);
            } else {
                SaveFormGeometry(file, row.section, value);
            }
        },
        row.member);
}

void KeepInRange(ApplicationSettings& settings, SettingsLog& log) {
    // Built fresh here to supply the default that replaces an out-of-range value.
    const ApplicationSettings defaults;
    for (const SettingKey& row : kSettingKeys) {
        if (!row.range) {
            continue;
        }
        const auto member = std::get<int ApplicationSettings::*>(row.member);
        int& value = settings.*member;
        // For example NormalPingTime=0 is logged as outside 1 to 3600 and replaced by its default.
        if (value < row.range->lowest || value > row.range->highest) {
            log.StatusLine(std::string(row.key) + "=" + std::to_string(value) + " is outside " +
                           std::to_string(row.range->lowest) + " to " +
                           std::to_string(row.range->highest) + "; the default " +
                           std::to_string(defaults.*member) + " is used.");
            value = defaults.*member;
        }
    }
}

}  // namespace

// For example, a serial location "COM 3" gives "serial:COM_3", because the space is not allowed in
// a key.
std::string GatewayReportKey(bool tcp, const std::string& location) {
    std::string key = tcp ? "tcp:" : "serial:";
    for (char c : location) {
        key += FitsIniKey(c) ? c : '_';
    }
    return key;
}

bool ApplicationSettings::SelectedConnectionIsTcp() const {
    const auto& entries = SavedConnections.entries;
    const auto index = static_cast<size_t>(SavedConnections.ItemIndex);
    // A negative ItemIndex or one past the list gives false instead of indexing entries.
    return SavedConnections.ItemIndex >= 0 && index < entries.size() && entries[index].IsTcp();
}

void LoadApplicationSettings(const SettingsFile& file, ApplicationSettings& settings,
                             SecretStore* store, SettingsLog& log) {
    const ApplicationSettings defaults;
    // Saved connections are read before the table because the VoIP check below depends on the
    // selected connection.
    settings.SavedConnections = ReadSavedConnections(file, &log);
    // Without a file there is nothing to name the secrets after, and nothing is kept.
    if (!file.Path().empty()) {
        RestoreSavedConnectionPasswords(settings.SavedConnections, store, file.Path(), log);
    }

    // Taken before the table read overwrites it, so a refused file value can fall back to it.
    const int previous_cptt_timeout = settings.CPTTTimeout;
    for (const SettingKey& row : kSettingKeys) {
        ReadSetting(file, row, defaults, settings);
    }
    settings.ConsolePortC = ValidConsolePort(settings.ConsolePortC);
    // Built-in VoIP stays on only if the file enables it and the selected saved connection is TCP.
    settings.BuiltInVoIPEn = settings.BuiltInVoIPEn && settings.SelectedConnectionIsTcp();
    // A value at or above the limit keeps the previous value rather than the default. KeepInRange
    // runs afterwards, so a kept value below 1 still ends up as the default.
    if (settings.CPTTTimeout >= kCpttTimeoutLimit) {
        log.StatusLine("CPTTTimeout=" + std::to_string(settings.CPTTTimeout) + " is ignored; " +
                       std::to_string(previous_cptt_timeout) + " is kept.");
        settings.CPTTTimeout = previous_cptt_timeout;
    }
    KeepInRange(settings, log);
    // The width is reset to the minimum on every load, whatever the file holds.
    settings.ConnectionStatusForm.Width = kConnectionStatusFormMinimumWidth;

    // Cleared first so sizes from an earlier load do not survive. Sizes of 0 or less are dropped.
    settings.FullReportSizes.clear();
    for (const std::string& key : file.SectionKeys(kFullReportSizesSection)) {
        const int size = file.ReadInteger(kFullReportSizesSection, key, 0);
        if (size > 0) {
            settings.FullReportSizes[key] = size;
        }
    }
}

bool SaveApplicationSettings(SettingsFile& file, const ApplicationSettings& settings,
                             SecretStore* store, SettingsLog& log, bool with_saved_connections) {
    // Counted before the saved-connections section is rewritten or erased, and later handed to
    // StoreSavedConnectionPasswords.
    const size_t stored_entry_count = StoredSavedConnectionCount(file);
    if (with_saved_connections) {
        // The file gets the connections without their passwords. The passwords go to the store
        // only after a successful write.
        WriteSavedConnections(file, WithoutPasswords(settings.SavedConnections));
    } else {
        file.EraseSection(kSavedConnectionsSection);
    }
    ClearOlderSectionPasswords(file);

    ApplicationSettings written = settings;
    // The port is checked on a copy because settings is const.
    written.ConsolePortC = ValidConsolePort(settings.ConsolePortC);
    for (const SettingKey& row : kSettingKeys) {
        WriteSetting(file, row, written);
    }
    for (const auto& [key, size] : settings.FullReportSizes) {
        file.WriteInteger(kFullReportSizesSection, key, size);
    }

    // With no path, true is returned without writing, and no passwords are stored.
    if (file.Path().empty()) {
        return true;  // running without a settings file: nothing to write
    }
    if (!file.Write()) {
        // On a failed write the function returns false before any password is stored.
        log.StatusLine("The settings file " + file.Path() + " could not be written.");
        return false;
    }
    // Only now: the file names the connections these secrets belong to.
    if (with_saved_connections) {
        StoreSavedConnectionPasswords(settings.SavedConnections, store, file.Path(),
                                      stored_entry_count, log);
    }
    return true;
}
