// The connection settings window's behaviour.
#include "source/settings/ConnectionFormModel.h"

#include <algorithm>

#include "source/settings/GatewayAddress.h"
#include "source/settings/SettingsFile.h"

namespace {

// Only spaces and tabs are trimmed. A text that is all blanks gives an empty string.
std::string Trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

}  // namespace

// This reads the selected list entry, not com_number_. When com_number_ has no device in the list,
// nothing is selected and the text is empty.
std::string ConnectionFormModel::ComPortText() const {
    const int index = controls_.ComPortIndex;
    if (index < 0 || index >= static_cast<int>(controls_.ComPorts.size())) {
        return {};
    }
    return ComPortName(controls_.ComPorts[index].ComNumber);
}

// An unset type (-1) gives an empty string.
std::string ConnectionFormModel::ConnectionTypeText() const {
    switch (controls_.ConnectionTypeIndex) {
        case kConnectionTypeTelnetIndex:
            return kConnectionTypeTelnet;
        case kConnectionTypeSerialIndex:
            return kConnectionTypeSerial;
        default:
            return {};
    }
}

// Reading the devices is slow (udev); a load selects the COM number twice and reads them once.
std::vector<std::string> ConnectionFormModel::SerialPortsPresent() {
    // The cache is used only during a load, after the first read. LoadSavedConnections clears it
    // at its end, so later calls read the devices again.
    if (loading_ && devices_read_while_loading_) {
        return *devices_read_while_loading_;
    }
    std::vector<std::string> devices;
    // On failure the error is shown, but the names read so far are still used and cached.
    if (!window_.ListSerialPorts(devices)) {
        window_.ShowError("Error detecting COM ports!");
    }
    if (loading_) {
        devices_read_while_loading_ = devices;
    }
    return devices;
}

void ConnectionFormModel::DetectSerialPorts() {
    controls_.ComPorts.clear();
    // The selection is cleared first, so a COM number with no device present leaves no port
    // selected.
    controls_.ComPortIndex = -1;
    controls_.ComPorts = MapSerialPorts(SerialPortsPresent());
    // The list is sorted by the names it shows.
    std::stable_sort(controls_.ComPorts.begin(), controls_.ComPorts.end(),
                     [](const SerialPortEntry& a, const SerialPortEntry& b) {
                         // This compares the text, not the number: COM1, COM101, COM2, COM3.
                         return ComPortName(a.ComNumber) < ComPortName(b.ComNumber);
                     });
    for (size_t i = 0; i < controls_.ComPorts.size(); ++i) {
        if (controls_.ComPorts[i].ComNumber == com_number_) {
            controls_.ComPortIndex = static_cast<int>(i);
            break;
        }
    }
}

void ConnectionFormModel::SetComNumber(int com_number) {
    // The number is stored and given to the link first; the list is then rebuilt so that its
    // selection follows the new number.
    com_number_ = com_number;
    console_.SetLinkComPort(com_number);
    DetectSerialPorts();
}

void ConnectionFormModel::LoadSavedConnections(const SavedConnectionList& list) {
    loading_ = true;
    // Storing is off so that filling the controls writes nothing back into the list just copied.
    storing_enabled_ = false;
    list_ = list;
    // An ItemIndex equal to the entry count is allowed, because it selects "New Save".
    if (list_.ItemIndex < 0 || list_.ItemIndex > static_cast<int>(list_.entries.size())) {
        list_.ItemIndex = 0;
    }
    controls_.SavedSettingsItems.clear();
    for (const auto& entry : list_.entries) {
        controls_.SavedSettingsItems.push_back(entry.Description);
    }
    controls_.SavedSettingsItems.push_back(kNewSaveItem);
    controls_.SavedSettingsIndex = list_.ItemIndex;

    const auto selected = static_cast<size_t>(list_.ItemIndex);
    // With "New Save" selected (for example, an empty list), the link gets COM1 and the serial
    // kind.
    if (selected >= list_.entries.size()) {
        SetComNumber(1);
        console_.SetLinkPortKind(LinkPortKind::dlWin32);
    } else {
        const SavedConnection& entry = list_.entries[selected];
        console_.SetLinkTcpAddress(entry.IP);
        SetComNumber(entry.ComPortNumber());
        // Before the automatic connect, so a gateway at another rate is reached at start-up.
        const int baud_index = entry.BaudRateIndex();
        if (baud_index >= 0 && baud_index < static_cast<int>(kBaudRates.size())) {
            console_.SetLinkBaudRate(*ParseDecimalInteger(kBaudRates[baud_index]));
        }
        console_.SetLinkPortKind(entry.IsTcp() ? LinkPortKind::dlWinsock : LinkPortKind::dlWin32);
    }
    // Storing is turned back on before SelectSavedConnection. When "New Save" is selected, that
    // call creates a "Default" entry, so a load with an empty list ends with one entry.
    storing_enabled_ = true;
    SelectSavedConnection();
    loading_ = false;
    devices_read_while_loading_.reset();
}

