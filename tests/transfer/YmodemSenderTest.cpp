// YmodemSender against a scripted receiver (protocol edge cases) and against lrzsz's rb on a
// pty (the real thing).
#include <gtest/gtest.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <deque>
#include <functional>
#include <iostream>
#include <map>

#include "PeerProcess.h"
#include "source/transfer/FdBytePort.h"
#include "source/transfer/YmodemSender.h"

namespace {

// Protocol control bytes: SOH starts a 128-byte block, STX a 1024-byte block, EOT ends a file, ACK
// and NAK accept or reject, and CAN cancels.
constexpr std::uint8_t kSoh = 0x01, kStx = 0x02, kEot = 0x04, kAck = 0x06, kNak = 0x15, kCan = 0x18;

// Keeps every callback in arrival order, so tests can check the first and last status, the log
// sequence and that exactly one result was reported.
class RecordingObserver : public YmodemObserver {
public:
    void YmodemStatusChanged(const YmodemStatus& status) override {
        statuses.push_back(status);
        if (on_status) {
            on_status(status);
        }
    }
    void YmodemLog(YmodemLogCode code) override { logs.push_back(code); }
    void YmodemFinished(YmodemResult result, const std::string& text) override {
        finished.push_back(result);
        finish_text = text;
    }
    // Lets a test confirm that a fault was noticed even when the transfer still ended in success.
    bool Saw(YmodemStatusCode code) const {
        for (const auto& status : statuses) {
            if (status.last_error == code) {
                return true;
            }
        }
        return false;
    }

    std::vector<YmodemStatus> statuses;
    std::vector<YmodemLogCode> logs;
    std::vector<YmodemResult> finished;
    std::string finish_text;
    // Runs inside the sender's status callback, so a test can act mid-transfer, for example by
    // calling Cancel.
    std::function<void(const YmodemStatus&)> on_status;
};

// A well-behaved receiver that can be told to misbehave at a given block.
class ScriptedReceiver : public BytePort {
public:
    // kLateTwice: the first copy is answered only after the second, then both are answered.
    enum class Fault { kNone, kNakOnce, kSilentOnce, kLateTwice, kAlwaysNak, kCancel };

    // The queued 'C' is the receiver's opening request for CRC blocks, so the handshake succeeds
    // unless a test calls Silence first.
    ScriptedReceiver() { replies_.push_back('C'); }

    void Write(const std::uint8_t* data, std::size_t size) override {
        if (fail_writes) {
            throw BytePortError("unplugged");
        }
        written.insert(written.end(), data, data + size);
        ++writes;
        // The first lone EOT is NAKed and the second gets ACK plus 'C'. The 'C' asks for the next
        // header, which the sender answers with the closing block.
        if (size == 1 && data[0] == kEot) {
            ++eots;
            Reply(eots == 1 ? std::vector<std::uint8_t>{kNak}
                            : std::vector<std::uint8_t>{kAck, 'C'});
            return;
        }
        // Writes too short to be a block, or not starting with SOH or STX (such as CAN), are
        // recorded but get no reply.
        if (size < 3 || (data[0] != kSoh && data[0] != kStx)) {
            return;
        }
        const std::size_t block_size = data[0] == kStx ? 1024 : 128;
        // A block is 3 header bytes, the payload and 2 CRC bytes, so 133 or 1029 in all. The block
        // number plus its complement must equal 0xFF, and the CRC is sent high byte first.
        ASSERT_EQ(size, 3 + block_size + 2);
        ASSERT_EQ(data[1], static_cast<std::uint8_t>(0xFF - data[2]));
        const std::uint16_t crc = YmodemCrc16(data + 3, block_size);
        ASSERT_EQ(data[3 + block_size], crc >> 8);
        ASSERT_EQ(data[4 + block_size], crc & 0xFF);
        // attempts is keyed by the transmission index. The fault paths below decrement
        // transmissions, so the next copy of a rejected or ignored block lands on the same key and
        // counts as attempt 2.
        const int attempt = ++attempts[transmissions];
        ++transmissions;
        // For 5000 bytes: index 0 is the header, 1 to 5 are the data blocks (5 × 1024 ≥ 5000) and
        // 6 is the closing block.
        const int index = transmissions - 1;  // 0: header, 1..: data, last: end of batch
        if (index == fault_block) {
            if ((fault == Fault::kNakOnce && attempt == 1) || fault == Fault::kAlwaysNak) {
                --transmissions;
                Reply({kNak});
                return;
            }
            if ((fault == Fault::kSilentOnce || fault == Fault::kLateTwice) && attempt == 1) {
                --transmissions;
                return;
            }
            // The block is not recorded, and the three CANs end the transfer from the receiver's
            // side.
            if (fault == Fault::kCancel) {
                Reply({kCan, kCan, kCan});
                return;
            }
        }
        block_sizes.push_back(block_size);
        std::vector<std::uint8_t> payload(data + 3, data + 3 + block_size);
        // Both the header and the closing block carry block number 0. header_seen and eots tell
        // them apart: a zero block after an EOT is the batch end.
        if (data[1] == 0 && !header_seen) {
            header_seen = true;
            header = payload;
            Reply({kAck, 'C'});
        } else if (data[1] == 0 && eots > 0) {
            // The batch counts as closed only when the closing payload is 128 zero bytes, meaning
            // no further file.
            batch_closed = payload == std::vector<std::uint8_t>(128, 0);
            Reply({kAck});
        } else {
            received.insert(received.end(), payload.begin(), payload.end());
            Reply({kAck});
        }
        // The sender now finds two ACKs queued for one block; taking the extra one as the answer
        // to the next block would desynchronise it.
        if (fault == Fault::kLateTwice && index == fault_block) {
            Reply({kAck});  // the repeat is acknowledged as well
        }
    }

