// Fakes for the device link and connection manager tests: a recording port, a fake clock and
// timer, recording windows, and a scripted gateway that answers what the console writes.
#pragma once

#include <cstdio>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "source/link/ConnectionCommands.h"
#include "source/link/ConnectionManagerHooks.h"
#include "source/link/ConnectionSettingsSource.h"
#include "source/link/LinkHooks.h"
#include "source/link/LinkPort.h"
#include "source/link/SerialCommClass.h"
#include "zir_345/crc.h"

// Stands in for the link port: it records each open, close and write, lets a test decide whether
// each one succeeds, and passes gateway bytes from Receive to whichever listener was set last.
class FakePort final : public LinkPort {
public:
    void SetListener(LinkPortListener* listener) override { listener_ = listener; }
    // The port counts as open exactly when open_succeeds was true at this call, so a failed open
    // leaves it closed even if an earlier open had succeeded.
    bool Open(const LinkPortSettings& settings) override {
        ++open_calls;
        opened_with = settings;
        open_ = open_succeeds;
        return open_succeeds;
    }
    LinkPortOpenFailure LastOpenFailure() const override { return open_failure; }
    // close_calls counts failed calls too, because it rises before the check. A successful Close
    // marks the port closed only once that total reaches closes_needed: with closes_needed 3, the
    // first two successful calls return true while IsOpen stays true, and the third closes it.
    bool Close() override {
        ++close_calls;
        if (!close_succeeds) {
            return false;
        }
        if (close_calls >= closes_needed) {
            open_ = false;
        }
        return true;
    }
    bool IsOpen() const override { return open_; }
    // A write is refused without being recorded while the port is closed or fail_writes is set. An
    // accepted write is stored before on_write runs, so a scripted answer already finds it in
    // writes.
    bool Write(std::string_view text) override {
        if (!open_ || fail_writes) {
            return false;
        }
        writes.emplace_back(text);
        if (on_write) {
            on_write(std::string(text));
        }
        return true;
    }

    // Bytes from the gateway, as one data-available notification.
    void Receive(std::string_view text) {
        // With no listener set, the received bytes are dropped.
        if (listener_ != nullptr) {
            listener_->DataReceived(text.data(), text.size());
        }
    }
    LinkPortListener* Listener() const { return listener_; }

    bool open_succeeds = true;
    LinkPortOpenFailure open_failure;  // reported when open_succeeds is false
    bool close_succeeds = true;
    int closes_needed = 1;  // Close calls before the port reports closed (cumulative)
    bool fail_writes = false;
    int open_calls = 0;
    int close_calls = 0;
    LinkPortSettings opened_with;
    std::vector<std::string> writes;
    // The hook through which a test plays the gateway, typically by calling Receive with the
    // answer to what was written.
    std::function<void(const std::string&)> on_write;

private:
    LinkPortListener* listener_ = nullptr;
    bool open_ = false;
};

// Returns its public fields as the connection settings; a test sets a field before the code under
// test reads it.
class FakeSettings final : public ConnectionSettingsSource {
public:
    LinkPortSettings PortSettings() const override { return port; }
    std::string ComPortText() const override { return com_text; }
    std::string DevicePassword() const override { return password; }
    std::vector<std::string> SerialPortsPresent() const override { return ports_present; }

    LinkPortSettings port;
    std::vector<std::string> ports_present;
    std::string com_text = "COM1";
    std::string password = "secret";
};

class FakeClock final : public WaitClock {
public:
    // Instead of waiting, it records the requested time and runs during_wait once per call, so a
    // test can deliver data at the exact point where the code under test waits. Sleep only
    // records.
    void WaitProcessingEvents(int milliseconds) override {
        waits.push_back(milliseconds);
        if (during_wait) {
            during_wait();
        }
    }
    void Sleep(int milliseconds) override { sleeps.push_back(milliseconds); }

    std::vector<int> waits;
    std::vector<int> sleeps;
    std::function<void()> during_wait;
};

class RecordingEventSink final : public LinkEventSink {
public:
    // Events are kept in arrival order and each is then passed to on_event. CommandSource answers
    // command_source, which is 25 unless a test changes it.
    void Dispatch(int event) override {
        events.push_back(event);
        if (on_event) {
            on_event(event);
        }
    }
    int CommandSource() const override { return command_source; }

    std::vector<int> events;
    std::function<void(int)> on_event;
    int command_source = 25;
};

// Records each persistent-text block and each window refresh with its CRC, source and sequence
// counter. CommandsCaughtUp ignores its arguments and answers caught_up; import_steps counts
// FrequencyImportCaughtUp calls.
class FakeMirror final : public MirrorHooks {
public:
    struct Refresh {
        std::uint32_t crc;
        int command_source;
        std::uint16_t sequence;
    };
    void ReadPersistentText(const char* text, std::size_t length) override {
        blocks.emplace_back(text, length);
    }
    void RefreshOpenWindows(std::uint32_t remote_crc, int command_source,
                            std::uint16_t sequence_counter) override {
        refreshes.push_back({remote_crc, command_source, sequence_counter});
    }
    bool CommandsCaughtUp(int, std::uint16_t) override { return caught_up; }
    void FrequencyImportCaughtUp() override { ++import_steps; }
    std::string GatewayFirmwareVersion() const override { return firmware_version; }

