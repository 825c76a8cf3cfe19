// The console's central objects and windows, created once at start-up in their fixed order and
// kept until exit, and the start and close steps of the main window that reach beyond it.
#pragma once

#include <memory>
#include <string>

#include "source/app/AppLinkSettings.h"
#include "source/app/CommandLine.h"
#include "source/ui/main/MainWindowHost.h"

class TForm1;

class ConsoleApplication final : public MainWindowHost {
public:
    explicit ConsoleApplication(const CommandLineOptions& options);
    ~ConsoleApplication() override;

    TForm1& MainWindow();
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
    int ConsolePttTimeoutSeconds() const override;
    bool ProvidesWindow(MenuWindow window) const override;
    void ShowWindow(MenuWindow window) override;
    bool IsSerialConnection() const override;

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};
