// The firmware update states 9 to 20: what is typed at the gateway and when the machine moves on.
// The file dialog, the progress window, the YMODEM sender and the FTP upload are reached through
// FirmwareUpdateSteps, which the firmware update module implements.
#include "source/link/ConnectionManager.h"

namespace {

constexpr std::string_view kNetworkUpdateRefusedVersion = "V3.17";
constexpr std::string_view kOldFirmwareVersion = "V3.17";
constexpr int kFlashBarMaximum = 200;

}  // namespace

void ConnectionManager::WaitTicks(int ticks) {
    for (int i = 0; i < ticks; ++i) {
        clock_.WaitProcessingEvents(100);
    }
}

void ConnectionManager::FlashTick() {
    flash_ticks_ += 1.0f;
    firmware_->ProgressSetUserValue(flash_ticks_);
}

FirmwareWaitFacts ConnectionManager::WaitFacts() const {
    FirmwareWaitFacts facts;
    facts.image_bytes = firmware_ != nullptr ? firmware_->ImageBytes() : 0;
    facts.baud = settings_.PortSettings().baud;
    return facts;
}

// Every state that waits for the gateway counts the 1 s ticks it has waited; past its limit the
// update is given up instead of waiting for good.
bool ConnectionManager::FirmwareWaitExpired(int event) {
    if (event != TIMER_EXPIRED || firmware_ == nullptr) {
        return false;
    }
    const int limit = FirmwareWaitLimitSeconds(state_, WaitFacts());
    return limit > 0 && ++firmware_wait_seconds_ >= limit;
}

void ConnectionManager::GiveUpFirmwareWait() {
    const int limit = FirmwareWaitLimitSeconds(state_, WaitFacts());
    const std::string message = FirmwareWaitExpiredMessage(state_, limit);
    AddLogRow("", "", "No answer in time:", std::to_string(limit) + " s");
    main_window_.LogVerbose(message);
    if (state_ == ConnectionState::TransferringImageViaSerial) {
        // A receiver still waiting for blocks is ended; at the prompt the bytes erase the line.
        link_.SendText("\x18\x18\x18\x18\x18\x18\x18\x18\r");
    }
    firmware_->ProgressSetColour(ProgressColour::Blue);
    firmware_->ProgressSetStatus("Firmware update timed out.");
    firmware_->ProgressAddDetail(message);
    main_window_.ShowMessage(message);
    timer_.SetTimer(1000);
    state_ = ConnectionState::WaitingToReconnect;
}

// Acts on the first event it receives, its entry. About closes first, so that a cancelled
// dialog leaves it closed.
void ConnectionManager::StartingFirmwareUpdate(int /*event*/) {
    if (firmware_ != nullptr) {
        firmware_->CloseAboutWindow();
    }
    if (firmware_ == nullptr || !firmware_->ChooseFirmwareImage()) {
        state_ = ConnectionState::OpeningConnection;
        return;
    }
    main_window_.LogVerbose("Starting firmware update...");
    main_window_.ShowConnectedView(false);
    firmware_->ProgressReset();
    firmware_->ProgressSetPercent(0);
    firmware_->ProgressSetMaximum(100);
    firmware_->ProgressShow();
    if (link_.IsSerialLink()) {
        state_ = ConnectionState::ResettingForSerialUpdate;
    } else if (link_.FirmwareVersionIs(kNetworkUpdateRefusedVersion)) {
        main_window_.ShowMessage(
            "Network Updates aren't supported for this firmware version.  Please connect "
            "serially.");
        main_window_.ShowConnectedView(true);
        firmware_->ProgressClose();
        state_ = ConnectionState::Connected;
    } else {
        state_ = ConnectionState::TransferringImageViaFtp;
    }
}

void ConnectionManager::ResettingForSerialUpdate(int event) {
    if (event == ENTERING_STATE) {
        link_.SendText("\r035\r");  // the client's reset command
        timer_.SetTimer(1000);      // counts towards the state's time limit
    } else if (event == ShouldWeRunHandle || event == BootLoaderPromptHandle) {
        main_window_.LogVerbose("Stopping bootloader from starting the firmware.");
        link_.SendText("\r");
        main_window_.LogVerbose("Restart aborted to prepare for firmware update via serial port.");
        state_ = ConnectionState::TransferringImageViaSerial;
    }
}

void ConnectionManager::TransferringViaSerial(int event) {
    const bool serial = link_.IsSerialLink();
    if (serial) {
        main_window_.LogVerbose("Transferring (protocol status is " +
                                std::to_string(firmware_->ProtocolStatus()) + ")...");
    }
    if (event == ENTERING_STATE) {
        firmware_->ProgressSetStatus("Starting transfer...");
        main_window_.LogVerbose("Starting transfer...");
        if (serial) {
            WaitTicks(20);
            main_window_.LogVerbose("File transfer started...");
            StartYmodemSend();
            if (!firmware_->TransferSucceeded()) {
                SerialTransferFailed();
            } else {
                timer_.SetTimer(1000);  // the wait for the prompt has a time limit
            }
        }
    } else if (event == BootLoaderPromptHandle) {
        main_window_.LogVerbose("Serial file transfer complete.");
        state_ = ConnectionState::ProgrammingFlashSerial;
    }
}