    std::vector<std::string> blocks;
    std::vector<Refresh> refreshes;
    bool caught_up = false;
    int import_steps = 0;
    std::string firmware_version = "V3.18";
};

// Panel texts are keyed by panel number, and a later text replaces an earlier one. Terminal text
// is recorded whatever terminal_visible says, and byte totals are kept in the order they were
// reported.
class FakeLinkView final : public LinkView {
public:
    void SetStatusPanel(int panel, const std::string& text) override { panels[panel] = text; }
    bool TerminalVisible() const override { return terminal_visible; }
    void TerminalAddText(std::string_view text) override { terminal.emplace_back(text); }
    void BytesReceived(std::uint64_t total) override { byte_counts.push_back(total); }

    std::map<int, std::string> panels;
    std::vector<std::uint64_t> byte_counts;
    bool terminal_visible = false;
    std::vector<std::string> terminal;
};

class FakeFirmwareCheckView final : public FirmwareCheckView {
public:
    // Each clear empties memo and is counted, so a test can tell a cleared, refilled memo from one
    // that was only appended to.
    void ClearMemo() override {
        memo.clear();
        ++clears;
    }
    void AddMemoLine(const std::string& line) override { memo.push_back(line); }
    void SetUpdateFirmwareButtonVisible(bool visible) override { update_button = visible; }
    void SetCheckOnlineButtonVisible(bool visible) override { check_online_button = visible; }
    void ShowMessage(const std::string& text) override { messages.push_back(text); }

    std::vector<std::string> memo;
    int clears = 0;
    int update_button = -1;  // -1: never set
    int check_online_button = -1;
    std::vector<std::string> messages;
};

// Sends the connection commands through the link the way the command encoder does.
class LinkConnectionCommands final : public ConnectionCommands {
public:
    // Only a reference to the sink is kept, so the sink must outlive this object.
    explicit LinkConnectionCommands(CommandSink& sink) : sink_(sink) {}
    void SetRemoteLogging(unsigned on) override {
        // The flag is written in decimal after the command, so on 1 sends "N214 1" and on 0 sends
        // "N214 0".
        sink_.SendCommand("N214 " + std::to_string(on), false);
    }
    // Of the three commands, only the synchronization request passes true as SendCommand's second
    // argument.
    void RequestSynchronization() override { sink_.SendCommand("N215 ", true); }
    void Ping() override { sink_.SendCommand("N223 ", false); }

private:
    CommandSink& sink_;
};

// SetTimer appends each interval and marks the timer running; Stop clears running but keeps the
// intervals, so the whole history can be checked afterwards.
class FakeTimer final : public ConnectionManagerTimer {
public:
    void SetTimer(int milliseconds) override {
        intervals.push_back(milliseconds);
        running = true;
    }
    void Stop() override { running = false; }

    std::vector<int> intervals;
    bool running = false;
};

// The window's visibility is a plain flag that the show and hide calls set and IsWindowVisible
// reads back. The two checkbox answers come from stop_scrolling and stay_open.
class FakeStatusView final : public ConnectionStatusView {
public:
    void ShowWindow() override { visible = true; }
    void HideWindow() override { visible = false; }
    bool IsWindowVisible() const override { return visible; }
    // Only a change of state is appended: showing A, A, B, A records A, B, A.
    void ShowState(ConnectionState state) override {
        if (states.empty() || states.back() != state) {
            states.push_back(state);
        }
    }
    void SetConnectionInfo(const std::string& type, const std::string& location) override {
        info_type = type;
        info_location = location;
    }
    void AppendLogRow(const std::string& row) override { rows.push_back(row); }
    bool StopScrollingChecked() const override { return stop_scrolling; }
    bool StayOpenAfterConnectingChecked() const override { return stay_open; }

    bool visible = false;
    std::vector<ConnectionState> states;  // each state shown, consecutive repeats folded
    std::string info_type;
    std::string info_location;
    std::vector<std::string> rows;
    bool stop_scrolling = false;
    bool stay_open = false;
};

// ShowMessage and AskYesNo record first and then run while_modal, so events can arrive while a
// message box would be open. AskYesNo records "caption: text" and returns answer_yes.
class FakeMainWindow final : public ConnectionMainWindow {
public:
    void ShowConnectedView(bool connected) override { connected_view = connected; }
    void SetStatusPanel(int panel, const std::string& text) override { panels[panel] = text; }
    void ShowMessage(const std::string& text) override {
        messages.push_back(text);
        if (while_modal) {
            while_modal();
        }
    }
    bool AskYesNo(const std::string& text, const std::string& caption) override {
        questions.push_back(caption + ": " + text);
        if (while_modal) {
            while_modal();
        }
        return answer_yes;
    }
    void LogVerbose(const std::string& line) override { log.push_back(line); }

    bool connected_view = false;
    std::map<int, std::string> panels;
    std::vector<std::string> messages;
    std::vector<std::string> questions;
    bool answer_yes = false;
    std::vector<std::string> log;
    std::function<void()> while_modal;  // events arriving while a message box is open
};

