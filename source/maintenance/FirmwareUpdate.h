// The firmware update's windows and transfers behind the connection manager's states 9 to 20: the
// image file dialog, the progress window, the YMODEM send at the boot loader and the FTP upload of
// "update.bin", each with the progress lines and messages the operator sees.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "source/link/ConnectionManagerHooks.h"
#include "source/link/ConnectionSettingsSource.h"
#include "source/maintenance/FirmwareUpdateHooks.h"
#include "source/transfer/EventPump.h"
#include "source/transfer/FtpClient.h"
#include "source/transfer/YmodemSender.h"

// The flash partition the boot loader writes ("eeprom write 0x1000000 0x80000 0xD80000") and the
// shell copies onto: a larger image would be cut short.
inline constexpr std::uint64_t kFirmwarePartitionBytes = 0xD80000;

// Why an image file cannot be sent (missing, empty, larger than the partition); nothing when it
// can.
std::optional<std::string> FirmwareImageProblem(const std::string& path);

struct FirmwareUpdateOptions {
    // Where the file dialog starts when no image was chosen before in this run.
    std::string home_folder;
    int ftp_port = 21;
    FtpConnectionSettings ftp_timeouts;  // host, user and password are filled in per upload
    YmodemTimings ymodem;
};

class FirmwareUpdate final : public FirmwareUpdateSteps,
                             private YmodemObserver,
                             private FtpObserver {
public:
    using LogFunction = std::function<void(const std::string&)>;

    struct Parts {
        FirmwareProgressView& progress;
        FirmwareDialogs& dialogs;
        FirmwareSerialLine& serial_line;
        const ConnectionSettingsSource& connection;
        EventPump& pump;
        LogFunction log;  // the terminal's verbose log
    };

    FirmwareUpdate(Parts parts, FirmwareUpdateOptions options);

    const std::string& ImagePath() const { return image_path_; }
    const std::string& LastFolder() const { return last_folder_; }

    // FirmwareUpdateSteps
    bool ChooseFirmwareImage() override;
    void CloseAboutWindow() override { dialogs_.CloseAboutWindow(); }
    std::uint64_t ImageBytes() const override { return image_bytes_; }
    void ProgressSetStatus(const std::string& text) override { progress_.SetStatus(text); }
    void ProgressAddDetail(const std::string& text) override { progress_.AddDetail(text); }
    void ProgressSetPercent(int percent) override { progress_.SetPercent(percent); }
    void ProgressSetMaximum(int maximum) override { progress_.SetMaximum(maximum); }
    void ProgressSetUserValue(float value) override { progress_.SetUserValue(value); }
    void ProgressSetColour(ProgressColour colour) override { progress_.SetColour(colour); }
    void ProgressShow() override { progress_.ShowWindow(); }
    void ProgressClose() override { progress_.CloseWindow(); }
    void ProgressReset() override { progress_.Reset(); }
    void StartYmodemTransmit() override;
    int ProtocolStatus() const override { return protocol_status_; }
    bool TransferSucceeded() const override { return transfer_result_ == YmodemResult::kSuccess; }
    bool TransferCancelled() const override { return cancelled_; }
    FtpUploadOutcome UploadFirmwareImage() override;

    // The progress window's Cancel: ends the running YMODEM send or FTP upload.
    void CancelTransfer();

private:
    void Log(const std::string& line) const;

    // YmodemObserver
    void YmodemStatusChanged(const YmodemStatus& status) override;
    void YmodemLog(YmodemLogCode code) override;
    void YmodemFinished(YmodemResult result, const std::string& text) override;

    // FtpObserver
    void FtpStatusText(const std::string& text) override;
    void FtpTransferStarted(FtpDirection direction, std::uint64_t total) override;
    void FtpProgress(FtpDirection direction, std::uint64_t done, std::uint64_t total) override;
    void FtpTransferEnded(FtpDirection direction, bool succeeded) override;
    void FtpConnectionChanged(bool connected) override;
    void FtpOperationFinished(FtpOperation operation, bool succeeded) override;

    FirmwareProgressView& progress_;
    FirmwareDialogs& dialogs_;
    FirmwareSerialLine& serial_line_;
    const ConnectionSettingsSource& connection_;
    EventPump& pump_;
    LogFunction log_;
    FirmwareUpdateOptions options_;

    std::string image_path_;
    std::uint64_t image_bytes_ = 0;
    bool cancelled_ = false;
    YmodemSender* running_sender_ = nullptr;
    FtpClient* running_ftp_ = nullptr;
    std::string last_folder_;
    int protocol_status_ = 0;
    std::optional<YmodemResult> transfer_result_;
    std::uint64_t upload_size_ = 0;
    int last_upload_percent_ = -1;
};
