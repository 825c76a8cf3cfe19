// YMODEM-1K sender; see YmodemSender.h.
#include "source/transfer/YmodemSender.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

namespace {
// Frame bytes of the protocol; a 1K block starts with kStx and a 128-byte block with kSoh (see
// BuildPacket).
constexpr std::uint8_t kSoh = 0x01;
constexpr std::uint8_t kStx = 0x02;
constexpr std::uint8_t kEot = 0x04;
constexpr std::uint8_t kAck = 0x06;
constexpr std::uint8_t kNak = 0x15;
constexpr std::uint8_t kCan = 0x18;
constexpr std::uint8_t kCrcRequest = 'C';
// Pad byte for the last data block's unused space, while block 0 is padded with zeros instead.
constexpr std::uint8_t kCpmEof = 0x1A;
constexpr std::size_t kShortBlock = 128;
constexpr std::size_t kLongBlock = 1024;
}  // namespace

namespace {
// Builds the CRC lookup table at compile time: entry n is the CRC register after shifting the byte
// n through eight steps of the polynomial, so YmodemCrc16 needs one lookup per data byte instead
// of eight shifts.
constexpr std::array<std::uint16_t, 256> MakeCrc16Table() {
    std::array<std::uint16_t, 256> table{};
    for (int value = 0; value < 256; ++value) {
        auto crc = static_cast<std::uint16_t>(value << 8);
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc & 0x8000) ? static_cast<std::uint16_t>((crc << 1) ^ 0x1021)
                                 : static_cast<std::uint16_t>(crc << 1);
        }
        table[static_cast<std::size_t>(value)] = crc;
    }
    return table;
}
constexpr auto kCrc16Table = MakeCrc16Table();
}  // namespace

// Starts from 0 and, for each byte, indexes the table with the register's high byte XORed with the
// data byte, then shifts the low byte up; an empty range returns 0.
std::uint16_t YmodemCrc16(const std::uint8_t* data, std::size_t size) {
    std::uint16_t crc = 0;
    for (std::size_t i = 0; i < size; ++i) {
        crc = static_cast<std::uint16_t>((crc << 8) ^ kCrc16Table[((crc >> 8) ^ data[i]) & 0xFF]);
    }
    return crc;
}

const char* YmodemResultText(YmodemResult result) {
    switch (result) {
        case YmodemResult::kSuccess:
            return "Transfer complete";
        case YmodemResult::kCancelledByReceiver:
            return "Cancelled by the receiver";
        case YmodemResult::kCancelledLocally:
            return "Cancelled";
        case YmodemResult::kNoReceiver:
            return "No answer from the receiver";
        case YmodemResult::kTooManyErrors:
            return "Too many errors";
        case YmodemResult::kFileError:
            return "Cannot read the file";
        case YmodemResult::kPortError:
            return "Port error";
        case YmodemResult::kTimedOut:
            return "The transfer took longer than its time limit";
    }
    return "Unknown result";
}

// Reserves room for the largest packet (3 header bytes, 1024 data bytes, 2 CRC bytes: 1029) so
// BuildPacket does not reallocate during a transfer.
YmodemSender::YmodemSender(BytePort& port, YmodemObserver* observer, YmodemTimings timings)
    : port_(port), observer_(observer), timings_(timings) {
    packet_.reserve(3 + kLongBlock + 2);
}

// Reads the whole file into memory before any handshake, so a read failure ends with kFileError
// without touching the port; an empty file is sent as a header with length 0 and no data blocks.
YmodemResult YmodemSender::SendFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::vector<std::uint8_t> data;
    if (file.is_open()) {
        data.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    if (!file.is_open() || file.bad()) {
        cancel_requested_ = false;
        if (observer_ != nullptr) {
            observer_->YmodemLog(YmodemLogCode::kTransmitFailed);
        }
        return Finish(YmodemResult::kFileError);
    }
    // Only the last path component goes into block 0, never the folders.
    return SendData(std::filesystem::path(path).filename().string(), data);
}