// Whatever reached the boot loader's RAM is incomplete: writing it to flash would leave a gateway
// that cannot boot, so the flash is left alone and the gateway starts its present firmware again.
void ConnectionManager::SerialTransferFailed() {
    const bool cancelled = firmware_->TransferCancelled();
    main_window_.LogVerbose(cancelled
                                ? "Serial file transfer cancelled.  The flash was not programmed."
                                : "Serial file transfer failed.  The flash was not programmed.");
    firmware_->ProgressSetStatus(cancelled ? "Transfer cancelled.  Flash not programmed."
                                           : "Transfer failed.  Flash not programmed.");
    firmware_->ProgressAddDetail(
        cancelled ? "Serial file transfer cancelled; the flash was not programmed."
                  : "Serial file transfer failed; the flash was not programmed.");
    // Two CAN end a receiver that still waits for blocks; at the prompt they erase the line.
    link_.SendText("\x18\x18\x18\x18\x18\x18\x18\x18\r");
    main_window_.ShowMessage(
        cancelled ? "The firmware transfer was cancelled.  The flash was not programmed; the "
                    "boot loader is back at its prompt and the gateway keeps its present "
                    "firmware.  Reconnecting..."
                  : "The firmware image could not be sent to the boot loader.  The flash was not "
                    "programmed; the gateway keeps its present firmware.  Reconnecting...");
    timer_.SetTimer(1000);
    state_ = ConnectionState::WaitingToReconnect;
}

// U-Boot receives the image into RAM at 0x1000000.
void ConnectionManager::StartYmodemSend() {
    main_window_.LogVerbose("Sending command to enable receiver: loady 0x1000000\r");
    link_.SendTextPaced("loady 0x1000000\r");
    WaitTicks(2);
    main_window_.LogVerbose("Starting transfer...");
    firmware_->ProgressSetStatus("Transferring...");
    // The send runs to its end inside this call: its start is reported before it.
    main_window_.LogVerbose("Transfer started...");
    firmware_->ProgressSetStatus("Transfer started...");
    firmware_->StartYmodemTransmit();
}

void ConnectionManager::ProgrammingFlashSerial(int event) {
    switch (event) {
        case ENTERING_STATE:
            firmware_->ProgressSetStatus("DO NOT INTERRUPT POWER ON UNIT!");
            firmware_->ProgressSetPercent(0);
            firmware_->ProgressSetColour(ProgressColour::Red);
            timer_.SetTimer(1000);
            flash_ticks_ = 0.0f;
            firmware_->ProgressSetMaximum(kFlashBarMaximum);
            link_.SendTextPaced(" \r");
            main_window_.LogVerbose("Sending eeprom write 0x1000000 0x80000 0xD80000\r");
            // The prompt answering the blank line may be read only after this; the flash is
            // written when a prompt follows the boot loader's echo of the write command.
            link_.WatchForEcho("eeprom write");
            link_.SendTextPaced("eeprom write 0x1000000 0x80000 0xD80000\r");
            break;
        case TIMER_EXPIRED:
            FlashTick();
            break;
        case BootLoaderPromptHandle:
            if (!link_.EventFollowsEcho()) {
                AddLogRow("", "", "<- A prompt from before the write command");
                break;
            }
            // The boot loader is back at its prompt: the flash is written.
            firmware_->ProgressSetPercent(100);
            firmware_->ProgressSetStatus("Flash Programming Complete. Resetting...");
            clock_.Sleep(3000);
            firmware_->ProgressSetColour(ProgressColour::Blue);
            main_window_.LogVerbose("Flash programming complete.  Reconnecting...");
            firmware_->ProgressSetStatus("Flash programming complete.  Reconnecting...");
            link_.SendText("reset\r");
            link_.CloseLink();
            link_.OpenLink();
            state_ = ConnectionState::WaitingToReconnect;
            break;
        default:
            break;
    }
}

// The upload step itself decides where the machine goes next.
void ConnectionManager::TransferringViaFtp(int event) {
    if (event != ENTERING_STATE) {
        return;
    }
    firmware_->ProgressSetStatus("Starting transfer...");
    main_window_.LogVerbose("Starting transfer...");
    main_window_.LogVerbose("File transfer started...");
    switch (firmware_->UploadFirmwareImage()) {
        case FtpUploadOutcome::NoConnection:
            state_ = ConnectionState::Connected;
            break;
        case FtpUploadOutcome::UploadFailed:
            state_ = ConnectionState::WaitingToReconnect;
            break;
        case FtpUploadOutcome::ConnectionLost:
            state_ = ConnectionState::OpeningConnection;
            break;
        case FtpUploadOutcome::Succeeded:
            state_ = ConnectionState::SavingSettings;
            break;
    }
}

