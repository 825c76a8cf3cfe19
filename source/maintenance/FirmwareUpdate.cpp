// The firmware update's steps; see FirmwareUpdate.h.
#include "source/maintenance/FirmwareUpdate.h"

#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "source/link/FirmwareDeadlines.h"
#include "source/maintenance/LegacyImageHeader.h"

namespace {

// Name the image is stored under on the gateway's FTP server.
constexpr const char* kRemoteImageName = "update.bin";
// File name the image dialog proposes.
constexpr const char* kDialogFileName = "zora-firmware.bin";

// Log codes 0 to 3 belong to receiving, which this console never does.
constexpr std::array<const char*, 8> kYmodemLogTexts = {
    "File receive starting",  "File received successfully",
    "File receive failed",    "File receive skipped (rejected by receiver)",
    "File transmit starting", "File transmitted successfully",
    "File transmit failed",   "File transmit skipped (rejected by receiver)",
};

// Folder of a chosen file, remembered so the next dialog opens there.
std::string FolderOf(const std::string& path) {
    return std::filesystem::path(path).parent_path().string();
}

// An empty path, a vanished folder or any filesystem error counts as no folder, so the dialog
// falls back to the home folder.
bool IsFolder(const std::string& path) {
    std::error_code error;
    return !path.empty() && std::filesystem::is_directory(path, error);
}

}  // namespace

// The checks run in order of cost: status, size, then the whole file read and given to
// LegacyImageProblem. Size 0 and anything above kFirmwarePartitionBytes are refused unread; a file
// of exactly the partition size passes this step.
std::optional<std::string> FirmwareImageProblem(const std::string& path) {
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    if (error || !std::filesystem::is_regular_file(status)) {
        return "The firmware file \"" + path + "\" cannot be read.";
    }
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error) {
        return "The firmware file \"" + path + "\" cannot be read.";
    }
    if (size == 0) {
        return "The firmware file \"" + path + "\" is empty.";
    }
    if (size > kFirmwarePartitionBytes) {
        return "The firmware file \"" + path + "\" has " + std::to_string(size) +
               " bytes, more than the gateway's flash partition holds (" +
               std::to_string(kFirmwarePartitionBytes) + " bytes).  Please choose a ZORA " +
               "firmware image.";
    }
    // Both roads write the file raw where the boot loader expects its image: whatever it would
    // refuse at the next boot is refused now, before anything is sent.
    std::ifstream file(path, std::ios::binary);
    // The whole image is held in memory; the partition check above bounds its size.
    std::string bytes(static_cast<std::size_t>(size), '\0');
    if (!file.read(bytes.data(), static_cast<std::streamsize>(size))) {
        return "The firmware file \"" + path + "\" cannot be read.";
    }
    // The header check's own reason is appended after the common sentence.
    if (const auto problem = LegacyImageProblem(bytes)) {
        return "The firmware file \"" + path + "\" was not sent to the gateway.  " + *problem;
    }
    return std::nullopt;
}

// Only references to the view, dialogs, serial line, settings source and pump are kept, so these
// must outlive the update.
FirmwareUpdate::FirmwareUpdate(Parts parts, FirmwareUpdateOptions options)
    : progress_(parts.progress),
      dialogs_(parts.dialogs),
      serial_line_(parts.serial_line),
      connection_(parts.connection),
      pump_(parts.pump),
      log_(std::move(parts.log)),
      options_(std::move(options)) {}

void FirmwareUpdate::Log(const std::string& line) const {
    if (log_) {
        log_(line);
    }
}

