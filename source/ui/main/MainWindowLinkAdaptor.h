// Lets the device link and the connection manager reach the main window: status bar panels,
// the connected look, message boxes and the verbose log.
#pragma once

#include <functional>
#include <string>

#include "source/link/ConnectionManagerHooks.h"
#include "source/link/LinkHooks.h"
#include "source/link/SynchronisationProgress.h"

class TForm1;

class MainWindowLinkAdaptor final : public LinkView,
                                    public ConnectionMainWindow,
                                    public SyncProgressView {
public:
    explicit MainWindowLinkAdaptor(TForm1& form) : form_(form) {}

    // The terminal window, once there is one.
    void SetTerminal(std::function<bool()> visible, std::function<void(std::string_view)> add,
                     std::function<void(const std::string&)> log_verbose);

    // LinkView and ConnectionMainWindow
    void SetStatusPanel(int panel, const std::string& text) override;
    bool TerminalVisible() const override;
    void TerminalAddText(std::string_view text) override;
    void ShowConnectedView(bool connected) override;
    void ShowMessage(const std::string& text) override;
    bool AskYesNo(const std::string& text, const std::string& caption) override;
    void LogVerbose(const std::string& line) override;
    // The link's running byte count goes to the synchronisation progress, once there is one.
    void SetByteCountListener(std::function<void(std::uint64_t)> listener);
    void BytesReceived(std::uint64_t total) override;

    // SyncProgressView
    void ShowSyncProgress(std::uint64_t received, std::uint64_t expected) override;
    void HideSyncProgress() override;

private:
    TForm1& form_;
    std::function<bool()> terminal_visible_;
    std::function<void(std::string_view)> terminal_add_;
    std::function<void(const std::string&)> log_verbose_;
    std::function<void(std::uint64_t)> byte_count_listener_;
};