    std::optional<std::uint8_t> ReadByte(std::chrono::milliseconds timeout) override {
        // try_emplace records only the first timeout requested after each write count, so a test
        // can read how long the sender was willing to wait for the first answer to a given write.
        first_wait_after_write.try_emplace(writes, timeout);
        if (replies_.empty()) {
            return std::nullopt;  // a timeout, without the wait
        }
        const auto byte = replies_.front();
        replies_.pop_front();
        return byte;
    }

    // Clears every queued reply, including answers the sender has not read yet.
    void DiscardInput() override { replies_.clear(); }

    void Reply(const std::vector<std::uint8_t>& bytes) {
        replies_.insert(replies_.end(), bytes.begin(), bytes.end());
    }
    void Silence() { replies_.clear(); }

    // Reads the payload up to its first NUL. HeaderSize then reads the next NUL-terminated field,
    // the decimal length. Both rely on the zero padding of the header block.
    std::string HeaderName() const { return reinterpret_cast<const char*>(header.data()); }
    std::string HeaderSize() const {
        return reinterpret_cast<const char*>(header.data()) + HeaderName().size() + 1;
    }

    Fault fault = Fault::kNone;
    int fault_block = -1;
    bool fail_writes = false;
    std::vector<std::uint8_t> written;
    std::vector<std::uint8_t> header;
    std::vector<std::uint8_t> received;
    std::vector<std::size_t> block_sizes;
    std::map<int, int> attempts;
    // Key n means the read that followed the n-th call to Write, counting single-byte writes such
    // as EOT.
    std::map<int, std::chrono::milliseconds> first_wait_after_write;  // by count of writes
    int writes = 0;
    int transmissions = 0;
    int eots = 0;
    bool header_seen = false;
    bool batch_closed = false;

private:
    std::deque<std::uint8_t> replies_;
};

// Waits are long enough that scripted replies are never missed, resend_after is the short first
// wait before a repeat, and a zero status_interval means every status is reported.
YmodemTimings FastTimings() {
    YmodemTimings timings;
    timings.handshake_wait = std::chrono::milliseconds(5000);
    timings.block_wait = std::chrono::milliseconds(5000);
    timings.block_retries = 10;
    timings.status_interval = std::chrono::milliseconds(0);
    timings.batch_end_wait = std::chrono::milliseconds(300);
    timings.resend_after = std::chrono::milliseconds(50);
    return timings;
}

class YmodemSizes : public ::testing::TestWithParam<std::size_t> {};

TEST_P(YmodemSizes, ReceiverGetsTheExactFile) {
    const auto data = PatternBytes(GetParam());
    ScriptedReceiver receiver;
    RecordingObserver observer;
    YmodemSender sender(receiver, &observer, FastTimings());
    ASSERT_EQ(sender.SendData("zora-firmware.bin", data), YmodemResult::kSuccess);
    EXPECT_EQ(receiver.HeaderName(), "zora-firmware.bin");
    EXPECT_EQ(receiver.HeaderSize(), std::to_string(data.size()));
    // received can be longer than data, because the last data block is padded with 0x1A up to 1024
    // bytes.
    ASSERT_GE(receiver.received.size(), data.size());
    EXPECT_TRUE(std::equal(data.begin(), data.end(), receiver.received.begin()));
    for (std::size_t i = data.size(); i < receiver.received.size(); ++i) {
        EXPECT_EQ(receiver.received[i], 0x1A);  // padding
    }
    // Data goes in 1024-byte blocks only; the header and the batch end are 128 bytes.
    for (std::size_t i = 1; i + 1 < receiver.block_sizes.size(); ++i) {
        EXPECT_EQ(receiver.block_sizes[i], 1024u);
    }
    EXPECT_EQ(receiver.block_sizes.front(), 128u);
    EXPECT_EQ(receiver.block_sizes.back(), 128u);
    // Two EOTs, because the scripted receiver NAKs the first.
    EXPECT_EQ(receiver.eots, 2);
    EXPECT_TRUE(receiver.batch_closed);
    ASSERT_FALSE(observer.statuses.empty());
    EXPECT_TRUE(observer.statuses.front().first);
    EXPECT_TRUE(observer.statuses.back().last);
    EXPECT_EQ(observer.statuses.back().bytes_sent, data.size());
    EXPECT_EQ(observer.statuses.back().file_length, data.size());
    EXPECT_EQ(observer.finished, std::vector<YmodemResult>{YmodemResult::kSuccess});
    EXPECT_EQ(observer.logs, (std::vector<YmodemLogCode>{YmodemLogCode::kTransmitStarting,
                                                         YmodemLogCode::kTransmitSucceeded}));
}

// Sizes around block boundaries: 0 gives no data block, 129 and 1025 spill into a new block, 3 ×
// 1024 + 128 has a 128-byte tail that still goes as a 1024-byte block, and 300 KB + 1 is a long
// run.
INSTANTIATE_TEST_SUITE_P(FileSizes, YmodemSizes,
                         ::testing::Values(0, 1, 128, 129, 1024, 1025, 3 * 1024 + 128,
                                           300 * 1024 + 1));

// block is the transmission index (0 is the header). A seen value of kOk skips the status check,
// and copies of 0 skips the attempt count check.
struct FaultCase {
    const char* name;
    ScriptedReceiver::Fault fault;
    int block;
    YmodemResult result;
    YmodemStatusCode seen;
    int copies = 0;  // of the faulty block, when it matters
};

// Makes gtest print each parameter by its name instead of dumping its bytes.
void PrintTo(const FaultCase& c, std::ostream* out) {
    *out << c.name;
}

class YmodemFaults : public ::testing::TestWithParam<FaultCase> {};

TEST_P(YmodemFaults, EndAsTheProtocolRequires) {
    const FaultCase& c = GetParam();
    const auto data = PatternBytes(5000);
    ScriptedReceiver receiver;
    receiver.fault = c.fault;
    receiver.fault_block = c.block;
    RecordingObserver observer;
    YmodemSender sender(receiver, &observer, FastTimings());
    EXPECT_EQ(sender.SendData("f.bin", data), c.result);
    EXPECT_EQ(observer.finished, std::vector<YmodemResult>{c.result});
    if (c.seen != YmodemStatusCode::kOk) {
        EXPECT_TRUE(observer.Saw(c.seen));
    }
    if (c.result == YmodemResult::kSuccess) {
        ASSERT_GE(receiver.received.size(), data.size());
        EXPECT_TRUE(std::equal(data.begin(), data.end(), receiver.received.begin()));
        // A stray answer taken for a later one would have cut the EOT handshake short.
        EXPECT_EQ(receiver.eots, 2);
    }
    // Checks how many copies of the faulty block the receiver saw: 2 for one repeat, and 11 (1 +
    // 10 retries) for the endless NAK case.
    if (c.copies > 0) {
        EXPECT_EQ(receiver.attempts[c.block], c.copies);
    }
}

// Each case is named by its name field. kAlwaysNak on block 1 expects block_retries + 1 copies,
// which is the first send plus every retry.
INSTANTIATE_TEST_SUITE_P(
    Receiver, YmodemFaults,
    ::testing::Values(
        FaultCase{"NakIsAnsweredByRetransmission", ScriptedReceiver::Fault::kNakOnce, 2,
                  YmodemResult::kSuccess, YmodemStatusCode::kBlockRejected},
        FaultCase{"HeaderNakIsRetransmitted", ScriptedReceiver::Fault::kNakOnce, 0,
                  YmodemResult::kSuccess, YmodemStatusCode::kBlockRejected},
        FaultCase{"SilenceIsAnsweredByRetransmission", ScriptedReceiver::Fault::kSilentOnce, 3,
                  YmodemResult::kSuccess, YmodemStatusCode::kTimeout},
        FaultCase{"LateAnswersToARepeatAreDropped", ScriptedReceiver::Fault::kLateTwice, 2,
                  YmodemResult::kSuccess, YmodemStatusCode::kTimeout, 2},
        FaultCase{"LateHeaderAnswersKeepTheRequestForData", ScriptedReceiver::Fault::kLateTwice, 0,
                  YmodemResult::kSuccess, YmodemStatusCode::kTimeout, 2},
        // 5000 bytes: header 0, data 1 to 5, the closing block 6.
        FaultCase{"ClosingBlockRejectedIsSentAgain", ScriptedReceiver::Fault::kNakOnce, 6,
                  YmodemResult::kSuccess, YmodemStatusCode::kBlockRejected, 2},
        FaultCase{"SilenceAfterTheClosingBlockIsTheEnd", ScriptedReceiver::Fault::kSilentOnce, 6,
                  YmodemResult::kSuccess, YmodemStatusCode::kOk, 1},
        FaultCase{"EndlessNaksGiveUpAfterTheRetries", ScriptedReceiver::Fault::kAlwaysNak, 1,
                  YmodemResult::kTooManyErrors, YmodemStatusCode::kBlockRejected,
                  FastTimings().block_retries + 1},
        FaultCase{"CanCanCancels", ScriptedReceiver::Fault::kCancel, 2,
                  YmodemResult::kCancelledByReceiver, YmodemStatusCode::kOk}),
    [](const auto& info) { return std::string(info.param.name); });

// The first copy of a block meets only the short wait, so a copy the receiver flushed away costs
// little; the repeat gets the full wait.
TEST(YmodemSender, LostFirstCopyIsRepeatedAfterTheShortWait) {
    ScriptedReceiver receiver;
    receiver.fault = ScriptedReceiver::Fault::kSilentOnce;
    receiver.fault_block = 3;
    YmodemSender sender(receiver, nullptr, FastTimings());
    ASSERT_EQ(sender.SendData("f.bin", PatternBytes(5000)), YmodemResult::kSuccess);
    // Writes 1 to 4 are the header and data blocks 1 to 3; the fifth repeats block 3.
    EXPECT_LE(receiver.first_wait_after_write.at(4), FastTimings().resend_after);
    // The fifth write is the repeat of block 3, and it is allowed more than resend_after (the full
    // block wait).
    EXPECT_GT(receiver.first_wait_after_write.at(5), FastTimings().resend_after);
    EXPECT_EQ(receiver.attempts[3], 2);
}

TEST(YmodemSender, NoReceiverEndsAfterTheHandshakeWait) {
    ScriptedReceiver receiver;
    // Silence removes the queued 'C', so no handshake request ever arrives.
    receiver.Silence();
    RecordingObserver observer;
    YmodemSender sender(receiver, &observer, FastTimings());
    EXPECT_EQ(sender.SendData("f", PatternBytes(10)), YmodemResult::kNoReceiver);
    EXPECT_EQ(observer.logs.back(), YmodemLogCode::kTransmitFailed);
}

TEST(YmodemSender, LocalCancelSendsCanCan) {
    ScriptedReceiver receiver;
    RecordingObserver observer;
    YmodemSender sender(receiver, &observer, FastTimings());
    // Cancel is called from inside the status callback once 2048 bytes are reported, that is,
    // after two data blocks.
    observer.on_status = [&](const YmodemStatus& status) {
        if (status.bytes_sent >= 2048) {
            sender.Cancel();
        }
    };
    EXPECT_EQ(sender.SendData("f", PatternBytes(10000)), YmodemResult::kCancelledLocally);
    ASSERT_GE(receiver.written.size(), 2u);
    EXPECT_EQ(receiver.written[receiver.written.size() - 1], kCan);
    EXPECT_EQ(receiver.written[receiver.written.size() - 2], kCan);
    EXPECT_TRUE(observer.statuses.back().last);
}

// A receiver that answers every block just inside the block wait would hold the line for good;
// the overall limit ends the transfer with CAN CAN and its own result.
TEST(YmodemSender, OverallLimitEndsATrickleWithCanCan) {
    // Answers 'C' first and then ACK to everything, each after up to 5 ms. 1 MiB is 1024 data
    // blocks, at least about 5 s, far beyond the 30 ms limit.
    class SlowReceiver final : public BytePort {
    public:
        void Write(const std::uint8_t* data, std::size_t size) override {
            written.insert(written.end(), data, data + size);
        }
        std::optional<std::uint8_t> ReadByte(std::chrono::milliseconds timeout) override {
            // Each answer comes late, but well inside the block wait.
            std::this_thread::sleep_for(std::min(timeout, std::chrono::milliseconds(5)));
            return first_ ? (first_ = false, std::uint8_t{'C'}) : kAck;
        }
        void DiscardInput() override {}
        std::vector<std::uint8_t> written;

    private:
        bool first_ = true;
    } receiver;
    YmodemTimings timings = FastTimings();
    timings.overall_limit = std::chrono::milliseconds(30);
    RecordingObserver observer;
    YmodemSender sender(receiver, &observer, timings);
    EXPECT_EQ(sender.SendData("f", PatternBytes(1024 * 1024)), YmodemResult::kTimedOut);
    ASSERT_GE(receiver.written.size(), 2u);
    EXPECT_EQ(receiver.written[receiver.written.size() - 1], kCan);
    EXPECT_EQ(receiver.written[receiver.written.size() - 2], kCan);
    EXPECT_EQ(observer.logs.back(), YmodemLogCode::kTransmitFailed);
    EXPECT_STREQ(YmodemResultText(YmodemResult::kTimedOut),
                 "The transfer took longer than its time limit");
}

// The first Write throws BytePortError, and the sender turns it into a result instead of letting
// it escape. A missing source file gives kFileError.
TEST(YmodemSender, PortAndFileErrorsAreResults) {
    ScriptedReceiver receiver;
    receiver.fail_writes = true;
    YmodemSender sender(receiver, nullptr, FastTimings());
    EXPECT_EQ(sender.SendData("f", PatternBytes(10)), YmodemResult::kPortError);
    EXPECT_EQ(sender.SendFile("/nonexistent/firmware.bin"), YmodemResult::kFileError);
}

// "123456789" is the standard check input, and 0x31C3 is the well-known CRC-16/XMODEM check value.
TEST(YmodemCrc, MatchesTheXmodemCheckValue) {
    const std::string check = "123456789";
    EXPECT_EQ(YmodemCrc16(reinterpret_cast<const std::uint8_t*>(check.data()), check.size()),
              0x31C3);
}

// --- against lrzsz ---------------------------------------------------------------------

// Corrupts one byte of the n-th write, once: a noisy line.
class NoisyPort : public BytePort {
public:
    NoisyPort(BytePort& inner, int corrupt_write) : inner_(inner), corrupt_write_(corrupt_write) {}
    void Write(const std::uint8_t* data, std::size_t size) override {
        // writes_ counts every write, single bytes included. size > 100 limits the corruption to
        // blocks, and if the chosen write is short, nothing is corrupted at all.
        if (++writes_ == corrupt_write_ && size > 100) {
            std::vector<std::uint8_t> copy(data, data + size);
            // XOR with 0x55 flips bits in the middle byte, so the block's CRC no longer matches.
            copy[size / 2] ^= 0x55;
            inner_.Write(copy.data(), copy.size());
            return;
        }
        inner_.Write(data, size);
    }
    std::optional<std::uint8_t> ReadByte(std::chrono::milliseconds timeout) override {
        return inner_.ReadByte(timeout);
    }
    void DiscardInput() override { inner_.DiscardInput(); }

private:
    BytePort& inner_;
    int corrupt_write_;
    int writes_ = 0;
};

// The console's own timings, with shorter block waits so that a failure shows soon. rb flushes
// its input right after each answer, so on a pty these runs also meet lost blocks now and then.
YmodemTimings RbTimings() {
    // Only the block wait and the status interval differ from the defaults.
    YmodemTimings timings;
    timings.block_wait = std::chrono::milliseconds(3000);
    timings.status_interval = std::chrono::milliseconds(0);
    return timings;
}

// rb on the slave side of a pty, the sender on the master side.
class YmodemToRb : public ::testing::Test {
protected:
    void SetUp() override {
        // openpty gives a connected master and slave. cfmakeraw on the slave stops the line
        // discipline from echoing or translating bytes, which would corrupt binary blocks.
        ASSERT_EQ(::openpty(&master_, &slave_, nullptr, nullptr, nullptr), 0);
        termios mode{};
        ::tcgetattr(slave_, &mode);
        ::cfmakeraw(&mode);
        ::tcsetattr(slave_, TCSANOW, &mode);
        PeerProcess::Options options;
        // -vv makes rb log verbosely to stderr_path; TearDown prints that log when the test
        // failed.
        options.argv = {"rb", "-vv"};
        options.working_dir = inbox_.Path();
        options.stdin_stdout_fd = slave_;
        options.stderr_path = scratch_ / "rb.log";
        rb_ = std::make_unique<PeerProcess>(options);
        port_ = std::make_unique<FdBytePort>(master_, pump_);
    }
    void TearDown() override {
        // Resetting rb_ first ends rb before its log is read and before the descriptors it used
        // are closed.
        rb_.reset();
        if (HasFailure()) {
            const auto log = ReadFile(scratch_ / "rb.log");
            std::cerr << "rb said: " << std::string(log.begin(), log.end()) << "\n";
        }
        port_.reset();
        ::close(master_);
        ::close(slave_);  // held open until now so that rb's exit is no hang-up for the sender
    }

