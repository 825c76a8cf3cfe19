// What the "Communications Settings" window does, without the window: the saved-connection list,
// the values its controls show, and what each control event changes. The Qt window renders
// Controls() and forwards its events here; the link, the connection manager and the rest of the
// console are reached through ConnectionFormConsole.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "source/link/LinkPort.h"
#include "source/settings/ComPortNames.h"
#include "source/settings/SavedConnections.h"

inline constexpr const char* kNewSaveItem = "New Save";
inline constexpr const char* kChooseText = "Choose...";
inline constexpr const char* kConnectionTypeTelnet = "Telnet";
inline constexpr const char* kConnectionTypeSerial = "Serial";
inline constexpr int kConnectionTypeTelnetIndex = 0;
inline constexpr int kConnectionTypeSerialIndex = 1;

// What the window needs from the rest of the console: the device link, the connection manager,
// access control, VoIP and the verbose log.
class ConnectionFormConsole {
public:
    virtual ~ConnectionFormConsole() = default;

    // The device link's port settings; an error setting the COM port is the link's to ignore.
    virtual void SetLinkComPort(int com_number) = 0;
    virtual void SetLinkBaudRate(int baud_rate) = 0;
    virtual void SetLinkTcpAddress(const std::string& address) = 0;
    virtual void SetLinkPortKind(LinkPortKind kind) = 0;
    virtual void CloseLink() = 0;

    virtual void StartConnecting() = 0;  // connection manager: START_CONNECTING
    virtual void StopConnecting() = 0;   // connection manager: STOP_CONNECTING

    virtual bool AuthorizeReconnect() = 0;  // protected action "Reconnect"
    virtual void SetVoipConnected(bool connected) = 0;
    virtual void SetVoipEnabled(bool enabled) = 0;
    virtual void LogVerbose(const std::string& line) = 0;
};

// What the model needs from its window and the platform.
class ConnectionFormWindow {
public:
    virtual ~ConnectionFormWindow() = default;

    // Serial devices present. False when the list could not be read; the names read so far are
    // kept in `devices`.
    virtual bool ListSerialPorts(std::vector<std::string>& devices) = 0;
    virtual void ShowError(const std::string& text) = 0;
    // Lets the audio stop before the link goes; window messages are not processed meanwhile.
    virtual void WaitBeforeClosingLink() = 0;
    virtual void CloseWindow() = 0;
};

// What the window's controls show.
struct ConnectionFormControls {
    std::vector<std::string> SavedSettingsItems{kNewSaveItem};  // descriptions, then "New Save"
    int SavedSettingsIndex = -1;
    std::string Description;
    int ConnectionTypeIndex = -1;  // kConnectionTypeTelnetIndex or kConnectionTypeSerialIndex
    std::vector<SerialPortEntry> ComPorts;  // sorted by their names ("COM3")
    int ComPortIndex = -1;
    std::string IPAddress = "0.0.0.0";
    int BaudRateIndex = -1;  // into kBaudRates
    std::string BaudRateText = kChooseText;
    std::string Password;
    bool RememberPassword = true;

    bool AddressVisible = true;       // IP address field and label
    bool SerialFieldsVisible = true;  // COM port and baud-rate fields and labels
    bool PasswordVisible = true;      // password field, label and remember box
};

class ConnectionFormModel {
public:
    ConnectionFormModel(ConnectionFormConsole& console, ConnectionFormWindow& window)
        : console_(console), window_(window) {}

    // The password a new entry starts with (a setting; the gateway's factory password).
    void SetNewEntryPassword(std::string password) { new_entry_password_ = std::move(password); }

    // Takes the list read from the settings file, restores the selected connection into the
    // link and the controls.
    void LoadSavedConnections(const SavedConnectionList& list);
    // The list as it is to be saved.
    const SavedConnectionList& SavedConnections() const { return list_; }

    const ConnectionFormControls& Controls() const { return controls_; }
    int ComNumber() const { return com_number_; }

    // Read by the connection manager, the firmware update and the backup.
    std::string ComPortText() const;
    const std::string& IPAddress() const { return controls_.IPAddress; }
    const std::string& Password() const { return controls_.Password; }
    std::string ConnectionTypeText() const;

    // Window and control events.
    void FormShow();
    // Closed by "Reconnect", the frame or Escape.
    void FormClose();
    void drpdwnSavedSettingsSelect(int index);
    void LMDButton1Click();
    void ConnectionTypeComboSelect(int index);
    void ComPortComboSelect(int index);
    void eDescriptionChange(const std::string& text);
    void BaudRateComboSelect(int index);
    void BaudRateComboTextEdited(const std::string& text);  // typed, not chosen: nothing stored
    void edtPasswordChange(const std::string& text);
    void ConnectionIPAddressEditorChange(const std::string& text);
    void cboxRememberPsswdClick(bool checked);
    void DoneButtonClick();

private:
    std::vector<std::string> SerialPortsPresent();
    void DetectSerialPorts();
    void SetComNumber(int com_number);
    void SelectSavedConnection();
    void StoreControls();
    void ApplyTypeVisibility();
    void ApplyPasswordVisibility();
    void SetRememberPassword(bool checked);
    void SetBaudRateIndex(int index);
    std::string NewEntryName() const;
    bool NewSaveSelected() const;
    void Reconnect();
    bool TelnetAddressRefused() const;

    ConnectionFormConsole& console_;
    ConnectionFormWindow& window_;
    SavedConnectionList list_;
    ConnectionFormControls controls_;
    int com_number_ = 1;
    bool storing_enabled_ = true;
    bool loading_ = false;
    std::optional<std::vector<std::string>> devices_read_while_loading_;
    std::string new_entry_password_ = kFactoryDevicePassword;
};