// "New Save" is always kept as the last item.
bool ConnectionFormModel::NewSaveSelected() const {
    return controls_.SavedSettingsIndex ==
           static_cast<int>(controls_.SavedSettingsItems.size()) - 1;
}

// Gives the first unused name. With "Default" and "Default1" already taken, it returns "Default2".
std::string ConnectionFormModel::NewEntryName() const {
    const auto& items = controls_.SavedSettingsItems;
    auto taken = [&items](const std::string& name) {
        return std::find(items.begin(), items.end(), name) != items.end();
    };
    std::string name = "Default";
    for (int n = 1; taken(name); ++n) {
        name = "Default" + std::to_string(n);
    }
    return name;
}

void ConnectionFormModel::SelectSavedConnection() {
    const int index = controls_.SavedSettingsIndex;
    if (index < 0 || index >= static_cast<int>(controls_.SavedSettingsItems.size())) {
        return;
    }
    storing_enabled_ = false;
    list_.ItemIndex = index;
    // Choosing "New Save" turns it into a real entry at the same index, and a fresh "New Save" is
    // appended after it.
    if (NewSaveSelected()) {
        controls_.SavedSettingsItems.pop_back();
        SavedConnection entry;
        entry.Description = NewEntryName();
        entry.Pwd = new_entry_password_;
        controls_.SavedSettingsItems.push_back(entry.Description);
        controls_.SavedSettingsItems.push_back(kNewSaveItem);
        list_.entries.push_back(std::move(entry));
    }
    if (index >= static_cast<int>(list_.entries.size())) {
        storing_enabled_ = true;
        return;
    }

    const SavedConnection& entry = list_.entries[index];
    controls_.Description = entry.Description;
    controls_.ConnectionTypeIndex =
        entry.IsTcp() ? kConnectionTypeTelnetIndex : kConnectionTypeSerialIndex;
    controls_.IPAddress = entry.IP;
    // This also gives the link the entry's COM number before any "Reconnect".
    SetComNumber(entry.ComPortNumber());
    SetBaudRateIndex(entry.BaudRateIndex());
    SetRememberPassword(entry.PasswordRemembered());
    // The entry's own remembered password, else nothing: a password typed for one gateway is
    // never offered to, stored with or sent to another.
    controls_.Password = controls_.RememberPassword ? entry.Pwd : std::string();

    ApplyTypeVisibility();
    storing_enabled_ = true;
    // The controls are stored back, so an out-of-range baud index in the entry is saved as -1.
    StoreControls();
}

void ConnectionFormModel::SetBaudRateIndex(int index) {
    if (index >= 0 && index < static_cast<int>(kBaudRates.size())) {
        controls_.BaudRateIndex = index;
        controls_.BaudRateText = kBaudRates[index];
    } else {
        controls_.BaudRateIndex = -1;
        controls_.BaudRateText.clear();
    }
}

// Unchecking the box, by hand or by choosing an entry that does not remember its password,
// empties the field, so one gateway's password is never offered to another.
void ConnectionFormModel::SetRememberPassword(bool checked) {
    // Only a change from checked to unchecked clears the field; checking the box again leaves it
    // as it is.
    const bool unchecked_now = controls_.RememberPassword && !checked;
    controls_.RememberPassword = checked;
    if (unchecked_now) {
        controls_.Password.clear();
    }
}