// Resets all per-transfer state first, because one sender may run several transfers and a Cancel()
// left over from the last one would otherwise end this one at once.
YmodemResult YmodemSender::SendData(const std::string& name,
                                    const std::vector<std::uint8_t>& data) {
    cancel_requested_ = false;
    limit_passed_ = false;
    // A zero limit uses the largest time point, so WaitAnswer's min() always picks the per-wait
    // deadline.
    overall_deadline_ = timings_.overall_limit.count() > 0
                            ? std::chrono::steady_clock::now() + timings_.overall_limit
                            : std::chrono::steady_clock::time_point::max();
    pending_c_ = false;
    bytes_sent_ = 0;
    file_length_ = data.size();
    last_error_ = YmodemStatusCode::kOk;
    if (observer_ != nullptr) {
        observer_->YmodemLog(YmodemLogCode::kTransmitStarting);
    }
    YmodemResult result;
    // A port failure anywhere inside Run unwinds to here and becomes kPortError; no CAN is then
    // attempted.
    try {
        result = Run(name, data);
    } catch (const BytePortError&) {
        result = YmodemResult::kPortError;
    }
    // WaitAnswer reports the overall limit as a local cancel and marks limit_passed_; here that
    // case is told apart so the caller sees kTimedOut.
    if (result == YmodemResult::kCancelledLocally && limit_passed_) {
        result = YmodemResult::kTimedOut;
    }
    // Only cancels started on this side send CAN; port errors while sending it are swallowed
    // because the result is already decided.
    if (result == YmodemResult::kCancelledLocally || result == YmodemResult::kTimedOut) {
        try {
            SendCancel();
        } catch (const BytePortError&) {
        }
    }
    // A cancel by the receiver is logged as skipped, not failed; every other non-success is a
    // failure.
    if (observer_ != nullptr) {
        observer_->YmodemLog(result == YmodemResult::kSuccess ? YmodemLogCode::kTransmitSucceeded
                             : result == YmodemResult::kCancelledByReceiver
                                 ? YmodemLogCode::kTransmitSkipped
                                 : YmodemLogCode::kTransmitFailed);
    }
    return Finish(result);
}

// Sends the forced last status (kOk on success, else the latest retry cause) and then reports the
// result with its text; every path out of SendFile and SendData ends here.
YmodemResult YmodemSender::Finish(YmodemResult result) {
    Notify(result == YmodemResult::kSuccess ? YmodemStatusCode::kOk : last_error_, false, true,
           true);
    if (observer_ != nullptr) {
        observer_->YmodemFinished(result, YmodemResultText(result));
    }
    return result;
}

