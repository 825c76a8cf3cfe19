// Loading and saving the console's preferences.
#include "source/settings/ApplicationSettings.h"

#include "source/settings/SavedConnectionPasswords.h"
#include "source/settings/SettingsFile.h"
#include "source/settings/SettingsLog.h"

namespace {

// A port number outside the gateway's twelve would index past the port tables.
int ValidConsolePort(int port) {
    return port >= 0 && port <= kNumberOfPorts ? port : 0;
}

bool FitsIniKey(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '-' || c == '_' || c == ':' || c == '/';
}

void LoadWebAddressesAndReportSizes(const SettingsFile& file, ApplicationSettings& settings) {
    const std::string general = kGeneralSection;
    settings.TutorialUrl = file.ReadString(general, "TutorialUrl", {});
    settings.SoftwareUpdatesUrl = file.ReadString(general, "SoftwareUpdatesUrl", {});
    settings.SupportMail = file.ReadString(general, "SupportMail", {});
    settings.FullReportSizes.clear();
    for (const std::string& key : file.SectionKeys(kFullReportSizesSection)) {
        const int size = file.ReadInteger(kFullReportSizesSection, key, 0);
        if (size > 0) {
            settings.FullReportSizes[key] = size;
        }
    }
}

void SaveWebAddressesAndReportSizes(SettingsFile& file, const ApplicationSettings& settings) {
    const std::string general = kGeneralSection;
    file.WriteString(general, "TutorialUrl", settings.TutorialUrl);
    file.WriteString(general, "SoftwareUpdatesUrl", settings.SoftwareUpdatesUrl);
    file.WriteString(general, "SupportMail", settings.SupportMail);
    for (const auto& [key, size] : settings.FullReportSizes) {
        file.WriteInteger(kFullReportSizesSection, key, size);
    }
}

// Times and counts the connection manager divides by or waits for: a 0 s ping interval floods
// the link, a negative one switches keep-alive off unseen.
struct RangedSetting {
    const char* key;
    int ApplicationSettings::*value;
    int lowest;
    int highest;
};

constexpr RangedSetting kRangedSettings[] = {
    {"PasswordTimeoutLength", &ApplicationSettings::PasswordTimeoutLength, 1, 3600},
    {"NormalPingTime", &ApplicationSettings::NormalPingTime, 1, 3600},
    {"MaxPingsWithoutPrompt", &ApplicationSettings::MaxPingsWithoutPrompt, 1, 1000},
    {"MaxPingsWithoutCRC", &ApplicationSettings::MaxPingsWithoutCRC, 1, 1000},
    {"MaxConnectionResponseTime", &ApplicationSettings::MaxConnectionResponseTime, 1, 3600},
    {"CPTTTimeout", &ApplicationSettings::CPTTTimeout, 1, kCpttTimeoutLimit - 1},
};

void KeepInRange(ApplicationSettings& settings, SettingsLog& log) {
    const ApplicationSettings defaults;
    for (const RangedSetting& row : kRangedSettings) {
        int& value = settings.*row.value;
        if (value < row.lowest || value > row.highest) {
            log.StatusLine(std::string(row.key) + "=" + std::to_string(value) + " is outside " +
                           std::to_string(row.lowest) + " to " + std::to_string(row.highest) +
                           "; the default " + std::to_string(defaults.*row.value) + " is used.");
            value = defaults.*row.value;
        }
    }
}

}  // namespace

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
    return SavedConnections.ItemIndex >= 0 && index < entries.size() && entries[index].IsTcp();
}

