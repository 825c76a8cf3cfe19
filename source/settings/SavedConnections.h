// Saved connections: named sets of connection settings, kept in the settings file by position
// (ItemIndex, then seven values per connection) so older files and older consoles read them.
#pragma once

#include <array>
#include <string>
#include <vector>

class SettingsFile;
class SettingsLog;

inline constexpr const char* kSavedConnectionsSection = "SavedConnectionsSection";
// Older layout: the same seven values per connection, no ItemIndex. Read only, never written.
inline constexpr const char* kOldConnectionsSection = "ConnectionsSection";

inline constexpr const char* kDeviceLayerTcp = "dlWinsock";
inline constexpr const char* kDeviceLayerSerial = "dlWin32";
inline constexpr const char* kFactoryDevicePassword = "*7086";

inline constexpr std::array<const char*, 9> kBaudRates = {
    "1200", "2400", "4800", "9600", "14400", "19200", "38400", "57600", "115200"};
inline constexpr int kDefaultBaudRateIndex = 8;  // 115200

// The texts exactly as the file holds them; only ComPort and BaudRate are checked on loading.
struct SavedConnection {
    std::string Description = "Default";
    std::string DeviceLayer = kDeviceLayerSerial;  // anything but "dlWinsock" counts as serial
    std::string IP = "0.0.0.0";
    std::string ComPort = "1";
    std::string BaudRate = "8";  // index into kBaudRates; -1 when the text matched no rate
    std::string Pwd = kFactoryDevicePassword;
    std::string PwdEn = "1";

    // Not in the file. The entry's number when it was read, which names its remembered secret
    // (-1 for an entry made in this session), and whether that secret could not be read then
    // (secret store locked, absent or too slow): such a secret is kept, never deleted.
    int StoredPosition = -1;
    bool PasswordUnknown = false;

    static constexpr int kValueCount = 7;

    bool IsTcp() const { return DeviceLayer == kDeviceLayerTcp; }
    bool PasswordRemembered() const { return PwdEn != "0"; }
    int ComPortNumber() const;  // 1 when unreadable
    int BaudRateIndex() const;  // -1 when unreadable

    // The values the file holds.
    bool operator==(const SavedConnection& other) const {
        return Description == other.Description && DeviceLayer == other.DeviceLayer &&
               IP == other.IP && ComPort == other.ComPort && BaudRate == other.BaudRate &&
               Pwd == other.Pwd && PwdEn == other.PwdEn;
    }
};

struct SavedConnectionList {
    // The selected entry; equal to entries.size() while "New Save" is selected.
    int ItemIndex = 0;
    std::vector<SavedConnection> entries;

    bool operator==(const SavedConnectionList&) const = default;
};

// Builds the list from the section's values in file order (element 0 the selected index, then
// seven per entry) and repairs it: a broken element count gives an empty list, a selected index
// that is empty, negative or beyond "New Save" gives 0, a ComPort not above 0 gives "1", an empty
// or negative BaudRate gives "8".
SavedConnectionList ParseSavedConnectionValues(const std::vector<std::string>& values);

// A section whose value count is broken (a stray or lost line) read by its key names instead:
// ItemIndex and Description n ... PwdEn n; values an entry lacks take the new-entry defaults.
// Keys that are none of these are ignored and named in the log (without their values).
SavedConnectionList ParseSavedConnectionKeys(const std::vector<std::string>& keys,
                                             const std::vector<std::string>& values,
                                             SettingsLog* log);

// Reads SavedConnectionsSection, else the older ConnectionsSection (with index 0 in front), else
// nothing. Passwords are as the file holds them; see SavedConnectionPasswords.h.
SavedConnectionList ReadSavedConnections(const SettingsFile& file, SettingsLog* log = nullptr);

// How many entries the file's section names, damaged or not: the secrets of this many positions
// may exist.
size_t StoredSavedConnectionCount(const SettingsFile& file);

// Empties the passwords the older ConnectionsSection holds in clear; the rest of it stays as it
// is. A section whose value count is broken is left alone, its positions mean nothing.
void ClearOlderSectionPasswords(SettingsFile& file);

// Rewrites SavedConnectionsSection: ItemIndex, then Description n, DeviceLayer n, IP n, ComPort n,
// BaudRate n, Pwd n, PwdEn n for each entry. Loading goes by position, so this order is the
// format. The older section is left as it is.
void WriteSavedConnections(SettingsFile& file, const SavedConnectionList& list);
