// The console's core without windows, built by the executable's own CentralObjects: TCP and
// serial link ports, device link, connection manager with its real Qt timer, device mirror,
// command encoder. The windows the connection manager and the link talk to are recording
// stand-ins.
#pragma once

#include <QtGlobal>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "source/app/CentralObjects.h"
#include "source/mirror/MirrorObserver.h"
#include "tests/support/LinkFakes.h"

namespace integration {

// The connection settings of the test: telnet to the loopback address, or a serial device.
class TestConnectionSettings final : public ConnectionSettingsSource {
public:
    TestConnectionSettings(LinkPortSettings port, std::string password)
        : port_(std::move(port)), password_(std::move(password)) {}
    LinkPortSettings PortSettings() const override { return port_; }
    std::string ComPortText() const override { return port_.serial_port; }
    std::string DevicePassword() const override { return password_; }

private:
    LinkPortSettings port_;
    std::string password_;
};

LinkPortSettings TelnetTo(quint16 port);
LinkPortSettings SerialDevice(const std::string& device);

// The main window as the connection manager sees it; message boxes are recorded, not shown.
class RecordingMainWindow final : public ConnectionMainWindow {
public:
    void ShowConnectedView(bool connected) override { connected_view = connected; }
    void SetStatusPanel(int panel, const std::string& text) override { panels[panel] = text; }
    void ShowMessage(const std::string& text) override { messages.push_back(text); }
    bool AskYesNo(const std::string& text, const std::string&) override {
        messages.push_back(text);
        return answer_yes;
    }
    void LogVerbose(const std::string& line) override { verbose_log.push_back(line); }

    bool connected_view = false;
    bool answer_yes = false;  // the answer to every question
    std::map<int, std::string> panels;
    std::vector<std::string> messages;
    std::vector<std::string> verbose_log;
};

// The status bar panels the link writes ("Connected", "Updating..."), and a terminal window that
// is always open, so every text received from the gateway is kept.
class RecordingLinkView final : public LinkView {
public:
    void SetStatusPanel(int panel, const std::string& text) override { panels[panel] = text; }
    bool TerminalVisible() const override { return true; }
    void TerminalAddText(std::string_view text) override {
        received.append(text);
        CountSplitBlocks(text);
    }

    // The text received since the last call.
    std::string TakeReceived() { return std::exchange(received, {}); }

    std::map<int, std::string> panels;
    std::string received;
    // Remote-logging blocks whose start and end came in different reads.
    int blocks_split_over_reads = 0;

private:
    void CountSplitBlocks(std::string_view text) {
        static constexpr std::string_view kStart = "{Start Remote Logging}";
        static constexpr std::string_view kEnd = "{End Remote Logging}";
        bool started_in_this_read = false;
        for (std::size_t at = 0;;) {
            const std::size_t marker = text.find(in_block_ ? kEnd : kStart, at);
            if (marker == std::string_view::npos) {
                return;
            }
            if (in_block_ && !started_in_this_read) {
                ++blocks_split_over_reads;
            }
            started_in_this_read = !in_block_;
            in_block_ = !in_block_;
            at = marker + 1;
        }
    }

    bool in_block_ = false;
};

// Counts the refreshes the mirror asks of the windows.
class RefreshCounter final : public MirrorObserver {
public:
    void ClearUpdatingStatus() override { ++updating_cleared; }
    void RefreshMainView() override { ++main_view_refreshes; }

    int updating_cleared = 0;
    int main_view_refreshes = 0;
};

class ConsoleCore {
public:
    ConsoleCore(const LinkPortSettings& port, const std::string& device_password);
    ConsoleCore(quint16 telnet_port, const std::string& device_password)
        : ConsoleCore(TelnetTo(telnet_port), device_password) {}
    ~ConsoleCore();
    ConsoleCore(const ConsoleCore&) = delete;
    ConsoleCore& operator=(const ConsoleCore&) = delete;

    // What the first showing of the main window does.
    void StartConnecting() { manager.Dispatch(START_CONNECTING); }
    int CommandSource() const { return manager.CommandSource(); }
    // How the gateway names this console's connection ("telnet 1", "serial port").
    std::string SessionLabel() const {
        return CommandSource() == 12 ? "serial port"
                                     : "telnet " + std::to_string(CommandSource() - 12);
    }
    bool IsConnected() const { return manager.State() == ConnectionState::Connected; }
    // The gateway has reported this console's last sequence number back.
    bool CaughtUp() const {
        return mirror.CommandsCaughtUp(CommandSource(), link.SequenceCounter());
    }
    // The recent status rows and states, for failure messages.
    std::string Describe() const;

    TestConnectionSettings settings;
    FakeStatusView status;
    RecordingMainWindow main_window;
    FakePeers peers;  // no VoIP, DVR or synchronizer window, as in the console today
    RecordingLinkView view;
    RefreshCounter refreshes;
    CentralObjects central;
    // The central objects the tests reach.
    SerialCommClass& link;
    DeviceMirror& mirror;
    CommandEncoder& encoder;
    ConnectionManager& manager;
};

// Runs the event loop until done() holds or the timeout passes; false on timeout.
bool RunEventsUntil(const std::function<bool()>& done, int timeout_ms = 20000);

}  // namespace integration
