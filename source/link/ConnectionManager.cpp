// The connection states 0 to 7, the dispatch loop and the status log.
#include "source/link/ConnectionManager.h"

#include <algorithm>

#include "source/link/OpenFailureText.h"

namespace {

// The gateway client's exit character (Ctrl-X).
constexpr std::string_view kClientExit = "\x18";

// Telnet sources follow this value, so a client reported as Telnet n gets command source 12 + n,
// from 13 to 16.
constexpr int kSerialCommandSource = 12;
// The counter is raised before this check, so the client command is sent 9 times, 2000 ms apart,
// and the tenth tick gives up: about 18 s in all.
constexpr int kMaxClientStartAttempts = 10;

// A lost connection or a lost answer must not leave the console waiting for good while it
// synchronises. Enabling monitoring and asking for the report are answered at once; the report
// itself may take minutes on a slow serial line, but bytes keep arriving while it does.
constexpr int kSyncTickMilliseconds = 1000;
// At one tick per second, states 4 and 5 must be left within 30 s even if bytes keep arriving.
constexpr int kMaxTicksWaitingForAnswer = 30;
// Ten ticks in a row with no new byte, about 10 s, end any of the states 4 to 6.
constexpr int kMaxSilentTicksWhileSynchronizing = 10;

// The do-while always adds at least one blank, even when the row already reaches or passes the
// column. That keeps adjacent columns apart.
void PadTo(std::string& row, std::size_t column) {
    do {
        row += ' ';
    } while (row.size() < column);
}

}  // namespace

// Example: a 30-character c1 already passes column 28, so it gets one blank and c2 starts at
// column 31 instead of 28.
std::string FormatLogRow(std::string_view c1, std::string_view c2, std::string_view c3,
                         std::string_view c4, std::string_view c5) {
    std::string row(c1);
    PadTo(row, 28);
    row += c2;
    PadTo(row, 60);
    row += c3;
    PadTo(row, 80);
    row += c4;
    PadTo(row, 100);
    row += c5;
    // If every column is empty, find_last_not_of returns npos, and npos + 1 wraps to 0. The whole
    // row is erased and an empty string is returned.
    row.erase(row.find_last_not_of(' ') + 1);
    return row;
}

// The table is indexed by StateNumber(state_), so its order must match the numbering of
// ConnectionState. Slots 8 and 13 hold NeverEntered.
const ConnectionManager::StateHandler ConnectionManager::kStateHandlers[kConnectionStateCount] = {
    &ConnectionManager::NotConnected,
    &ConnectionManager::OpeningConnection,
    &ConnectionManager::WaitingForConnection,
    &ConnectionManager::StartingClient,
    &ConnectionManager::EnablingMonitoring,
    &ConnectionManager::PreparingToSynchronize,
    &ConnectionManager::Synchronizing,
    &ConnectionManager::Connected,
    &ConnectionManager::NeverEntered,
    &ConnectionManager::StartingFirmwareUpdate,
    &ConnectionManager::ResettingForSerialUpdate,
    &ConnectionManager::TransferringViaSerial,
    &ConnectionManager::TransferringViaFtp,
    &ConnectionManager::NeverEntered,
    &ConnectionManager::ProgrammingFlashSerial,
    &ConnectionManager::ProgrammingFlashNetwork,
    &ConnectionManager::PreparingToBurnFlash,
    &ConnectionManager::ExitingClient,
    &ConnectionManager::Rebooting,
    &ConnectionManager::SavingSettings,
    &ConnectionManager::WaitingToReconnect,
};

// Only references are kept, so every object passed in must outlive the manager.
ConnectionManager::ConnectionManager(SerialCommClass& link, ConnectionCommands& commands,
                                     const ConnectionSettingsSource& settings, Hooks hooks)
    : link_(link),
      commands_(commands),
      settings_(settings),
      timer_(hooks.timer),
      status_(hooks.status),
      main_window_(hooks.main_window),
      peers_(hooks.peers),
      clock_(hooks.clock) {}

void ConnectionManager::AddLogRow(std::string_view c1, std::string_view c2, std::string_view c3,
                                  std::string_view c4) {
    // While scrolling is stopped, rows are discarded, not held back for later.
    if (status_.StopScrollingChecked()) {
        return;
    }
    status_.AppendLogRow(FormatLogRow(c1, c2, c3, c4));
}