// Nothing is sent to the gateway before the image is known to fit: a refused file ends the update
// like a cancelled dialog.
bool FirmwareUpdate::ChooseFirmwareImage() {
    // The dialog reopens in the last image's folder as long as that folder still exists.
    const std::string folder = IsFolder(last_folder_) ? last_folder_ : options_.home_folder;
    const std::optional<std::string> chosen = dialogs_.ChooseImage(folder, kDialogFileName);
    // A cancelled dialog and an empty name both end the update without a message.
    if (!chosen || chosen->empty()) {
        return false;
    }
    // The folder is remembered before the checks, so after a refused file the next dialog still
    // opens beside it.
    last_folder_ = FolderOf(*chosen);
    if (const auto problem = FirmwareImageProblem(*chosen)) {
        Log(*problem);
        dialogs_.ShowMessage(*problem, "Firmware Update");
        return false;
    }
    image_path_ = *chosen;
    std::error_code error;
    // If the size cannot be read now, 0 is kept. StartYmodemTransmit then feeds 0 bytes into the
    // derived serial time limit.
    image_bytes_ = std::filesystem::file_size(image_path_, error);
    if (error) {
        image_bytes_ = 0;
    }
    return true;
}

// Sets cancelled_ first, so failure handlers can tell an operator's Cancel from a broken transfer.
// It then stops whichever of the YMODEM sender or the FTP client is registered; normally only one
// is set.
void FirmwareUpdate::CancelTransfer() {
    cancelled_ = true;
    Log("Transfer cancelled by the operator.");
    progress_.AddDetail("Cancelling the transfer...");
    if (running_sender_ != nullptr) {
        running_sender_->Cancel();
    }
    if (running_ftp_ != nullptr) {
        running_ftp_->Abort();
    }
}

void FirmwareUpdate::StartYmodemTransmit() {
    // Clears the previous run's result, status and cancel flag, so TransferSucceeded,
    // ProtocolStatus and TransferCancelled describe only this send.
    transfer_result_.reset();
    protocol_status_ = 0;
    cancelled_ = false;
    YmodemTimings timings = options_.ymodem;
    // A zero overall limit in the options means "derive it": the limit is computed from the image
    // size and the port's baud rate.
    if (timings.overall_limit.count() == 0) {
        FirmwareWaitFacts facts;
        facts.image_bytes = image_bytes_;
        facts.baud = connection_.PortSettings().baud;
        timings.overall_limit = std::chrono::seconds(SerialTransferLimitSeconds(facts));
    }
    try {
        // The sender exists only inside this callback. running_sender_ and the Cancel offer cover
        // exactly its lifetime and are cleared before the callback returns.
        serial_line_.WithLine([this, &timings](BytePort& port) {
            YmodemSender sender(port, this, timings);
            running_sender_ = &sender;
            progress_.OfferCancel([this] { CancelTransfer(); });
            transfer_result_ = sender.SendFile(image_path_);
            running_sender_ = nullptr;
            progress_.WithdrawCancel();
        });
    } catch (const BytePortError& error) {
        // The port could not be had, or the send threw BytePortError. The pointer and the Cancel
        // offer are cleared here too, and a port-error finish is reported as if the sender had
        // ended with it.
        running_sender_ = nullptr;
        progress_.WithdrawCancel();
        Log(std::string("Serial port not available for the transfer: ") + error.what());
        YmodemFinished(YmodemResult::kPortError, YmodemResultText(YmodemResult::kPortError));
        // Set after the report, so TransferSucceeded stays false and TransferCancelled keeps
        // whatever Cancel set.
        transfer_result_ = YmodemResult::kPortError;
    }
}

// ---- YMODEM notifications -------------------------------------------------------------------