// Order of the batch: 'C', block 0, 'C', data blocks 1..n, EOT, 'C', empty block 0.
YmodemResult YmodemSender::Run(const std::string& name, const std::vector<std::uint8_t>& data) {
    Notify(YmodemStatusCode::kHandshake, true, false, true);
    if (auto result = WaitForC(); result != YmodemResult::kSuccess) {
        return result;
    }
    // Block 0: name, NUL, decimal length; the receiver drops the padding of the last block.
    std::vector<std::uint8_t> header(name.begin(), name.end());
    header.push_back(0);
    const std::string length = std::to_string(data.size());
    header.insert(header.end(), length.begin(), length.end());
    // Example: "fw.bin", NUL and "5000" make 11 bytes, sent in a 128-byte block padded with zeros;
    // a header of 128 to 1023 bytes takes a 1K block.
    const std::size_t header_block = header.size() < kShortBlock ? kShortBlock : kLongBlock;
    if (header.size() >= kLongBlock) {
        return YmodemResult::kFileError;  // the name cannot be that long
    }
    Notify(YmodemStatusCode::kSendingHeader, false, false, true);
    if (auto result = SendBlock(0, header.data(), header.size(), header_block, 0);
        result != YmodemResult::kSuccess) {
        return result;
    }
    if (auto result = WaitForC(); result != YmodemResult::kSuccess) {
        return result;
    }
    // The block number is 8 bits and wraps from 255 to 0 on files of more than 255 blocks; the
    // receiver sees the same sequence.
    std::uint8_t number = 1;
    for (std::size_t offset = 0; offset < data.size(); ++number) {
        const std::size_t remaining = data.size() - offset;
        // Always 1K blocks: some receivers (lrzsz) stall on a 128-byte block after 1K ones.
        const std::size_t length = std::min(remaining, kLongBlock);
        // Example: 5000 bytes go as blocks 1 to 4 of 1024 bytes and block 5 with 904 bytes plus
        // 120 pad bytes.
        if (auto result = SendBlock(number, data.data() + offset, length, kLongBlock, kCpmEof);
            result != YmodemResult::kSuccess) {
            return result;
        }
        offset += length;
        bytes_sent_ = offset;
        Notify(YmodemStatusCode::kSendingData);
    }
    pending_c_ = false;  // only the receiver's request after the end of the file counts
    if (auto result = SendEndOfFile(); result != YmodemResult::kSuccess) {
        return result;
    }
    // An empty block 0 tells the receiver that no further file follows.
    Notify(YmodemStatusCode::kEndOfBatch, false, false, true);
    if (auto result = WaitForC(); result != YmodemResult::kSuccess) {
        return result;
    }
    return SendEndOfBatch();
}

// A 'C' already seen in DropLateAnswers is used up instead of waiting for another one.
YmodemResult YmodemSender::WaitForC() {
    if (pending_c_) {
        pending_c_ = false;
        return YmodemResult::kSuccess;
    }
    // The handshake wait covers the whole wait for this 'C', and stray ACK or NAK bytes do not
    // restart it.
    const auto deadline = std::chrono::steady_clock::now() + timings_.handshake_wait;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left <= std::chrono::milliseconds(0)) {
            return YmodemResult::kNoReceiver;
        }
        switch (WaitAnswer(left)) {
            case Answer::kC:
                return YmodemResult::kSuccess;
            case Answer::kCancel:
                return YmodemResult::kCancelledByReceiver;
            case Answer::kLocalCancel:
                return YmodemResult::kCancelledLocally;
            case Answer::kTimeout:
                return YmodemResult::kNoReceiver;
            case Answer::kAck:
            case Answer::kNak:
                break;  // a late answer to the previous block
        }
    }
}

// Packet: start byte, number, its complement (255 - number), the data padded to block_size, then
// the CRC big-endian; the CRC covers only the data, not the three header bytes.
void YmodemSender::BuildPacket(std::uint8_t number, const std::uint8_t* payload, std::size_t length,
                               std::size_t block_size, std::uint8_t pad) {
    packet_.assign(
        {block_size == kLongBlock ? kStx : kSoh, number, static_cast<std::uint8_t>(0xFF - number)});
    if (length > 0) {
        packet_.insert(packet_.end(), payload, payload + length);
    }
    packet_.resize(3 + block_size, pad);
    // Computed after the resize, so the padding is part of the checksum.
    const std::uint16_t crc = YmodemCrc16(packet_.data() + 3, block_size);
    packet_.push_back(static_cast<std::uint8_t>(crc >> 8));
    packet_.push_back(static_cast<std::uint8_t>(crc & 0xFF));
}

