// What the device link needs from the rest of the console, each as a small interface so the link
// runs in tests with fakes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The connection manager: where link events and CRC results go.
class LinkEventSink {
public:
    virtual ~LinkEventSink() = default;

    virtual void Dispatch(int event) = 0;
    // This console's command source on the gateway (25 while unknown).
    virtual int CommandSource() const = 0;
};

// The device mirror and the frequency import: what happens with each remote-logging block.
class MirrorHooks {
public:
    virtual ~MirrorHooks() = default;

    virtual void ReadPersistentText(const char* text, std::size_t length) = 0;
    virtual void RefreshOpenWindows(std::uint32_t remote_crc, int command_source,
                                    std::uint16_t sequence_counter) = 0;
    virtual bool CommandsCaughtUp(int command_source, std::uint16_t sequence_counter) = 0;
    // The frequency import's step, run after a block once the gateway has caught up.
    virtual void FrequencyImportCaughtUp() = 0;
    // The gateway's firmware version text (mirrored BuildDateTimeCurrent).
    virtual std::string GatewayFirmwareVersion() const = 0;
};

// The main window's status bar panels and the terminal window.
class LinkView {
public:
    virtual ~LinkView() = default;

    // Panel 0: "Connected", "Disconnected", "Error #n"; panel 3: "Updating...".
    virtual void SetStatusPanel(int panel, const std::string& text) = 0;
    virtual bool TerminalVisible() const = 0;
    virtual void TerminalAddText(std::string_view text) = 0;
    // The running count of received bytes, once each received chunk has been handled (the
    // synchronisation progress follows it). Views that show no progress ignore it.
    virtual void BytesReceived(std::uint64_t total) { static_cast<void>(total); }
};

// The synchronizer window's parts that the firmware version check fills in.
class FirmwareCheckView {
public:
    virtual ~FirmwareCheckView() = default;

    virtual void ClearMemo() = 0;
    virtual void AddMemoLine(const std::string& line) = 0;
    virtual void SetUpdateFirmwareButtonVisible(bool visible) = 0;
    virtual void SetCheckOnlineButtonVisible(bool visible) = 0;
    virtual void ShowMessage(const std::string& text) = 0;
};

// Waiting on the user-interface thread.
class WaitClock {
public:
    virtual ~WaitClock() = default;

    // Waits while pending window messages are processed (other events may run meanwhile).
    virtual void WaitProcessingEvents(int milliseconds) = 0;
    // Waits without processing anything.
    virtual void Sleep(int milliseconds) = 0;
};