void LoadApplicationSettings(const SettingsFile& file, ApplicationSettings& settings,
                             SecretStore* store, SettingsLog& log) {
    const ApplicationSettings defaults;
    settings.SavedConnections = ReadSavedConnections(file, &log);
    // Without a file there is nothing to name the secrets after, and nothing is kept.
    if (!file.Path().empty()) {
        RestoreSavedConnectionPasswords(settings.SavedConnections, store, file.Path(), log);
    }

    settings.ConsolePortC =
        ValidConsolePort(file.ReadInteger(kConsoleSection, "ConsolePortC", defaults.ConsolePortC));
    const std::string general = kGeneralSection;
    settings.PasswordTimeoutLength =
        file.ReadInteger(general, "PasswordTimeoutLength", defaults.PasswordTimeoutLength);
    settings.UseMultiple = file.ReadBool(general, "UseMultiple", defaults.UseMultiple);
    settings.UseOldRadioPropsForm =
        file.ReadBool(general, "UseOldRadioPropsForm", defaults.UseOldRadioPropsForm);
    settings.CheckForUpdatesOnStartUp =
        file.ReadBool(general, "CheckForUpdatesOnStartUp", defaults.CheckForUpdatesOnStartUp);
    settings.DefaultDevicePassword =
        file.ReadString(general, "DefaultDevicePassword", defaults.DefaultDevicePassword);

    settings.TreeWidth = file.ReadInteger(kMainFormSection, "TreeWidth", defaults.TreeWidth);

    settings.NormalPingTime = file.ReadInteger(general, "NormalPingTime", defaults.NormalPingTime);
    settings.MaxPingsWithoutPrompt =
        file.ReadInteger(general, "MaxPingsWithoutPrompt", defaults.MaxPingsWithoutPrompt);
    settings.MaxPingsWithoutCRC =
        file.ReadInteger(general, "MaxPingsWithoutCRC", defaults.MaxPingsWithoutCRC);
    settings.MaxConnectionResponseTime =
        file.ReadInteger(general, "MaxConnectionResponseTime", defaults.MaxConnectionResponseTime);

    settings.AudioEditorPath =
        file.ReadString(kDvrSection, "AudioEditorPath", defaults.AudioEditorPath);

    const std::string voip = kVoipSection;
    settings.BuiltInVoIPEn = file.ReadBool(voip, "BuiltInVoIPEn", defaults.BuiltInVoIPEn) &&
                             settings.SelectedConnectionIsTcp();
    settings.PlaybackLatency = file.ReadInteger(voip, "PlaybackLatency", defaults.PlaybackLatency);
    settings.CaptureLatency = file.ReadInteger(voip, "CaptureLatency", defaults.CaptureLatency);
    settings.FirewallIP = file.ReadString(voip, "FirewallIP", defaults.FirewallIP);
    settings.ConnectViaInternetNotLan =
        file.ReadBool(voip, "ConnectViaInternetNotLan", defaults.ConnectViaInternetNotLan);

    const int cptt_timeout = file.ReadInteger(general, "CPTTTimeout", defaults.CPTTTimeout);
    if (cptt_timeout < kCpttTimeoutLimit) {
        settings.CPTTTimeout = cptt_timeout;
    } else {
        log.StatusLine("CPTTTimeout=" + std::to_string(cptt_timeout) + " is ignored; " +
                       std::to_string(settings.CPTTTimeout) + " is kept.");
    }
    KeepInRange(settings, log);

    settings.MainForm = LoadFormGeometry(file, kMainFormSection, kMainFormDefaultGeometry);
    settings.ConnectionStatusForm =
        LoadFormGeometry(file, kConnectionStatusFormSection, kConnectionStatusFormDefaultGeometry);
    settings.ConnectionStatusForm.Width = kConnectionStatusFormMinimumWidth;
    settings.AdvancedRadioPropertiesForm = LoadFormGeometry(
        file, kAdvancedRadioPropertiesFormSection, kAdvancedRadioPropertiesFormDefaultGeometry);

    settings.MaxLines = file.ReadInteger(kCommunicationsFormSection, "MaxLines", defaults.MaxLines);

    LoadWebAddressesAndReportSizes(file, settings);
}

bool SaveApplicationSettings(SettingsFile& file, const ApplicationSettings& settings,
                             SecretStore* store, SettingsLog& log, bool with_saved_connections) {
    const size_t stored_entry_count = StoredSavedConnectionCount(file);
    if (with_saved_connections) {
        WriteSavedConnections(file, WithoutPasswords(settings.SavedConnections));
    } else {
        file.EraseSection(kSavedConnectionsSection);
    }
    ClearOlderSectionPasswords(file);

    file.WriteInteger(kConsoleSection, "ConsolePortC", ValidConsolePort(settings.ConsolePortC));

    const std::string general = kGeneralSection;
    file.WriteBool(general, "UseMultiple", settings.UseMultiple);
    file.WriteBool(general, "UseOldRadioPropsForm", settings.UseOldRadioPropsForm);
    file.WriteBool(general, "CheckForUpdatesOnStartUp", settings.CheckForUpdatesOnStartUp);
    file.WriteInteger(general, "PasswordTimeoutLength", settings.PasswordTimeoutLength);
    file.WriteString(general, "DefaultDevicePassword", settings.DefaultDevicePassword);

    file.WriteInteger(kMainFormSection, "TreeWidth", settings.TreeWidth);

    file.WriteInteger(general, "NormalPingTime", settings.NormalPingTime);
    file.WriteInteger(general, "MaxPingsWithoutPrompt", settings.MaxPingsWithoutPrompt);
    file.WriteInteger(general, "MaxPingsWithoutCRC", settings.MaxPingsWithoutCRC);
    file.WriteInteger(general, "MaxConnectionResponseTime", settings.MaxConnectionResponseTime);

    file.WriteString(kDvrSection, "AudioEditorPath", settings.AudioEditorPath);

    const std::string voip = kVoipSection;
    file.WriteBool(voip, "BuiltInVoIPEn", settings.BuiltInVoIPEn);
    file.WriteInteger(voip, "PlaybackLatency", settings.PlaybackLatency);
    file.WriteInteger(voip, "CaptureLatency", settings.CaptureLatency);
    file.WriteBool(voip, "ConnectViaInternetNotLan", settings.ConnectViaInternetNotLan);
    file.WriteString(voip, "FirewallIP", settings.FirewallIP);

    file.WriteInteger(general, "CPTTTimeout", settings.CPTTTimeout);

    file.WriteInteger(kCommunicationsFormSection, "MaxLines", settings.MaxLines);

    SaveFormGeometry(file, kMainFormSection, settings.MainForm);
    SaveFormGeometry(file, kConnectionStatusFormSection, settings.ConnectionStatusForm);
    SaveFormGeometry(file, kAdvancedRadioPropertiesFormSection,
                     settings.AdvancedRadioPropertiesForm);

    SaveWebAddressesAndReportSizes(file, settings);

    if (file.Path().empty()) {
        return true;  // running without a settings file: nothing to write
    }
    if (!file.Write()) {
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