// Sends the block up to block_retries + 1 times (11 by default); a NAK or a timeout sends it
// again, and a 'C' keeps listening without resending.
YmodemResult YmodemSender::SendBlock(std::uint8_t number, const std::uint8_t* payload,
                                     std::size_t length, std::size_t block_size, std::uint8_t pad) {
    BuildPacket(number, payload, length, block_size, pad);
    int copies = 0;
    for (int attempt = 0; attempt <= timings_.block_retries; ++attempt) {
        Settle();
        port_.Write(packet_.data(), packet_.size());
        ++copies;
        port_.WaitUntilSent();
        // The first copy waits only resend_after (250 ms by default) before it is sent again;
        // later copies wait the full block_wait.
        const auto wait = copies == 1 ? timings_.resend_after : timings_.block_wait;
        for (bool waiting = true; waiting;) {
            switch (WaitAnswer(wait)) {
                case Answer::kAck:
                    // An ACK after several copies may be followed by answers to the other copies,
                    // which must be used up before the next block.
                    return copies > 1 ? DropLateAnswers() : YmodemResult::kSuccess;
                case Answer::kCancel:
                    return YmodemResult::kCancelledByReceiver;
                case Answer::kLocalCancel:
                    return YmodemResult::kCancelledLocally;
                case Answer::kNak:
                    last_error_ = YmodemStatusCode::kBlockRejected;
                    waiting = false;
                    break;
                case Answer::kTimeout:
                    last_error_ = YmodemStatusCode::kTimeout;
                    // Drops whatever half-answer or noise arrived, so the resent block's answer is
                    // read cleanly.
                    port_.DiscardInput();
                    waiting = false;
                    break;
                case Answer::kC:
                    break;  // a receiver still asking to start; its ACK or NAK follows
            }
        }
        Notify(last_error_, false, false, true);
    }
    return YmodemResult::kTooManyErrors;
}

// After a block went out more than once, the receiver may still answer the other copies (a
// repeat is acknowledged, a damaged one rejected); taken for the answer to the next block, such
// an answer would skip that block.
YmodemResult YmodemSender::DropLateAnswers() {
    // Ends at the first resend_after of silence, or after block_wait at most, so a receiver that
    // keeps sending bytes cannot hold the sender here.
    const auto deadline = std::chrono::steady_clock::now() + timings_.block_wait;
    while (std::chrono::steady_clock::now() < deadline) {
        switch (WaitAnswer(timings_.resend_after)) {
            case Answer::kTimeout:
                return YmodemResult::kSuccess;
            case Answer::kCancel:
                return YmodemResult::kCancelledByReceiver;
            case Answer::kLocalCancel:
                return YmodemResult::kCancelledLocally;
            case Answer::kC:
                pending_c_ = true;  // the receiver asks for the next file after a header
                break;
            case Answer::kAck:
            case Answer::kNak:
                break;
        }
    }
    return YmodemResult::kSuccess;
}

YmodemResult YmodemSender::SendEndOfBatch() {
    // The closing block is 128 zero bytes with number 0, built once and written again on each
    // attempt.
    BuildPacket(0, nullptr, 0, kShortBlock, 0);
    // When every attempt is rejected or asked for again, the transfer still counts as a success,
    // because the file itself was already acknowledged.
    for (int attempt = 0; attempt < timings_.batch_end_attempts; ++attempt) {
        Settle();
        try {
            port_.Write(packet_.data(), packet_.size());
            port_.WaitUntilSent();
        } catch (const BytePortError&) {
            break;  // the receiver has gone with the whole file
        }
        switch (WaitAnswer(timings_.batch_end_wait)) {
            case Answer::kNak:
                last_error_ = YmodemStatusCode::kBlockRejected;
                Notify(last_error_, false, false, true);
                break;
            case Answer::kC:
                break;  // the receiver missed it and asks again
            case Answer::kLocalCancel:
                return YmodemResult::kCancelledLocally;
            case Answer::kTimeout:  // the receiver may have left with its answer
            case Answer::kCancel:   // nothing is lost by then
            case Answer::kAck:
                return YmodemResult::kSuccess;
        }
    }
    return YmodemResult::kSuccess;
}