void ConnectionFormModel::StoreControls() {
    const int index = controls_.SavedSettingsIndex;
    // Nothing is stored while storing is off, while "New Save" is selected, or while no entry is
    // selected.
    if (!storing_enabled_ || index < 0 || NewSaveSelected() ||
        index >= static_cast<int>(list_.entries.size())) {
        return;
    }
    // The list item follows the description as it is typed.
    controls_.SavedSettingsItems[index] = controls_.Description;
    list_.ItemIndex = index;

    SavedConnection& entry = list_.entries[index];
    entry.Description = controls_.Description;
    entry.DeviceLayer = controls_.ConnectionTypeIndex == kConnectionTypeSerialIndex
                            ? kDeviceLayerSerial
                            : kDeviceLayerTcp;
    // A partial address is never saved; the entry keeps the last complete one.
    if (controls_.IPAddress.empty() || IsGatewayAddress(controls_.IPAddress)) {
        entry.IP = controls_.IPAddress;
    }
    entry.ComPort = std::to_string(com_number_);
    // The index into kBaudRates is stored, not the rate. A typed rate that is not in the table is
    // saved as "-1".
    entry.BaudRate = std::to_string(controls_.BaudRateIndex);
    entry.Pwd = controls_.Password;
    entry.PwdEn = controls_.RememberPassword ? "1" : "0";
    ApplyPasswordVisibility();
}

void ConnectionFormModel::ApplyTypeVisibility() {
    // Any other index leaves the visibility of the address and serial fields unchanged.
    if (controls_.ConnectionTypeIndex == kConnectionTypeTelnetIndex) {
        controls_.AddressVisible = true;
        controls_.SerialFieldsVisible = false;
    } else if (controls_.ConnectionTypeIndex == kConnectionTypeSerialIndex) {
        controls_.AddressVisible = false;
        controls_.SerialFieldsVisible = true;
    }
    ApplyPasswordVisibility();
}

void ConnectionFormModel::ApplyPasswordVisibility() {
    // Only the serial type hides the password; both Telnet and an unset type show it.
    controls_.PasswordVisible = controls_.ConnectionTypeIndex != kConnectionTypeSerialIndex;
}

void ConnectionFormModel::FormShow() {
    ApplyTypeVisibility();
    DetectSerialPorts();
    // The connection manager stops its attempts while the window is open; only Reconnect starts
    // them again.
    console_.StopConnecting();
    ApplyTypeVisibility();
}

void ConnectionFormModel::drpdwnSavedSettingsSelect(int index) {
    controls_.SavedSettingsIndex = index;
    SelectSavedConnection();
}

void ConnectionFormModel::LMDButton1Click() {
    const int index = controls_.SavedSettingsIndex;
    if (index < 0 || index >= static_cast<int>(list_.entries.size())) {
        return;  // "New Save" is not an entry
    }
    // If the deleted entry was the last one, the selection moves up; otherwise it stays on the
    // entry that moved into the same index. Deleting the only entry leaves index 0 on "New Save",
    // which creates a new "Default" entry.
    list_.entries.erase(list_.entries.begin() + index);
    controls_.SavedSettingsItems.erase(controls_.SavedSettingsItems.begin() + index);
    const bool was_last = index == static_cast<int>(list_.entries.size());
    controls_.SavedSettingsIndex = index > 0 && was_last ? index - 1 : index;
    SelectSavedConnection();
}

// Stored at once: a type chosen and used for "Reconnect" must also come back at the next start.
void ConnectionFormModel::ConnectionTypeComboSelect(int index) {
    controls_.ConnectionTypeIndex = index;
    ApplyTypeVisibility();
    StoreControls();
}

void ConnectionFormModel::ComPortComboSelect(int index) {
    if (index < 0 || index >= static_cast<int>(controls_.ComPorts.size())) {
        return;
    }
    controls_.ComPortIndex = index;
    const std::string text = ComPortName(controls_.ComPorts[index].ComNumber);
    // While storing is off (during a load or a selection), only the shown index changes. The
    // digits after "COM" then become the COM number.
    if (!storing_enabled_ || text.size() <= 3) {
        return;
    }
    if (auto number = ParseDecimalInteger(text.substr(3))) {
        SetComNumber(*number);
    }
    StoreControls();
}

void ConnectionFormModel::eDescriptionChange(const std::string& text) {
    controls_.Description = text;
    StoreControls();
}