// Steps that wait (message boxes, paced sending, transfers) process window messages, so events may
// arrive while a dispatch is running; they are dropped, never queued.
void ConnectionManager::Dispatch(int event) {
    // A nested call returns at once. Timer expiries are dropped without a row so that ticks during
    // long waits do not flood the log.
    if (dispatch_depth_ != 0) {
        if (event != TIMER_EXPIRED) {
            AddLogRow(ConnectionStateName(state_), EventName(event),
                      "<- Ignoring to avoid going reentrant");
        }
        return;
    }
    // The depth is set before any handler runs, because handlers can pump window messages that
    // call Dispatch again.
    dispatch_depth_ = 1;
    AddLogRow(ConnectionStateName(state_), EventName(event));
    const ConnectionState previous = state_;
    // Starting and stopping override whatever state the machine is in, before any state handler
    // sees the event.
    if (event == START_CONNECTING) {
        state_ = ConnectionState::OpeningConnection;
    } else if (event == STOP_CONNECTING) {
        state_ = ConnectionState::NotConnected;
        // The exit character is sent now, while the link is still open. The link is closed only by
        // the NotConnected entry dispatched at the end of this call.
        link_.SendText(kClientExit);
    } else if (GatewayRestartedWhileSynchronizing(event)) {
        main_window_.LogVerbose("Reconnecting (the gateway restarted while synchronizing)...");
        AddLogRow("", "", "Gateway restarted:", "reopening the connection");
        state_ = ConnectionState::OpeningConnection;
    } else if (FirmwareWaitExpired(event)) {
        GiveUpFirmwareWait();
    } else if (StateNumber(state_) >= 0 && StateNumber(state_) < kConnectionStateCount) {
        (this->*kStateHandlers[StateNumber(state_)])(event);
    }
    // Resetting the count on every change gives each firmware state its own time budget.
    if (state_ != previous) {
        AddLogRow("", "", "Switching to state:", ConnectionStateName(state_));
        firmware_wait_seconds_ = 0;
    }
    // The status window and both status panels are refreshed after every event, whether or not the
    // state changed.
    status_.ShowState(state_);
    main_window_.SetStatusPanel(1, prompt_text_);
    main_window_.SetStatusPanel(2, remote_connection_text_);
    // The depth is cleared before the entry event, or that event would be dropped as reentrant.
    dispatch_depth_ = 0;
    if (state_ != previous) {
        // The entry handler may change state again, which recurses once more. For example,
        // OpeningConnection moves on to WaitingForConnection, whose entry then sets its timer.
        Dispatch(ENTERING_STATE);
    }
}

// Once the client has answered, a boot-loader or shell prompt means the gateway was reset: on a
// serial line it keeps answering the console's "\r" with that prompt, so the byte watchdog of the
// synchronising states would never fire.
bool ConnectionManager::GatewayRestartedWhileSynchronizing(int event) const {
    // This relies on EnablingMonitoring, PreparingToSynchronize and Synchronizing being
    // consecutive values of ConnectionState.
    return state_ >= ConnectionState::EnablingMonitoring &&
           state_ <= ConnectionState::Synchronizing &&
           (event == BootLoaderPromptHandle || event == DSPRootPromptHandle);
}

void ConnectionManager::CloseLinkReportingFailure() {
    main_window_.LogVerbose("Closing connection (if not already closed).");
    // A failed close is only reported; the caller goes on to open a new link.
    if (!link_.CloseLink()) {
        main_window_.ShowMessage(
            "Unable to close connection.  Continuing to try to open a new connection...");
    }
}

void ConnectionManager::NotConnected(int event) {
    // Only the entry acts. START_CONNECTING, the way out of this state, is handled in Dispatch.
    if (event != ENTERING_STATE) {
        return;
    }
    main_window_.ShowConnectedView(false);
    main_window_.LogVerbose("Closing connection (if not already closed).");
    // The DVR's FTP session is ended before the link itself is closed.
    if (peers_.DvrHasOpenFtpConnection()) {
        peers_.DvrDisconnectAndClearLists();
    }
    if (!link_.CloseLink()) {
        main_window_.ShowMessage(
            "Unable to close connection.  Continuing to try to open a new connection...");
    }
}