void FirmwareUpdate::YmodemStatusChanged(const YmodemStatus& status) {
    // Stored for every notification, the first and last included, so ProtocolStatus always shows
    // the newest code.
    protocol_status_ = static_cast<int>(status.code);
    // The first notification only announces the start; it adds no byte count.
    if (status.first) {
        progress_.SetStatus("Transfer Started...");
        Log("Transfer Started...");
        return;
    }
    if (status.last) {
        return;  // the result is reported by the finish notification, success or not
    }
    const std::string text = std::to_string(status.bytes_sent) + " bytes sent out of " +
                             std::to_string(status.file_length) +
                             " (status: " + std::to_string(protocol_status_) + ")";
    progress_.AddDetail(text);
    Log(text);
    if (status.file_length > 0) {
        progress_.SetStatus("Transferring...");
        // Integer arithmetic floors the value: 1500 of 2048 bytes gives 150000 / 2048 = 73.
        progress_.SetPercent(static_cast<int>(status.bytes_sent * 100 / status.file_length));
    }
    if (status.last_error != YmodemStatusCode::kOk) {
        Log("Protocol error: code " + std::to_string(static_cast<int>(status.last_error)) +
            " after " + std::to_string(status.bytes_sent) + " bytes sent");
    }
}

void FirmwareUpdate::YmodemLog(YmodemLogCode code) {
    // Codes past the table's end produce no log line.
    const auto index = static_cast<std::size_t>(code);
    if (index < kYmodemLogTexts.size()) {
        Log(std::string("Log message: ") + kYmodemLogTexts[index]);
    }
}

// Called by the sender and also directly by StartYmodemTransmit when the port is unavailable. Both
// branches end with the same result-code line.
void FirmwareUpdate::YmodemFinished(YmodemResult result, const std::string& text) {
    const int code = static_cast<int>(result);
    if (result == YmodemResult::kSuccess) {
        progress_.SetStatus("Transfer Complete.");
        Log("Transfer Complete.");
    } else {
        progress_.SetStatus("Transfer Failed.");
        progress_.AddDetail("Transfer failed: " + text);
        Log("Fatal protocol error.  Code " + std::to_string(code) + ": " + text);
    }
    Log("Protocol finished with result code " + std::to_string(code) + ": " + text);
}

// ---- FTP upload -----------------------------------------------------------------------------

FtpUploadOutcome FirmwareUpdate::UploadFirmwareImage() {
    progress_.SetStatus("Connecting ftp...");
    Log("Connecting ftp...");
    // Timeouts come from the options. Host and password are read from the current connection
    // settings for each upload, so a changed address or password takes effect next time.
    FtpConnectionSettings settings = options_.ftp_timeouts;
    settings.host = connection_.PortSettings().address;
    settings.port = options_.ftp_port;
    settings.user = "root";
    settings.password = connection_.DevicePassword();
    settings.passive = false;
    // The client reports through this object's FtpObserver methods and processes its events
    // through pump_.
    FtpClient ftp(pump_, this);
    try {
        ftp.Connect(settings);
    } catch (const FtpError&) {
        // A failed connect closes the window and returns without a Disconnect or a Cancel offer.
        Log("Couldn't open FTP connection.");
        dialogs_.ShowMessage("Couldn't open FTP connection", "Transfer Error...");
        progress_.CloseWindow();
        return FtpUploadOutcome::NoConnection;
    }
    Log("FTP connected (1).");
    Log("FTP set to image mode.");  // uploads always go as TYPE I

    Log("Starting FTP file transfer.");
    progress_.SetStatus("Transferring...");
    FtpUploadOutcome outcome = FtpUploadOutcome::Succeeded;
    // Cleared before the Cancel is offered, so only a Cancel during this upload can set it.
    cancelled_ = false;
    running_ftp_ = &ftp;
    // Cancel reaches CancelTransfer, which aborts through running_ftp_. That pointer is cleared
    // below, before ftp goes out of scope.
    progress_.OfferCancel([this] { CancelTransfer(); });
    try {
        ftp.Upload(image_path_, kRemoteImageName);
        Log("FTP file transfer completed successfully.");
    } catch (const FtpError&) {
        // cancelled_ decides whether the operator hears about their own Cancel or about a failed
        // send.
        Log(cancelled_ ? "FTP file transfer cancelled." : "FTP file transfer failed.");
        dialogs_.ShowMessage(cancelled_ ? "The firmware upload was cancelled.  The gateway keeps "
                                          "its present firmware.  Reconnecting..."
                                        : "Unable to Send File.  Please try again.",
                             "Reconnecting...");
        progress_.CloseWindow();
        outcome = FtpUploadOutcome::UploadFailed;
    }
    // Runs after both success and failure, so the Cancel offer never outlives the upload.
    running_ftp_ = nullptr;
    progress_.WithdrawCancel();
    // After a successful upload, a Disconnect error is reported as a lost connection. After a
    // failed upload it is only logged and the failure is kept.
    try {
        ftp.Disconnect();
    } catch (const FtpError&) {
        if (outcome == FtpUploadOutcome::UploadFailed) {
            // After a broken transfer the control connection may already be gone or still hold
            // the transfer's reply; the operator was told once, and the update ends either way.
            Log("FTP connection closed after the failed transfer.");
            return outcome;
        }
        Log("FTP connection lost during firmware update.");
        progress_.CloseWindow();
        dialogs_.ShowMessage(
            "Client Disconnected.  FTP connection was lost during firmware update.",
            "Reconnecting...");
        return FtpUploadOutcome::ConnectionLost;
    }
    return outcome;
}

