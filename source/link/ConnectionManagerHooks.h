// What the connection manager needs from timers and windows, each as a small interface so the
// state machine runs in tests with fakes and a fake timer.
#pragma once

#include <cstdint>
#include <string>

#include "source/link/ConnectionState.h"

// The main window's ConnectionManagerTimer: once set it fires TIMER_EXPIRED repeatedly.
class ConnectionManagerTimer {
public:
    virtual ~ConnectionManagerTimer() = default;

    // Disables the timer, sets the interval and enables it again.
    virtual void SetTimer(int milliseconds) = 0;
    virtual void Stop() = 0;
};

// The connection status window (TConnectionStatusForm).
class ConnectionStatusView {
public:
    virtual ~ConnectionStatusView() = default;

    virtual void ShowWindow() = 0;
    virtual void HideWindow() = 0;
    virtual bool IsWindowVisible() const = 0;
    // Selects the current state in the state list.
    virtual void ShowState(ConnectionState state) = 0;
    // The "Type:" and "Location:" labels.
    virtual void SetConnectionInfo(const std::string& type, const std::string& location) = 0;
    virtual void AppendLogRow(const std::string& row) = 0;
    virtual bool StopScrollingChecked() const = 0;
    virtual bool StayOpenAfterConnectingChecked() const = 0;
};

// The main window, its message boxes and the terminal's verbose log.
class ConnectionMainWindow {
public:
    virtual ~ConnectionMainWindow() = default;

    virtual void ShowConnectedView(bool connected) = 0;
    // Panel 1: prompt text; panel 2: remote connection text.
    virtual void SetStatusPanel(int panel, const std::string& text) = 0;
    // Modal message box with an OK button (processes window messages while open).
    virtual void ShowMessage(const std::string& text) = 0;
    // Modal Yes/No question with an error icon; true for Yes.
    virtual bool AskYesNo(const std::string& text, const std::string& caption) = 0;
    // TCommunicationsForm::LogVerbose.
    virtual void LogVerbose(const std::string& line) = 0;
};

// The other windows and managers the connection's life touches.
class ConnectionPeers {
public:
    virtual ~ConnectionPeers() = default;

    // VoIPManager_t::SetConnected: the VoIP manager's link-up / link-down input.
    virtual void SetVoipConnected(bool connected) = 0;
    // The DVR track manager's FTP session.
    virtual bool DvrHasOpenFtpConnection() const = 0;
    virtual void DvrDisconnectAndClearLists() = 0;
    // TSynchronizerForm.
    virtual bool SynchronizerClosedOnce() const = 0;
    virtual void ShowSynchronizer() = 0;
    virtual void CloseSynchronizer() = 0;
    // TFirmwareUpdateProgressForm, hidden when synchronisation finishes.
    virtual void HideFirmwareProgress() = 0;
    // Serial recovery passes the "Update Firmware" protected action when the gateway's access
    // settings were read earlier in this run; without them nobody's password can be checked and
    // it passes (Authorizer::AuthorizeSerialRecovery).
    virtual bool SerialRecoveryCheckable() const = 0;
    virtual bool AuthorizeSerialRecovery() = 0;
};

enum class FtpUploadOutcome {
    NoConnection,    // could not connect: back to "Connected"
    UploadFailed,    // on to "Waiting to Reconnect"
    ConnectionLost,  // disconnecting failed: reopen the connection
    Succeeded,       // on to "Saving settings."
};

enum class ProgressColour { Red, Blue };

// The parts of the firmware update that are windows and transfers: the file dialog, the progress
// window, the YMODEM sender and the FTP upload. The firmware update module implements it; the
// connection manager drives the states and sends the texts typed at the gateway itself.
class FirmwareUpdateSteps {
public:
    virtual ~FirmwareUpdateSteps() = default;

    // Runs the firmware file dialog (initial folder "Firmware" beside the executable, file name
    // "zora-firmware.bin"); on confirmation stores the image path and returns true.
    virtual bool ChooseFirmwareImage() = 0;
    virtual void CloseAboutWindow() = 0;
    // The size of the stored image, which the transfer's time limit scales with.
    virtual std::uint64_t ImageBytes() const = 0;

    // TFirmwareUpdateProgressForm.
    virtual void ProgressSetStatus(const std::string& text) = 0;
    virtual void ProgressAddDetail(const std::string& text) = 0;
    virtual void ProgressSetPercent(int percent) = 0;
    virtual void ProgressSetMaximum(int maximum) = 0;
    virtual void ProgressSetUserValue(float value) = 0;
    virtual void ProgressSetColour(ProgressColour colour) = 0;
    virtual void ProgressShow() = 0;
    virtual void ProgressClose() = 0;
    // Empties the window for a new attempt: no line or colour of an earlier one is left.
    virtual void ProgressReset() = 0;

    // Starts sending the stored image with YMODEM on the serial link; its notifications report
    // progress on their own.
    virtual void StartYmodemTransmit() = 0;
    // The YMODEM sender's protocol status code.
    virtual int ProtocolStatus() const = 0;
    // Whether the last YMODEM send delivered the whole image (the receiver took every block and
    // the end of the batch).
    virtual bool TransferSucceeded() const = 0;
    // Whether the operator ended the last transfer (YMODEM or FTP) with Cancel.
    virtual bool TransferCancelled() const = 0;

    // The FTP upload of the stored image as "update.bin" to the gateway (connect, image mode,
    // upload, disconnect, with its terminal lines and messages).
    virtual FtpUploadOutcome UploadFirmwareImage() = 0;
};