// The event is ignored: the handler acts on whatever event arrives first, normally the entry from
// Dispatch.
void ConnectionManager::OpeningConnection(int /*event*/) {
    status_.ShowWindow();
    main_window_.ShowConnectedView(false);
    peers_.SetVoipConnected(false);
    // The link is closed first, so a reconnect starts from a closed link.
    CloseLinkReportingFailure();
    main_window_.LogVerbose("Opening connection");
    const bool serial = link_.IsSerialLink();
    // The location is taken before opening, because both the failure message and the status window
    // need it.
    const std::string location =
        serial ? settings_.ComPortText() : settings_.PortSettings().address;
    if (link_.OpenLink()) {
        state_ = ConnectionState::WaitingForConnection;
    } else {
        ReportOpenFailure(location, serial);
        state_ = ConnectionState::NotConnected;
    }
    // The connection info is updated whether or not the open succeeded.
    status_.SetConnectionInfo(serial ? "Serial" : "Telnet", location);
}

// The status log keeps the same text as the message box, so it is still there once the box is
// closed.
void ConnectionManager::ReportOpenFailure(const std::string& location, bool serial) {
    const LinkPortOpenFailure& failure = link_.LastOpenFailure();
    // The list of ports that are present is fetched only for a serial port that does not exist,
    // the one case where it helps.
    const std::vector<std::string> present = serial && failure.kind == LinkPortError::NoSuchDevice
                                                 ? settings_.SerialPortsPresent()
                                                 : std::vector<std::string>{};
    const std::string text = OpenFailureText(location, failure, present, LoginName());
    std::string::size_type begin = 0;
    while (begin < text.size()) {
        // std::min turns npos for the last line into the text's end. Example: "a\n\nb" gives rows
        // "a" and "b", and the empty middle line is skipped.
        const auto end = std::min(text.find('\n', begin), text.size());
        if (end > begin) {
            AddLogRow(std::string_view(text).substr(begin, end - begin));
        }
        begin = end + 1;
    }
    main_window_.ShowMessage(text);
}

void ConnectionManager::WaitingForConnection(int event) {
    const bool serial = link_.IsSerialLink();
    switch (event) {
        case ENTERING_STATE:
            if (serial) {
                // The blank and carriage return make a serial gateway print the prompt it is at.
                // That prompt decides the next state.
                link_.SendText(" \r");
                timer_.SetTimer(1000);
            } else {
                // With the default of 2 s, a telnet link that shows no login prompt in that time
                // is reopened.
                timer_.SetTimer(keep_alive_.MaxConnectionResponseTime * 1000);
            }
            break;
        case TIMER_EXPIRED:
            // A serial gateway answers with whatever prompt it is at; a silent telnet link is
            // reopened.
            if (serial) {
                link_.SendText(" \r");
            } else {
                state_ = ConnectionState::OpeningConnection;
            }
            break;
        case BootLoaderPromptHandle:
            main_window_.LogVerbose(
                "Sending \"run bootcmd\" command to start uClinux from U-Boot.");
            link_.SendTextPaced("run bootcmd\r");
            break;
        case TelnetUserPromptHandle:
            main_window_.LogVerbose("Sending Telnet Username");
            link_.SendText("root\r\n");
            break;
        case TelnetPasswordPromptHandle:
            // This replaces the connection timer, so a telnet link that gives no answer after the
            // password is reopened when it expires.
            timer_.SetTimer(keep_alive_.PasswordTimeoutLength * 1000);
            main_window_.LogVerbose("Sending Telnet Password");
            link_.SendText(settings_.DevicePassword() + "\r\n");
            break;
        case TelnetIncorrectLoginHandle:
            main_window_.ShowMessage("Incorrect Login (check password)");
            state_ = ConnectionState::NotConnected;
            break;
        // A root shell prompt means the client is not running yet. A client prompt means it
        // already is, so starting it is skipped.
        case DSPRootPromptHandle:
            state_ = ConnectionState::StartingClient;
            break;
        case PromptHandle:
            state_ = ConnectionState::EnablingMonitoring;
            break;
        case UBootBadMagicNum:
        case UBootBadDataCRC:
        case UBootBadHeaderChecksum:
            main_window_.LogVerbose("Boot problem");
            AskForSerialRecovery();
            break;
        default:
            break;
    }
}