// ---- FTP notifications ----------------------------------------------------------------------

void FirmwareUpdate::FtpStatusText(const std::string& text) {
    progress_.AddDetail(text);
}

void FirmwareUpdate::FtpTransferStarted(FtpDirection, std::uint64_t total) {
    // Keeps the total for progress calls that report 0, and resets the last percent so the first
    // progress line always appears.
    upload_size_ = total;
    last_upload_percent_ = -1;
    progress_.AddDetail("FTP: beginning file transfer...");
}

// One detail line per percent: a line per packet would bury the memo under thousands of lines.
void FirmwareUpdate::FtpProgress(FtpDirection direction, std::uint64_t done, std::uint64_t total) {
    // Falls back to the start's total; with neither known, no line is added. For example, 1500 of
    // 3000 bytes gives 50, and further calls add nothing until 51.
    const std::uint64_t size = total > 0 ? total : upload_size_;
    if (size == 0) {
        return;
    }
    const int percent = static_cast<int>(done * 100 / size);
    if (percent == last_upload_percent_) {
        return;
    }
    last_upload_percent_ = percent;
    progress_.SetPercent(percent);
    progress_.AddDetail(
        std::to_string(done) + " of " + std::to_string(size) +
        (direction == FtpDirection::kUpload ? " bytes sent (" : " bytes received (") +
        std::to_string(percent) + "% complete)");
}

// The flash is programmed only after a whole upload; a broken one says so instead.
void FirmwareUpdate::FtpTransferEnded(FtpDirection, bool succeeded) {
    if (!succeeded) {
        progress_.AddDetail("FTP transfer stopped before the whole file was sent");
        return;
    }
    // On a complete upload the bar turns red and restarts at 0 while the gateway programs its
    // flash.
    progress_.AddDetail("FTP transfer complete");
    progress_.AddDetail("Programming Flash (this may occasionally take up to 10 minutes)...");
    progress_.SetColour(ProgressColour::Red);
    progress_.SetPercent(0);
    progress_.SetStatus("DO NOT INTERRUPT POWER ON UNIT!");
}

void FirmwareUpdate::FtpConnectionChanged(bool connected) {
    progress_.AddDetail(connected ? "FTP: connection established" : "FTP: disconnected");
}

void FirmwareUpdate::FtpOperationFinished(FtpOperation operation, bool succeeded) {
    if (operation == FtpOperation::kConnect) {
        return;  // reported as the connection notification
    }
    // Each finished operation other than the connect adds one line, its name followed by "
    // success" or " failure".
    progress_.AddDetail(std::string(FtpOperationName(operation)) +
                        (succeeded ? " success" : " failure"));
}
