// What the main window needs from the rest of the console: start and close steps, the other
// windows it opens and the VoIP switch. Every operation has a harmless default so the window runs
// (and is tested) before the other parts are wired in.
#pragma once

#include <string>
#include <vector>

// Windows opened from the menu; an item whose window the host does not provide stays disabled.
enum class MenuWindow {
    ImportExport,
    BackupSettings,
    RestoreSettings,
    CommunicationsSettings,
    CommunicationsStatus,
    Terminal,
    VoipSettings,
    PasswordSettings,
    NetworkSettings,
    MacroEditor,
    CommandSettings,
    IoSettings,
    VoipRouting,
    DvrControl,
    About,
    Destinations,       // the destinations grid
    DestinationEditor,  // the single destination editor
};

class MainWindowHost {
public:
    virtual ~MainWindowHost() = default;

    // First show of the main window, in this order.
    virtual void LoadApplicationSettings() {}
    virtual void ApplyWindowGeometries() {}
    virtual void StartConnecting() {}
    virtual void RunUpdateCheck() {}

    // Close of the main window, in this order.
    virtual void StopVoipStreaming() {}
    virtual void SendRawByte(char byte) { static_cast<void>(byte); }
    virtual void LogVerbose(const std::string& line) { static_cast<void>(line); }
    virtual void CloseLink() {}
    virtual void SaveApplicationSettings() {}

    // Push-to-talk audio and its time-out (CPTTTimeout, seconds).
    virtual void SetTransmitting(bool on) { static_cast<void>(on); }
    virtual int ConsolePttTimeoutSeconds() const { return 2; }

    // Other windows.
    virtual bool ProvidesWindow(MenuWindow window) const {
        static_cast<void>(window);
        return false;
    }
    virtual void ShowWindow(MenuWindow window) { static_cast<void>(window); }
    virtual bool IsSerialConnection() const { return false; }
    // Forgets the remembered logins.
    virtual void Logout() {}
    virtual void SetAboutFirmwareButtonEnabled(bool enabled) { static_cast<void>(enabled); }
    virtual void OpenAdvancedRadioProperties(int port_index) { static_cast<void>(port_index); }
    // 1-based installed ports for the advanced radio properties window's port selector.
    virtual void SetAdvancedRadioPortList(const std::vector<int>& ports) {
        static_cast<void>(ports);
    }
    virtual void SetGroupPropertiesGroup(int group) { static_cast<void>(group); }
    virtual void ShowGroupPropertiesModal() {}
    virtual void ShowDestinationInGrid(int destination_number) {
        static_cast<void>(destination_number);
    }
    virtual void ShowDestinationEditor() {}
};