void ConnectionManager::SavingSettings(int event) {
    switch (event) {
        case ENTERING_STATE:
            link_.SendText("!207 1!");  // the gateway saves its settings
            timer_.SetTimer(1000);
            break;
        case TIMER_EXPIRED:
            link_.SendText("\r");
            break;
        case SaveFinished:
            state_ = ConnectionState::ExitingClient;
            break;
        case PromptHandle:
            // Older firmware prints no "Save Complete."; its client prompt ends the save.
            if (link_.FirmwareVersionAtMost(kOldFirmwareVersion)) {
                state_ = ConnectionState::ExitingClient;
            }
            break;
        default:
            break;
    }
}

void ConnectionManager::ExitingClient(int event) {
    switch (event) {
        case ENTERING_STATE:
            link_.SendText("\x18");
            timer_.SetTimer(1000);
            break;
        case TIMER_EXPIRED:
            link_.SendText("\r");
            break;
        case PromptHandle:
            link_.SendText("\x18");
            break;
        case DSPRootPromptHandle:
            state_ = ConnectionState::PreparingToBurnFlash;
            break;
        default:
            break;
    }
}

void ConnectionManager::PreparingToBurnFlash(int event) {
    switch (event) {
        case ENTERING_STATE:
            link_.SendText("stop-all \r");
            timer_.SetTimer(1000);
            break;
        case TIMER_EXPIRED:
            link_.SendText("\r");
            break;
        case DSPRootPromptHandle:
            state_ = ConnectionState::ProgrammingFlashNetwork;
            break;
        default:
            break;
    }
}

void ConnectionManager::ProgrammingFlashNetwork(int event) {
    switch (event) {
        case ENTERING_STATE:
            firmware_->ProgressSetStatus("DO NOT INTERRUPT POWER ON UNIT!");
            firmware_->ProgressSetPercent(0);
            firmware_->ProgressSetColour(ProgressColour::Red);
            firmware_->ProgressSetMaximum(kFlashBarMaximum);
            timer_.SetTimer(1000);
            flash_ticks_ = 0.0f;
            link_.SendText(link_.FirmwareVersionAtMost(kOldFirmwareVersion)
                               ? "\rdd if=update.bin of=/dev/mtdblock3 \r"
                               : "ddwrapper \r");
            break;
        case TIMER_EXPIRED:
            FlashTick();
            break;
        case BurnFailed:
            BurnFailedInGateway();
            break;
        case BurnSucceeded:
        case OldFirmFinished:
            firmware_->ProgressSetPercent(100);
            firmware_->ProgressSetStatus("Flash Programming Complete. Resetting...");
            clock_.Sleep(3000);
            firmware_->ProgressSetColour(ProgressColour::Blue);
            firmware_->ProgressAddDetail("Firmware updated successfully.");
            firmware_->ProgressClose();
            state_ = ConnectionState::Rebooting;
            break;
        default:
            break;
    }
}

// The gateway's copy tool gave up: counting on would leave the operator waiting for good.
void ConnectionManager::BurnFailedInGateway() {
    firmware_->ProgressSetColour(ProgressColour::Blue);
    firmware_->ProgressSetStatus("Flash programming failed.");
    firmware_->ProgressAddDetail(
        "The gateway reported \"Burn Failed.\": the firmware image was not written.");
    main_window_.LogVerbose("Flash programming failed (Burn Failed.).  Reconnecting...");
    main_window_.ShowMessage(
        "Flash programming failed: the gateway reported \"Burn Failed.\".  Its firmware was not "
        "replaced.  Please try the update again.  Reconnecting...");
    timer_.SetTimer(1000);
    state_ = ConnectionState::WaitingToReconnect;
}

void ConnectionManager::Rebooting(int event) {
    if (event == ENTERING_STATE) {
        link_.SendText("reboot \r");
        timer_.SetTimer(5000);
    } else if (event == TIMER_EXPIRED) {
        state_ = ConnectionState::WaitingToReconnect;
    }
}

// The interval is whatever the previous state set.
void ConnectionManager::WaitingToReconnect(int event) {
    if (event != TIMER_EXPIRED) {
        return;
    }
    main_window_.LogVerbose("Attemping to reconnect...");
    state_ = ConnectionState::OpeningConnection;
    if (firmware_ != nullptr) {
        firmware_->ProgressClose();
    }
    peers_.CloseSynchronizer();
}
