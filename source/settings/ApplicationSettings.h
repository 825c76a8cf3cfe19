// The console's own preferences as plain values, and their loading from and saving to the
// settings file in the order the file has always had.
//
// At the first showing of the main window:
//   SettingsFile file(SettingsFilePath(settings_option));   // kept open until exit
//   file.Open();
//   LoadApplicationSettings(file, settings, &keyring, log);
//   connection_form.Model().SetNewEntryPassword(settings.DefaultDevicePassword);
//   connection_form.LoadSavedConnections(settings.SavedConnections);   // sets the link's port kind
//   ... then hand the other values to their owners in the field order below.
// At exit, after closing the link: copy the live values back (connection_form.SavedConnections(),
// tree width, window geometries, ...) and SaveApplicationSettings(file, settings, &keyring, log).
#pragma once

#include <map>
#include <string>

#include "source/settings/FormGeometry.h"
#include "source/settings/SavedConnections.h"

class SecretStore;
class SettingsFile;
class SettingsLog;

inline constexpr const char* kConsoleSection = "ConsoleSection";
inline constexpr const char* kGeneralSection = "GeneralSection";
inline constexpr const char* kMainFormSection = "Form1Settings";
inline constexpr const char* kConnectionStatusFormSection = "ConnectionStatusFormSettings";
inline constexpr const char* kAdvancedRadioPropertiesFormSection =
    "AdvancedRadioPropertiesFormSettings";
inline constexpr const char* kDvrSection = "DVRSection";
inline constexpr const char* kVoipSection = "VOIPSection";
inline constexpr const char* kCommunicationsFormSection = "CommunicationsFormSettings";
inline constexpr const char* kFullReportSizesSection = "FullReportSizes";

inline constexpr int kNumberOfPorts = 12;
// The status window always opens at its minimum width, whatever width was saved.
inline constexpr int kConnectionStatusFormMinimumWidth = 248;
// A console push-to-talk time-out this long or longer in the file is ignored.
inline constexpr int kCpttTimeoutLimit = 100;

inline constexpr FormGeometry kMainFormDefaultGeometry{0, 0, 1020, 724};
inline constexpr FormGeometry kConnectionStatusFormDefaultGeometry{0, 0, 273, 441};
inline constexpr FormGeometry kAdvancedRadioPropertiesFormDefaultGeometry{0, 0, 343, 325};

struct ApplicationSettings {
    SavedConnectionList SavedConnections;

    // ConsoleSection
    int ConsolePortC = 5;  // 1-based port carrying the console's audio, 0 for none

    // GeneralSection
    int PasswordTimeoutLength = 10;  // seconds
    bool UseMultiple = false;
    bool UseOldRadioPropsForm = false;
    bool CheckForUpdatesOnStartUp = true;
    int NormalPingTime = 3;  // seconds
    int MaxPingsWithoutPrompt = 2;
    int MaxPingsWithoutCRC = 20;
    int MaxConnectionResponseTime = 2;  // seconds
    int CPTTTimeout = 2;                // seconds
    // The gateway's factory password, given to new saved connections; a setting so that sites
    // which changed it need not retype it.
    std::string DefaultDevicePassword = kFactoryDevicePassword;

    // Form1Settings and the window geometries
    int TreeWidth = 260;
    FormGeometry MainForm = kMainFormDefaultGeometry;
    FormGeometry ConnectionStatusForm = kConnectionStatusFormDefaultGeometry;
    FormGeometry AdvancedRadioPropertiesForm = kAdvancedRadioPropertiesFormDefaultGeometry;

    // DVRSection
    std::string AudioEditorPath;

    // VOIPSection
    bool BuiltInVoIPEn = false;  // honoured only with a TCP link
    int PlaybackLatency = 7;
    int CaptureLatency = 7;
    std::string FirewallIP = "0.0.0.0";
    bool ConnectViaInternetNotLan = false;

    // CommunicationsFormSettings
    int MaxLines = 100;
    bool ShowTimeStamps = false;

    // GeneralSection: the maker's web addresses. None is built in; each stays empty until the
    // site sets it, and a menu item whose address is empty is disabled.
    std::string TutorialUrl;
    std::string SoftwareUpdatesUrl;
    std::string SupportMail;
    // The update check: the folder holding "Version.txt", the installer and its signed manifest
    // "<installer>.manifest" (signature "<installer>.manifest.sig"); the base64 Ed25519 key that
    // signature must verify against; the installer's file name. An empty folder or key leaves
    // the check unable to run.
    std::string UpdateFolderUrl;
    std::string UpdatePublicKey;
    std::string InstallerFileName;
    // The page that tells the operator the public address of his connection ("Get Public IP
    // Address" in the VoIP window).
    std::string PublicAddressUrl;

    // FullReportSizes: the size in bytes of each gateway's last full report, keyed by
    // GatewayReportKey, to show synchronisation progress against.
    std::map<std::string, int> FullReportSizes;

    bool operator==(const ApplicationSettings&) const = default;

    // True when the selected saved connection goes over TCP ("New Save" counts as serial).
    bool SelectedConnectionIsTcp() const;
};

// The FullReportSizes key of a gateway: its connection kind and address (TCP) or port (serial),
// with anything an ini key cannot hold replaced.
std::string GatewayReportKey(bool tcp, const std::string& location);

// Applies the opened file to `settings`. Missing keys and unreadable numbers give the defaults;
// a CPTTTimeout of 100 or more keeps the value `settings` held; keep-alive and push-to-talk times
// outside their ranges give their defaults (logged). Remembered passwords come back from `store`
// (may be null) or the password file. Built-in VoIP stays off unless the selected connection is
// TCP.
void LoadApplicationSettings(const SettingsFile& file, ApplicationSettings& settings,
                             SecretStore* store, SettingsLog& log);

// Puts the values into the document in the file's order and writes the file. Passwords go to the
// secret store (or the password file), never into the settings file, and only once that file was
// written. False when the file could not be written (logged). Without saved connections (a first
// start on which none was chosen) their section is left empty.
bool SaveApplicationSettings(SettingsFile& file, const ApplicationSettings& settings,
                             SecretStore* store, SettingsLog& log,
                             bool with_saved_connections = true);