void ConnectionManager::AskForSerialRecovery() {
    const bool checkable = peers_.SerialRecoveryCheckable();
    std::string question = "The Firmware seems to be corrupted. OK to start serial recovery?";
    if (!checkable) {
        question +=
            "\n\nNo password could be checked: the gateway's access settings were never read in "
            "this run.";
    }
    // Both the operator's yes and the peers' authorisation are needed. Otherwise the machine stays
    // in WaitingForConnection.
    if (main_window_.AskYesNo(question, "Boot Problem") && peers_.AuthorizeSerialRecovery()) {
        state_ = ConnectionState::StartingFirmwareUpdate;
    }
}

void ConnectionManager::StartingClient(int event) {
    if (event == ENTERING_STATE) {
        client_start_attempts_ = 0;
        // The entry is treated as the first tick, so the client command goes out at once instead
        // of after the first 2 s.
        event = TIMER_EXPIRED;
    }
    if (event == TIMER_EXPIRED) {
        ++client_start_attempts_;
        if (client_start_attempts_ >= kMaxClientStartAttempts) {
            main_window_.ShowMessage(
                "It appears that there is a problem starting the client. \nIf the problem "
                "persists, please reset your controller and connect again.");
            state_ = ConnectionState::NotConnected;
            return;
        }
        main_window_.LogVerbose("Starting client");
        link_.SendText("client no-carriage-returns\r\n");
        timer_.SetTimer(2000);
    } else if (event == PromptHandle) {
        state_ = ConnectionState::EnablingMonitoring;
    }
}

// Counts the ticks of the states 4 to 6 and gives up on a gateway that stopped answering.
bool ConnectionManager::SynchronizationStalled() {
    ++ticks_in_state_;
    const std::uint64_t bytes = link_.BytesReceived();
    // Any byte since the last tick resets the count. For example, counts of 500, 500, 500 give 1,
    // 2 and then 3 silent ticks.
    silent_ticks_ = bytes == bytes_at_last_tick_ ? silent_ticks_ + 1 : 0;
    bytes_at_last_tick_ = bytes;
    const bool waiting_for_answer = state_ == ConnectionState::EnablingMonitoring ||
                                    state_ == ConnectionState::PreparingToSynchronize;
    // Returning true tells Synchronizing not to send its carriage return in a tick that already
    // chose to reconnect.
    if ((waiting_for_answer && ticks_in_state_ >= kMaxTicksWaitingForAnswer) ||
        silent_ticks_ >= kMaxSilentTicksWhileSynchronizing) {
        main_window_.LogVerbose("Reconnecting (no answer while synchronizing)...");
        state_ = ConnectionState::OpeningConnection;
        return true;
    }
    return false;
}

void ConnectionManager::EnablingMonitoring(int event) {
    if (event == ENTERING_STATE) {
        // All counters are reset and the byte baseline is taken here, so traffic from before this
        // state never counts as progress.
        ticks_in_state_ = 0;
        silent_ticks_ = 0;
        bytes_at_last_tick_ = link_.BytesReceived();
        main_window_.LogVerbose("Enabling remote logging");
        commands_.SetRemoteLogging(1);
        timer_.SetTimer(kSyncTickMilliseconds);
        return;
    }
    if (event == TIMER_EXPIRED) {
        SynchronizationStalled();
        return;
    }
    if (event == SerialSourceHandle) {
        command_source_ = kSerialCommandSource;
        remote_connection_text_ = "Remote Connection: Serial";
        state_ = ConnectionState::PreparingToSynchronize;
        return;
    }
    // This relies on Telnet1 to Telnet4 being consecutive events. For example, Telnet3 gives n = 3
    // and command source 15.
    if (event >= Telnet1SourceHandle && event <= Telnet4SourceHandle) {
        const int n = event - Telnet1SourceHandle + 1;
        command_source_ = static_cast<std::uint8_t>(kSerialCommandSource + n);
        const std::string number = std::to_string(n);
        // On a serial link the remote connection is named as a client number, because there is no
        // address to show.
        remote_connection_text_ = link_.IsSerialLink()
                                      ? "Remote Connection: Client " + number + " (Serial)"
                                      : "Remote Connection: Telnet " + number + " (" +
                                            settings_.PortSettings().address + ")";
        state_ = ConnectionState::PreparingToSynchronize;
    }
}