// EOT is sent again until an ACK, within the same retry count as a block; the NAK that confirms
// the first EOT uses up one attempt.
YmodemResult YmodemSender::SendEndOfFile() {
    Notify(YmodemStatusCode::kEndOfFile, false, false, true);
    for (int attempt = 0; attempt <= timings_.block_retries; ++attempt) {
        Settle();
        const std::uint8_t eot = kEot;
        port_.Write(&eot, 1);
        port_.WaitUntilSent();
        switch (WaitAnswer(timings_.block_wait)) {
            case Answer::kAck:
                return YmodemResult::kSuccess;
            case Answer::kCancel:
                return YmodemResult::kCancelledByReceiver;
            case Answer::kLocalCancel:
                return YmodemResult::kCancelledLocally;
            case Answer::kNak:  // receivers answer the first EOT with NAK to confirm it
            case Answer::kC:
            case Answer::kTimeout:
                break;
        }
    }
    return YmodemResult::kTooManyErrors;
}

// Turns the receiver's bytes into one answer; a local cancel is checked before and after each
// read, because Cancel() may run from the pump inside ReadByte.
YmodemSender::Answer YmodemSender::WaitAnswer(std::chrono::milliseconds wait) {
    // Example: with 2 s left of the overall limit and a 10 s block wait, the deadline is the
    // overall one, and timing out then ends the transfer.
    const auto deadline = std::min(std::chrono::steady_clock::now() + wait, overall_deadline_);
    // A wait cut short by the transfer's overall limit ends the transfer, not just the block.
    const auto timed_out = [&] {
        if (deadline < overall_deadline_) {
            return Answer::kTimeout;
        }
        limit_passed_ = true;
        cancel_requested_ = true;
        return Answer::kLocalCancel;
    };
    bool previous_was_cancel = false;
    for (;;) {
        if (cancel_requested_) {
            return Answer::kLocalCancel;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left <= std::chrono::milliseconds(0)) {
            return timed_out();
        }
        const auto byte = port_.ReadByte(left);
        if (cancel_requested_) {
            return Answer::kLocalCancel;
        }
        if (!byte) {
            return timed_out();
        }
        // One CAN may be line noise; two in a row are a cancellation.
        if (*byte == kCan) {
            // Any other byte between two CANs resets this, so CAN, noise, CAN is not a
            // cancellation.
            if (previous_was_cancel) {
                return Answer::kCancel;
            }
            previous_was_cancel = true;
            continue;
        }
        previous_was_cancel = false;
        switch (*byte) {
            case kAck:
                return Answer::kAck;
            case kNak:
                return Answer::kNak;
            case kCrcRequest:
                return Answer::kC;
            default:
                break;  // noise
        }
    }
}

// Runs before every write of a block, EOT or closing block; a zero pause skips the sleep.
void YmodemSender::Settle() const {
    if (timings_.answer_settle.count() > 0) {
        std::this_thread::sleep_for(timings_.answer_settle);
    }
}

// Eight CANs, so a receiver that needs two in a row sees them even when some are lost.
void YmodemSender::SendCancel() {
    static constexpr std::uint8_t kCancelSequence[] = {kCan, kCan, kCan, kCan,
                                                       kCan, kCan, kCan, kCan};
    port_.Write(kCancelSequence, sizeof kCancelSequence);
}

// Unforced notifications are throttled to one per status_interval; forced ones always go out and
// also restart that interval.
void YmodemSender::Notify(YmodemStatusCode code, bool first, bool last, bool force) {
    if (observer_ == nullptr) {
        return;
    }
    const auto now = std::chrono::steady_clock::now();
    if (!force && now - last_notify_ < timings_.status_interval) {
        return;
    }
    last_notify_ = now;
    YmodemStatus status;
    status.first = first;
    status.last = last;
    status.code = code;
    status.last_error = last_error_;
    status.bytes_sent = bytes_sent_;
    status.file_length = file_length_;
    observer_->YmodemStatusChanged(status);
}