    std::filesystem::path Received(const std::string& name) const { return inbox_ / name; }

    TempDir inbox_;
    TempDir scratch_;
    int master_ = -1;
    int slave_ = -1;
    NoEventPump pump_;
    std::unique_ptr<PeerProcess> rb_;
    std::unique_ptr<FdBytePort> port_;
};

class YmodemToRbSizes : public YmodemToRb, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(YmodemToRbSizes, FileArrivesByteIdentical) {
    const auto data = PatternBytes(GetParam());
    WriteFile(scratch_ / "firmware.bin", data);
    RecordingObserver observer;
    YmodemSender sender(*port_, &observer, RbTimings());
    ASSERT_EQ(sender.SendFile((scratch_ / "firmware.bin").string()), YmodemResult::kSuccess);
    EXPECT_EQ(rb_->Wait(), 0);
    EXPECT_EQ(ReadFile(Received("firmware.bin")), data);
    EXPECT_EQ(observer.statuses.back().bytes_sent, data.size());
}

// 300 KB; sizes that are no multiple of 1024, with a 1K tail and with a short tail.
INSTANTIATE_TEST_SUITE_P(Sizes, YmodemToRbSizes,
                         ::testing::Values(300 * 1024, 70001, 10 * 1024 + 100));

TEST_F(YmodemToRb, CorruptedBlockIsRetransmitted) {
    const auto data = PatternBytes(20 * 1024 + 5);
    WriteFile(scratch_ / "noisy.bin", data);
    // Counting writes: 1 is the header, 2 and 3 are data blocks 1 and 2, and 4 is data block 3,
    // which gets corrupted.
    NoisyPort noisy(*port_, 4);  // header, data 1, data 2, then data 3 corrupted
    RecordingObserver observer;
    YmodemSender sender(noisy, &observer, RbTimings());
    ASSERT_EQ(sender.SendFile((scratch_ / "noisy.bin").string()), YmodemResult::kSuccess);
    EXPECT_EQ(rb_->Wait(), 0);
    EXPECT_EQ(ReadFile(Received("noisy.bin")), data);
    // rb may answer the bad block with a NAK, or the answer may be lost, so either rejection or
    // timeout counts.
    EXPECT_TRUE(observer.Saw(YmodemStatusCode::kBlockRejected) ||
                observer.Saw(YmodemStatusCode::kTimeout));
}

// rb will not overwrite a file it already has: it cancels the transfer with CAN CAN.
TEST_F(YmodemToRb, ReceiverCancelling) {
    const auto data = PatternBytes(50 * 1024);
    WriteFile(scratch_ / "settings.bin", data);
    // Because the inbox already holds a file of that name, rb refuses the transfer.
    WriteFile(Received("settings.bin"), {'o', 'l', 'd'});
    RecordingObserver observer;
    YmodemSender sender(*port_, &observer, RbTimings());
    EXPECT_EQ(sender.SendFile((scratch_ / "settings.bin").string()),
              YmodemResult::kCancelledByReceiver);
    // A receiver cancel is logged as skipped, and the old file is left as it was.
    EXPECT_EQ(observer.logs.back(), YmodemLogCode::kTransmitSkipped);
    EXPECT_EQ(ReadFile(Received("settings.bin")), (std::vector<std::uint8_t>{'o', 'l', 'd'}));
}

}  // namespace
