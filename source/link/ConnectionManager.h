// ConnectionManager: the state machine that opens the link, logs in, starts the gateway's client,
// synchronises, keeps the connection alive, and runs the firmware update (states 9 to 20). Every
// event goes through Dispatch; each is written as a row of the connection status log.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "source/link/ConnectionCommands.h"
#include "source/link/ConnectionManagerHooks.h"
#include "source/link/ConnectionSettingsSource.h"
#include "source/link/ConnectionState.h"
#include "source/link/FirmwareDeadlines.h"
#include "source/link/LinkEvents.h"
#include "source/link/LinkHooks.h"
#include "source/link/SerialCommClass.h"

// Keep-alive parameters (settings file, GeneralSection).
struct KeepAliveSettings {
    int NormalPingTime = 3;             // seconds between pings while connected
    int MaxPingsWithoutPrompt = 2;      // reconnect when more pings went without a client prompt
    int MaxPingsWithoutCRC = 20;        // reconnect when more pings went without a correct CRC
    int MaxConnectionResponseTime = 2;  // seconds from opening a telnet link to its login prompt
    int PasswordTimeoutLength = 10;     // seconds allowed after the telnet password
};

// The five-column row of the status log: columns padded to 28, 60, 80 and 100 (at least one
// blank each), trailing blanks removed.
std::string FormatLogRow(std::string_view c1, std::string_view c2 = {}, std::string_view c3 = {},
                         std::string_view c4 = {}, std::string_view c5 = {});

class ConnectionManager final : public LinkEventSink {
public:
    static constexpr int kUnknownCommandSource = 25;

    struct Hooks {
        ConnectionManagerTimer& timer;
        ConnectionStatusView& status;
        ConnectionMainWindow& main_window;
        ConnectionPeers& peers;
        WaitClock& clock;
    };

    ConnectionManager(SerialCommClass& link, ConnectionCommands& commands,
                      const ConnectionSettingsSource& settings, Hooks hooks);
    ConnectionManager(const ConnectionManager&) = delete;
    ConnectionManager& operator=(const ConnectionManager&) = delete;

    // The firmware update module; without it a firmware update returns to "Opening Connection".
    void SetFirmwareUpdateSteps(FirmwareUpdateSteps* steps) { firmware_ = steps; }
    void SetKeepAlive(const KeepAliveSettings& keep_alive) { keep_alive_ = keep_alive; }
    const KeepAliveSettings& KeepAlive() const { return keep_alive_; }

    // LinkEventSink
    void Dispatch(int event) override;
    int CommandSource() const override { return command_source_; }

    void SetTimer(int milliseconds) { timer_.SetTimer(milliseconds); }
    ConnectionState State() const { return state_; }

    const std::string& PromptText() const { return prompt_text_; }
    const std::string& RemoteConnectionText() const { return remote_connection_text_; }
    int PingsWithoutPrompt() const { return pings_without_prompt_; }
    int PingsWithoutCrc() const { return pings_without_crc_; }

private:
    using StateHandler = void (ConnectionManager::*)(int event);
    static const StateHandler kStateHandlers[kConnectionStateCount];

    void AddLogRow(std::string_view c1, std::string_view c2 = {}, std::string_view c3 = {},
                   std::string_view c4 = {});
    void CloseLinkReportingFailure();
    void ReportOpenFailure(const std::string& location, bool serial);
    bool GatewayRestartedWhileSynchronizing(int event) const;

    void NotConnected(int event);
    void OpeningConnection(int event);
    void WaitingForConnection(int event);
    void AskForSerialRecovery();
    void StartingClient(int event);
    void EnablingMonitoring(int event);
    void PreparingToSynchronize(int event);
    void Synchronizing(int event);
    void Connected(int event);
    void NeverEntered(int event);
    void SynchronizationFinished();
    bool SynchronizationStalled();

    // Firmware update states.
    void StartingFirmwareUpdate(int event);
    void ResettingForSerialUpdate(int event);
    void TransferringViaSerial(int event);
    void TransferringViaFtp(int event);
    void ProgrammingFlashSerial(int event);
    void ProgrammingFlashNetwork(int event);
    void PreparingToBurnFlash(int event);
    void ExitingClient(int event);
    void Rebooting(int event);
    void SavingSettings(int event);
    void WaitingToReconnect(int event);
    void StartYmodemSend();
    void SerialTransferFailed();
    bool FirmwareWaitExpired(int event);
    void GiveUpFirmwareWait();
    FirmwareWaitFacts WaitFacts() const;
    void BurnFailedInGateway();
    void WaitTicks(int ticks);
    void FlashTick();

    SerialCommClass& link_;
    ConnectionCommands& commands_;
    const ConnectionSettingsSource& settings_;
    ConnectionManagerTimer& timer_;
    ConnectionStatusView& status_;
    ConnectionMainWindow& main_window_;
    ConnectionPeers& peers_;
    WaitClock& clock_;
    FirmwareUpdateSteps* firmware_ = nullptr;
    KeepAliveSettings keep_alive_;

    ConnectionState state_ = ConnectionState::NotConnected;
    std::uint8_t command_source_ = kUnknownCommandSource;
    int client_start_attempts_ = 0;
    int ticks_in_state_ = 0;
    int silent_ticks_ = 0;
    std::uint64_t bytes_at_last_tick_ = 0;
    int pings_without_prompt_ = 0;
    int pings_without_crc_ = 0;
    int dispatch_depth_ = 0;
    float flash_ticks_ = 0.0f;
    int firmware_wait_seconds_ = 0;  // ticks of the 1 s timer in the present update state
    std::string prompt_text_;
    std::string remote_connection_text_;
};