void ConnectionManager::PreparingToSynchronize(int event) {
    if (event == ENTERING_STATE) {
        ticks_in_state_ = 0;
        silent_ticks_ = 0;
        bytes_at_last_tick_ = link_.BytesReceived();
        main_window_.LogVerbose("Preparing to synchronize...");
        commands_.RequestSynchronization();
        timer_.SetTimer(kSyncTickMilliseconds);
    } else if (event == TIMER_EXPIRED) {
        SynchronizationStalled();
    } else if (event == SynchHandle) {
        state_ = ConnectionState::Synchronizing;  // the gateway's full report has begun
    }
}

void ConnectionManager::Synchronizing(int event) {
    switch (event) {
        case ENTERING_STATE:
            ticks_in_state_ = 0;
            silent_ticks_ = 0;
            // Each synchronising state takes its own baseline, so the limits restart on entry.
            bytes_at_last_tick_ = link_.BytesReceived();
            main_window_.LogVerbose("Synchronization started...");
            timer_.SetTimer(kSyncTickMilliseconds);
            break;
        case TIMER_EXPIRED:
            if (SynchronizationStalled()) {
                break;
            }
            // The client answers with its prompt once the report is out.
            main_window_.LogVerbose("Synchronizing...");
            // Each tick that has not stalled sends a carriage return. The prompt that answers it,
            // once the report is out, ends synchronisation.
            link_.SendText("\r");
            break;
        case PromptHandle:
            SynchronizationFinished();
            break;
        default:
            break;
    }
}

void ConnectionManager::SynchronizationFinished() {
    main_window_.LogVerbose("Synchronization finished.");
    state_ = ConnectionState::Connected;
    // The status window stays open only when the operator asked for that.
    if (!status_.StayOpenAfterConnectingChecked()) {
        status_.HideWindow();
    }
    peers_.HideFirmwareProgress();
    // Sending first: the connected view may have to send (the "off" of a hold let go while the
    // link was down).
    link_.SetSendingEnabled(true);
    main_window_.ShowConnectedView(true);
    // Pings start at NormalPingTime seconds, 3 by default.
    timer_.SetTimer(keep_alive_.NormalPingTime * 1000);
    // Both counters start at zero, so misses from an earlier connection cannot force an immediate
    // reconnect.
    pings_without_prompt_ = 0;
    pings_without_crc_ = 0;
    // The synchronizer opens only if the operator has never closed it and the firmware check
    // fails.
    if (!peers_.SynchronizerClosedOnce() && !link_.CheckFirmwareAgainstConsole()) {
        peers_.ShowSynchronizer();
    }
    main_window_.LogVerbose("Enabling VoIP if it is enabled.");
    peers_.SetVoipConnected(true);
}

void ConnectionManager::Connected(int event) {
    main_window_.ShowConnectedView(true);
    switch (event) {
        case PromptHandle:
            pings_without_prompt_ = 0;
            // Dispatch shows this text in status panel 1 after the event.
            prompt_text_ = "Trigger Data Event: ZORA>";
            break;
        case TIMER_EXPIRED:
            commands_.Ping();
            // With the default of 2, the third ping in a row without a prompt reconnects, about 9
            // s at the default interval.
            if (++pings_without_prompt_ > keep_alive_.MaxPingsWithoutPrompt) {
                main_window_.LogVerbose(
                    "Reconnecting (too long since received response to ping)...");
                state_ = ConnectionState::OpeningConnection;
            }
            // Both checks run on every tick and may both choose OpeningConnection. With the
            // default of 20, the 21st ping without a correct CRC reconnects, about 63 s.
            if (++pings_without_crc_ > keep_alive_.MaxPingsWithoutCRC) {
                main_window_.LogVerbose("Reconnecting (too long since received CRC)...");
                state_ = ConnectionState::OpeningConnection;
            }
            break;
        case CORRECT_CRC_RECEIVED:
            pings_without_crc_ = 0;
            break;
        case FORCE_RESYNC:
            // The entry of state 5 asks a second time.
            main_window_.LogVerbose("Forcing resychronization (CRC didn't match)...");
            state_ = ConnectionState::PreparingToSynchronize;
            commands_.RequestSynchronization();
            if (!status_.IsWindowVisible()) {
                status_.ShowWindow();
            }
            break;
        case START_FIRMWARE_UPDATE:
            state_ = ConnectionState::StartingFirmwareUpdate;
            break;
        default:
            break;
    }
}

// This fills table slots 8 and 13, so an event in those states does nothing.
void ConnectionManager::NeverEntered(int /*event*/) {}
