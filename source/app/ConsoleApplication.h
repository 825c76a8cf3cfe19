// The console's central objects and windows, created once at start-up in their fixed order and
// kept until exit, and the start and close steps of the main window that reach beyond it.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "source/app/AppLinkSettings.h"
#include "source/app/CommandLine.h"
#include "source/ui/main/MainWindowHost.h"

class AccessControl;
class Authorizer;
class ConnectionManager;
class ConsoleVoip;
class SecretStore;
class TAdvancedRadioProps;
class TAboutForm;
class TConnectionStatusForm;
class TFirmwareUpdateProgressForm;
class TSynchronizerForm;
class TForm1;
class TMacroEditor;
class TIndividualDestForm;
class TNewPageForm;
class TTabbedDestinations;
class QWidget;

class ConsoleApplication final : public MainWindowHost {
public:
    // secrets: where remembered device passwords live; null for the system keyring (when built).
    explicit ConsoleApplication(const CommandLineOptions& options, SecretStore* secrets = nullptr);
    ~ConsoleApplication() override;

    TForm1& MainWindow();
    TConnectionStatusForm& StatusWindow();
    const ConnectionManager& Manager() const;
    const AccessControl& Access() const;
    AccessControl& Access();
    // Every protected action of the windows and buttons asks this authorizer instead of access
    // control (null: access control again); a test puts a recorder around access control here.
    void RouteAuthorization(Authorizer* authorizer);
    // The "Communications Settings" window (for tests and pictures).
    QWidget& ConnectionSettingsWindow();
    // The destination windows (for tests and pictures).
    TTabbedDestinations& DestinationsWindow();
    TIndividualDestForm& DestinationEditorWindow();
    TNewPageForm& NewPageWindow();
    void Show();

    // "Update Firmware" (the About window's button): asks for the protected action, then starts
    // the firmware update when connected.
    std::function<void()> UpdateFirmwareAction();
    // How the firmware update closes the About window when it starts.
    void SetCloseAboutWindow(std::function<void()> close_about);
    TSynchronizerForm& SynchronizerWindow();
    TFirmwareUpdateProgressForm& FirmwareProgressWindow();

    // MainWindowHost
    void LoadApplicationSettings() override;
    void ApplyWindowGeometries() override;
    void StartConnecting() override;
    void RunUpdateCheck() override;
    void SendRawByte(char byte) override;
    void LogVerbose(const std::string& line) override;
    void CloseLink() override;
    void Logout() override;
    void SaveApplicationSettings() override;
    bool KeepsSavedConnections() const;
    int ConsolePttTimeoutSeconds() const override;
    bool ProvidesWindow(MenuWindow window) const override;
    void ShowWindow(MenuWindow window) override;
    bool IsSerialConnection() const override;
    void SetGroupPropertiesGroup(int group) override;
    void ShowGroupPropertiesModal() override;
    // The macro editor, which the identification and courtesy-beep "Advanced" buttons open on a
    // given macro (TMacroEditor::ShowMacro).
    TMacroEditor& MacroEditorWindow();
    void OpenAdvancedRadioProperties(int port_index) override;
    void SetAdvancedRadioPortList(const std::vector<int>& ports) override;
    // The "Advanced Radio Properties" window (for tests and pictures).
    TAdvancedRadioProps& AdvancedRadioPropertiesWindow();
    void ShowDestinationInGrid(int destination_number) override;
    void ShowDestinationEditor() override;
    void SetAboutFirmwareButtonEnabled(bool enabled) override;
    void StopVoipStreaming() override;
    void SetTransmitting(bool on) override;
    // The VoIP manager and its windows (for tests and pictures).
    ConsoleVoip& Voip();

private:
    struct Parts;
    // Set once the parts exist: the main window asks for the About window's button while they
    // are still being built.
    TAboutForm* about_window_ = nullptr;
    std::unique_ptr<Parts> parts_;
};