void ConnectionFormModel::BaudRateComboSelect(int index) {
    SetBaudRateIndex(index);
    StoreControls();
}

void ConnectionFormModel::BaudRateComboTextEdited(const std::string& text) {
    controls_.BaudRateText = text;
    // Only an exact match with a table entry sets the index. Reconnect still uses the typed text,
    // so a rate missing from the table connects but is not saved.
    const auto match = std::find(kBaudRates.begin(), kBaudRates.end(), text);
    controls_.BaudRateIndex =
        match == kBaudRates.end() ? -1 : static_cast<int>(match - kBaudRates.begin());
}

void ConnectionFormModel::edtPasswordChange(const std::string& text) {
    controls_.Password = text;
    StoreControls();
}

void ConnectionFormModel::ConnectionIPAddressEditorChange(const std::string& text) {
    controls_.IPAddress = text;
    StoreControls();
}

void ConnectionFormModel::cboxRememberPsswdClick(bool checked) {
    SetRememberPassword(checked);
    StoreControls();
}

void ConnectionFormModel::DoneButtonClick() {
    // A refused authorization leaves the window open and unchanged.
    if (!console_.AuthorizeReconnect()) {
        return;
    }
    // The window stays open so the operator can complete the address.
    if (TelnetAddressRefused()) {
        window_.ShowError(RefusedAddressText(controls_.IPAddress));
        return;
    }
    Reconnect();
    window_.CloseWindow();
}

bool ConnectionFormModel::TelnetAddressRefused() const {
    return controls_.ConnectionTypeIndex == kConnectionTypeTelnetIndex &&
           !controls_.IPAddress.empty() && !IsGatewayAddress(controls_.IPAddress);
}

// Closed without "Reconnect": a partial address goes back to the saved one, and the operator is
// told when it was in view.
void ConnectionFormModel::FormClose() {
    const int index = controls_.SavedSettingsIndex;
    // Nothing is done when the address is empty, is complete, or there is no selected entry.
    if (controls_.IPAddress.empty() || IsGatewayAddress(controls_.IPAddress) || index < 0 ||
        index >= static_cast<int>(list_.entries.size())) {
        return;
    }
    if (TelnetAddressRefused()) {
        window_.ShowError(RefusedAddressText(controls_.IPAddress) + "\nThe address stays \"" +
                          list_.entries[index].IP + "\".");
    }
    // The saved address comes back whatever the connection type is; the message is shown only when
    // Telnet is the type in view.
    controls_.IPAddress = list_.entries[index].IP;
}

void ConnectionFormModel::Reconnect() {
    // VoIP is disconnected and the link closed before any new settings are applied, so the link
    // always ends up closed when a check below returns early.
    console_.SetVoipConnected(false);
    window_.WaitBeforeClosingLink();
    console_.LogVerbose("Closing serial port.");
    console_.CloseLink();

    if (controls_.ConnectionTypeIndex == kConnectionTypeTelnetIndex) {
        // An incomplete Telnet address leaves the link closed with no new attempt.
        if (IsGatewayAddress(controls_.IPAddress)) {
            console_.SetLinkTcpAddress(controls_.IPAddress);
            console_.SetLinkPortKind(LinkPortKind::dlWinsock);
            console_.StartConnecting();
        }
        return;
    }
    if (controls_.ConnectionTypeIndex != kConnectionTypeSerialIndex ||
        ComPortText() == kChooseText || controls_.BaudRateText == kChooseText) {
        return;
    }
    // Surrounding blanks are allowed (" 9600 " gives 9600); zero, negative and non-numeric rates
    // are refused, with a log line.
    const auto baud_rate = ParseDecimalInteger(Trimmed(controls_.BaudRateText));
    if (!baud_rate || *baud_rate <= 0) {
        console_.LogVerbose("Baud rate \"" + controls_.BaudRateText + "\" is not a number.");
        return;
    }
    console_.SetLinkComPort(com_number_);
    console_.SetLinkBaudRate(*baud_rate);
    console_.SetLinkPortKind(LinkPortKind::dlWin32);
    console_.StartConnecting();
    // Built-in VoIP streaming needs a TCP link.
    console_.SetVoipEnabled(false);
}