class FakePeers final : public ConnectionPeers {
public:
    void SetVoipConnected(bool connected) override { voip_connected.push_back(connected); }
    bool DvrHasOpenFtpConnection() const override { return dvr_open; }
    // After a disconnect, DvrHasOpenFtpConnection answers false until a test sets dvr_open again.
    void DvrDisconnectAndClearLists() override {
        dvr_open = false;
        ++dvr_disconnects;
    }
    bool SynchronizerClosedOnce() const override { return synchronizer_closed_once; }
    void ShowSynchronizer() override { ++synchronizer_shown; }
    void CloseSynchronizer() override { ++synchronizer_closed; }
    void HideFirmwareProgress() override { ++progress_hidden; }
    bool SerialRecoveryCheckable() const override { return recovery_checkable; }
    // Every ask is counted. Permission is granted when recovery is not checkable, or when it is
    // checkable and recovery_granted is set: checkable true with granted false returns false.
    bool AuthorizeSerialRecovery() override {
        ++recovery_asked;
        return !recovery_checkable || recovery_granted;
    }

    std::vector<bool> voip_connected;
    bool recovery_checkable = true;
    bool recovery_granted = true;
    int recovery_asked = 0;
    bool dvr_open = false;
    int dvr_disconnects = 0;
    bool synchronizer_closed_once = false;
    int synchronizer_shown = 0;
    int synchronizer_closed = 0;
    int progress_hidden = 0;
};

// Records each step as a string in calls, in order, so a test can compare the whole sequence, for
// example "Maximum 100", "Percent 40", "Blue". ProgressSetUserValue only keeps the latest value,
// and ProtocolStatus always answers 0.
class FakeFirmwareSteps final : public FirmwareUpdateSteps {
public:
    bool ChooseFirmwareImage() override {
        calls.push_back("ChooseFirmwareImage");
        return image_chosen;
    }
    void CloseAboutWindow() override { calls.push_back("CloseAboutWindow"); }
    std::uint64_t ImageBytes() const override { return image_bytes; }
    void ProgressSetStatus(const std::string& text) override { calls.push_back("Status " + text); }
    void ProgressAddDetail(const std::string& text) override { calls.push_back("Detail " + text); }
    void ProgressSetPercent(int percent) override {
        calls.push_back("Percent " + std::to_string(percent));
    }
    void ProgressSetMaximum(int maximum) override {
        calls.push_back("Maximum " + std::to_string(maximum));
    }
    void ProgressSetUserValue(float value) override { user_value = value; }
    void ProgressSetColour(ProgressColour colour) override {
        calls.push_back(colour == ProgressColour::Red ? "Red" : "Blue");
    }
    void ProgressShow() override { calls.push_back("Show"); }
    void ProgressClose() override { calls.push_back("Close"); }
    void ProgressReset() override { calls.push_back("Reset"); }
    void StartYmodemTransmit() override { calls.push_back("StartYmodemTransmit"); }
    int ProtocolStatus() const override { return 0; }
    bool TransferSucceeded() const override { return transfer_succeeded; }
    bool TransferCancelled() const override { return transfer_cancelled; }
    FtpUploadOutcome UploadFirmwareImage() override {
        calls.push_back("UploadFirmwareImage");
        return upload_outcome;
    }

    bool image_chosen = true;
    bool transfer_succeeded = true;
    bool transfer_cancelled = false;
    // 4 * 1024 * 1024 = 4194304 bytes.
    std::uint64_t image_bytes = 4 * 1024 * 1024;
    FtpUploadOutcome upload_outcome = FtpUploadOutcome::Succeeded;
    float user_value = 0;
    std::vector<std::string> calls;
};

// A remote-logging block as the gateway writes it: its CRC runs over the text after
// "Clear Remote CRC" (or continues from running_crc without it), carriage returns left out.
inline std::string RemoteLoggingBlock(std::string_view body, bool clear = true,
                                      crc_t* running_crc = nullptr) {
    crc_t local;
    // With running_crc the caller's CRC is updated in place, so blocks built with clear false
    // continue the sum of the block before them.
    crc_t& crc = running_crc != nullptr ? *running_crc : local;
    // When clear is set, the line break that follows "Clear Remote CRC" belongs to the covered
    // text, so the CRC includes it.
    std::string covered = std::string(clear ? "\n" : "") + std::string(body);
    if (clear) {
        crc.reset();
    }
    crc.add_bytes_skipping_carriage_returns(covered);
    // "RemoteCRC 0x" takes 12 characters, plus 8 hex digits, the line break and the terminator: 22
    // of the 32 bytes.
    char tail[32];
    std::snprintf(tail, sizeof tail, "RemoteCRC 0x%08X\n", crc.value());
    // For body "A\n" with clear, the result is "{Start Remote Logging}Clear Remote
    // CRC\nA\nRemoteCRC 0x", then the 8 hex digits, "\n{End Remote Logging}".
    return "{Start Remote Logging}" + std::string(clear ? "Clear Remote CRC" : "") + covered +
           tail + "{End Remote Logging}";
}
