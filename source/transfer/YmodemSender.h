// YMODEM-1K batch sender (CRC-16) for loading a firmware image into the boot loader over the
// serial line. Send() blocks until the transfer ends; the port keeps the user interface alive
// while it waits, and Cancel() may be called from there.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "source/transfer/BytePort.h"

enum class YmodemStatusCode {
    kOk = 0,
    kHandshake,      // waiting for the receiver's 'C'
    kSendingHeader,  // block 0 with name and size
    kSendingData,
    kBlockRejected,  // the receiver answered NAK: the block is sent again
    kTimeout,        // no answer in time: the block is sent again
    kEndOfFile,      // EOT handshake
    kEndOfBatch,     // the empty block 0 that closes the batch
    kCancelRequested,
};

enum class YmodemResult {
    kSuccess = 0,
    kCancelledByReceiver,
    kCancelledLocally,
    kNoReceiver,     // no 'C' within the handshake wait
    kTooManyErrors,  // a block failed more often than the retry limit
    kFileError,
    kPortError,
    kTimedOut,  // the whole transfer took longer than its limit (a receiver that trickles)
};

// Log notifications, numbered as the transmit half of the usual protocol log codes.
enum class YmodemLogCode {
    kTransmitStarting = 4,
    kTransmitSucceeded = 5,
    kTransmitFailed = 6,
    kTransmitSkipped = 7,
};

struct YmodemStatus {
    bool first = false;  // the first notification of a transfer
    bool last = false;   // the last one
    YmodemStatusCode code = YmodemStatusCode::kOk;
    YmodemStatusCode last_error = YmodemStatusCode::kOk;  // the latest retry cause, else kOk
    std::uint64_t bytes_sent = 0;
    std::uint64_t file_length = 0;
};

class YmodemObserver {
public:
    virtual ~YmodemObserver() = default;
    virtual void YmodemStatusChanged(const YmodemStatus& /*status*/) {}
    virtual void YmodemLog(YmodemLogCode /*code*/) {}
    virtual void YmodemFinished(YmodemResult /*result*/, const std::string& /*text*/) {}
};

struct YmodemTimings {
    std::chrono::milliseconds handshake_wait{60000};  // for each 'C' of the receiver
    std::chrono::milliseconds block_wait{10000};      // for the answer to a block
    int block_retries = 10;
    // A receiver answers a block as soon as it has it. A first copy that has left the port and
    // meets silence this long was lost, typically to a receiver flushing its input (lrzsz does
    // so right after each answer), and is sent again at once instead of after the receiver's own
    // timeout of several seconds. Receivers acknowledge a repeat of their last block; answers to
    // the extra copy are dropped before the next block.
    std::chrono::milliseconds resend_after{250};
    // The empty block that closes the batch is answered at once. Silence this long after it
    // counts as the end: the file was acknowledged before it, and a receiver may exit right
    // after it, which on a pty discards its answer.
    std::chrono::milliseconds batch_end_wait{500};
    int batch_end_attempts = 3;  // for a closing block the receiver rejects or asks for again
    // Pause between an answer and the next block. A receiver that flushes its input right after
    // answering loses a block sent before that flush, which a line without latency (a pty, a
    // fast USB adaptor) allows. Next to a 1K block on a serial line (90 ms at 115200 baud) the
    // pause is negligible.
    std::chrono::microseconds answer_settle{50};
    std::chrono::milliseconds status_interval{550};  // between progress notifications
    // The whole transfer ends (CAN CAN) when it takes longer than this; zero for no limit. Each
    // answer in time is not enough: a receiver may answer just inside every block wait.
    std::chrono::milliseconds overall_limit{0};
};

const char* YmodemResultText(YmodemResult result);

class YmodemSender {
public:
    explicit YmodemSender(BytePort& port, YmodemObserver* observer = nullptr,
                          YmodemTimings timings = {});

    // Sends the file under its own name (without folders).
    YmodemResult SendFile(const std::string& path);
    YmodemResult SendData(const std::string& name, const std::vector<std::uint8_t>& data);

    // Ends the running transfer with CAN CAN; callable from the pump or the observer.
    void Cancel() { cancel_requested_ = true; }

private:
    enum class Answer { kAck, kNak, kC, kCancel, kTimeout, kLocalCancel };

    void BuildPacket(std::uint8_t number, const std::uint8_t* payload, std::size_t length,
                     std::size_t block_size, std::uint8_t pad);

    YmodemResult Run(const std::string& name, const std::vector<std::uint8_t>& data);
    YmodemResult WaitForC();
    YmodemResult SendBlock(std::uint8_t number, const std::uint8_t* payload, std::size_t length,
                           std::size_t block_size, std::uint8_t pad);
    YmodemResult SendEndOfBatch();
    YmodemResult SendEndOfFile();
    Answer WaitAnswer(std::chrono::milliseconds wait);
    YmodemResult DropLateAnswers();
    void SendCancel();
    void Settle() const;
    void Notify(YmodemStatusCode code, bool first = false, bool last = false, bool force = false);
    YmodemResult Finish(YmodemResult result);

    BytePort& port_;
    YmodemObserver* observer_;
    YmodemTimings timings_;
    bool cancel_requested_ = false;
    bool limit_passed_ = false;
    std::chrono::steady_clock::time_point overall_deadline_{};
    bool pending_c_ = false;  // a 'C' met while late answers were dropped
    std::uint64_t bytes_sent_ = 0;
    std::uint64_t file_length_ = 0;
    YmodemStatusCode last_error_ = YmodemStatusCode::kOk;
    std::chrono::steady_clock::time_point last_notify_{};
    std::vector<std::uint8_t> packet_;
};

// CRC-16/XMODEM (polynomial 0x1021, initial 0) over the data of a block.
std::uint16_t YmodemCrc16(const std::uint8_t* data, std::size_t size);
