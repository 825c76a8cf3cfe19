// The console's central objects and windows, created once at start-up in their fixed order and
// kept until exit, and the start and close steps of the main window that reach beyond it.
#pragma once

#include <memory>
#include <string>

#include "source/app/AppLinkSettings.h"
#include "source/app/CommandLine.h"
#include "source/ui/main/MainWindowHost.h"

class ConnectionManager;
class ConsoleVoip;
class SecretStore;
class TConnectionStatusForm;
class TForm1;
class QWidget;

class ConsoleApplication final : public MainWindowHost {
public:
    // secrets: where remembered device passwords live; null for the system keyring (when built).
    explicit ConsoleApplication(const CommandLineOptions& options, SecretStore* secrets = nullptr);
    ~ConsoleApplication() override;

    TForm1& MainWindow();
    TConnectionStatusForm& StatusWindow();
    const ConnectionManager& Manager() const;
    // The "Communications Settings" window (for tests and pictures).
    QWidget& ConnectionSettingsWindow();
    void Show();

    // MainWindowHost
    void LoadApplicationSettings() override;
    void ApplyWindowGeometries() override;
    void StartConnecting() override;
    void RunUpdateCheck() override;
    void SendRawByte(char byte) override;
    void LogVerbose(const std::string& line) override;
    void CloseLink() override;
    void SaveApplicationSettings() override;
    bool KeepsSavedConnections() const;
    int ConsolePttTimeoutSeconds() const override;
    bool ProvidesWindow(MenuWindow window) const override;
    void ShowWindow(MenuWindow window) override;
    bool IsSerialConnection() const override;
    void StopVoipStreaming() override;
    void SetTransmitting(bool on) override;
    // The VoIP manager and its windows (for tests and pictures).
    ConsoleVoip& Voip();

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};
