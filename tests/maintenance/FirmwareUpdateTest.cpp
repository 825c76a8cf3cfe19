// The firmware update's steps with fakes: which image files are refused before anything is sent,
// where the file dialog starts, and what the YMODEM send writes to the progress window and the
// terminal log.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>

#include "source/maintenance/FirmwareUpdate.h"
#include "source/maintenance/LegacyImageHeader.h"
#include "tests/maintenance/FirmwareFakes.h"
#include "tests/support/LegacyImage.h"

namespace {

namespace fs = std::filesystem;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Connection settings for the tests: a loopback port of the dlWinsock kind, with a fixed COM port
// text and password.
class TestConnection final : public ConnectionSettingsSource {
public:
    LinkPortSettings PortSettings() const override {
        LinkPortSettings port;
        port.kind = LinkPortKind::dlWinsock;
        port.address = "127.0.0.1";
        return port;
    }
    std::string ComPortText() const override { return "ttyS0"; }
    std::string DevicePassword() const override { return "pw"; }
};

// A YMODEM receiver that takes every block at once.
class AcceptingReceiver final : public BytePort {
public:
    // A single EOT byte gets a NAK the first time, then an ACK followed by 'C' the second time,
    // and the flag flips after each one; so the sender's two EOTs end the file and ask for the
    // closing header block.
    void Write(const std::uint8_t* data, std::size_t size) override {
        if (size == 1 && data[0] == 0x04) {  // EOT: NAK the first, ACK the second then ask on
            answers_.push_back(eot_seen_ ? 0x06 : 0x15);
            if (eot_seen_) {
                answers_.push_back('C');
            }
            eot_seen_ = !eot_seen_;
            return;
        }
        // Every block is ACKed. data[1] is the block number, and the first block 0 (the file
        // header) also gets 'C' to ask for data; a later block 0, the closing empty header, gets
        // only the ACK.
        answers_.push_back(0x06);
        if (data[1] == 0 && !header_seen_) {
            header_seen_ = true;
            answers_.push_back('C');
        }
    }
    // The wait is ignored: when no answer is queued the result is empty at once, and the sender
    // sees that as a timeout.
    std::optional<std::uint8_t> ReadByte(std::chrono::milliseconds) override {
        if (answers_.empty()) {
            return std::nullopt;
        }
        const std::uint8_t byte = answers_.front();
        answers_.pop_front();
        return byte;
    }
    void DiscardInput() override {}

private:
    // Opens with 'C', the receiver's request to start a CRC-mode transfer.
    std::deque<std::uint8_t> answers_{'C'};
    bool header_seen_ = false;
    bool eot_seen_ = false;
};

class FirmwareUpdateTest : public ::testing::Test {
protected:
    // The folder name carries the process id and the test name, so concurrent runs and different
    // tests never share files; the destructor removes it.
    FirmwareUpdateTest() {
        folder_ = fs::temp_directory_path() /
                  ("zt-firmware-test-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(folder_ / "images");
    }
    ~FirmwareUpdateTest() override { fs::remove_all(folder_); }

    // A sound image of `size` bytes in all (header and data); below a header's size, that many
    // zero bytes.
    std::string MakeFile(const std::string& name, std::uintmax_t size) {
        // Image files go under images/ and the home folder is home/, so the dialog-folder test can
        // tell the two apart.
        const fs::path path = folder_ / "images" / name;
        if (size < kLegacyImageHeaderBytes) {
            std::ofstream(path, std::ios::binary) << std::string(size, '\0');
        } else {
            // The data part is filled with 0x5a bytes.
            EXPECT_TRUE(WriteLegacyImage(path, std::string(size - kLegacyImageHeaderBytes, '\x5a'),
                                         "ZORA V3.19"));
        }
        return path.string();
    }

    FirmwareUpdate MakeUpdate() {
        FirmwareUpdateOptions options;
        options.home_folder = (folder_ / "home").string();
        // A zero interval keeps progress reports from being held back by time during these
        // near-instant transfers.
        options.ymodem.status_interval = std::chrono::milliseconds(0);
        // The update holds these fixture members, so it must not outlive the fixture.
        return FirmwareUpdate({progress, dialogs, line, connection, pump,
                               [this](const std::string& text) { log.push_back(text); }},
                              options);
    }

    fs::path folder_;
    RecordingFirmwareProgress progress;
    FakeFirmwareDialogs dialogs;
    FakeSerialLine line;
    TestConnection connection;
    NoEventPump pump;
    std::vector<std::string> log;
};

enum class Damage { None, HeaderByte, DataByte, LastBytesCut };

// `size` is the file's size before Spoil; `refusal` must appear both in the one message and in the
// one log line.
struct ImageCase {
    const char* name;
    std::uintmax_t size;
    bool accepted;
    const char* refusal;  // part of the message
    Damage damage = Damage::None;
};

void Spoil(const std::string& path, Damage damage) {
    std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
    const auto flip = [&file](std::streamoff at) {
        file.seekg(at);
        // XOR with 0x01 changes exactly one bit, so the byte always differs from before.
        const char byte = static_cast<char>(file.get() ^ 0x01);
        file.seekp(at);
        file.put(byte);
    };
    switch (damage) {
        case Damage::HeaderByte:
            flip(40);  // inside the image name
            break;
        case Damage::DataByte:
            // The last byte belongs to the data whenever the file is larger than a header, as in
            // the 3000-byte cases.
            flip(static_cast<std::streamoff>(fs::file_size(path)) - 1);
            break;
        case Damage::LastBytesCut:
            // The stream is closed before the file is shortened underneath it.
            file.close();
            fs::resize_file(path, fs::file_size(path) - 10);
            break;
        case Damage::None:
            break;
    }
}

void PrintTo(const ImageCase& c, std::ostream* os) {
    *os << c.name;
}

class ImageFileTest : public FirmwareUpdateTest, public ::testing::WithParamInterface<ImageCase> {};

TEST_P(ImageFileTest, IsRefusedBeforeAnythingIsSentUnlessTheBootLoaderWouldTakeIt) {
    const ImageCase& c = GetParam();
    dialogs.chosen = MakeFile("zora-firmware.bin", c.size);
    Spoil(*dialogs.chosen, c.damage);
    FirmwareUpdate update = MakeUpdate();
    // Choosing never lends the serial line, whether the image is accepted or refused.
    EXPECT_EQ(update.ChooseFirmwareImage(), c.accepted);
    if (c.accepted) {
        EXPECT_EQ(update.ImagePath(), *dialogs.chosen);
        EXPECT_THAT(dialogs.messages, IsEmpty());
    } else {
        EXPECT_TRUE(update.ImagePath().empty());
        ASSERT_EQ(dialogs.messages.size(), 1u);
        EXPECT_THAT(dialogs.messages[0], HasSubstr(c.refusal));
        EXPECT_THAT(log, ElementsAre(HasSubstr(c.refusal)));
    }
    EXPECT_EQ(line.lends, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ImageFileTest,
    ::testing::Values(
        ImageCase{"Empty", 0, false, "is empty"},
        ImageCase{"NoImageHeader", 40, false, "Bad Magic Number"},
        ImageCase{"SoundImage", 3000, true, ""}, ImageCase{"FillsThePartition", 0xD80000, true, ""},
        ImageCase{"OneByteTooLarge", 0xD80001, false, "14155777 bytes, more than"},
        ImageCase{"DamagedHeader", 3000, false, "Bad Header Checksum", Damage::HeaderByte},
        ImageCase{"DamagedData", 3000, false, "Bad Data CRC", Damage::DataByte},
        ImageCase{"CutShort", 3000, false, "declares 2936 bytes of data, the file holds 2926",
                  Damage::LastBytesCut}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FirmwareUpdateTest, MissingFileIsRefused) {
    dialogs.chosen = (folder_ / "images" / "gone.bin").string();
    FirmwareUpdate update = MakeUpdate();
    EXPECT_FALSE(update.ChooseFirmwareImage());
    EXPECT_THAT(dialogs.messages, ElementsAre(HasSubstr("cannot be read")));
}

// The first dialog, cancelled, opens at home; the accepted choice also opened at home; after that
// the dialog starts in the folder of the last accepted image.
TEST_F(FirmwareUpdateTest, DialogStartsAtHomeThenInTheLastFolderUsed) {
    FirmwareUpdate update = MakeUpdate();
    fs::create_directories(folder_ / "home");
    dialogs.chosen.reset();
    EXPECT_FALSE(update.ChooseFirmwareImage());  // cancelled
    dialogs.chosen = MakeFile("a.bin", 3000);
    EXPECT_TRUE(update.ChooseFirmwareImage());
    EXPECT_TRUE(update.ChooseFirmwareImage());
    EXPECT_THAT(dialogs.dialog_folders,
                ElementsAre((folder_ / "home").string(), (folder_ / "home").string(),
                            (folder_ / "images").string()));
    EXPECT_EQ(dialogs.dialog_file_name, "zora-firmware.bin");
}

// A 3000-byte image sent to the receiver that accepts every block; the whole send uses a single
// lend of the line.
TEST_F(FirmwareUpdateTest, YmodemSendReportsStartProgressAndTheResult) {
    dialogs.chosen = MakeFile("zora-firmware.bin", 3000);
    AcceptingReceiver receiver;
    line.port = &receiver;
    FirmwareUpdate update = MakeUpdate();
    ASSERT_TRUE(update.ChooseFirmwareImage());
    update.StartYmodemTransmit();

    EXPECT_TRUE(update.TransferSucceeded());
    EXPECT_EQ(line.lends, 1);
    EXPECT_EQ(log.front(), "Log message: File transmit starting");
    EXPECT_THAT(log, Contains("Transfer Started..."));
    EXPECT_THAT(log, Contains("3000 bytes sent out of 3000 (status: 3)"));
    EXPECT_THAT(log, Contains("Log message: File transmitted successfully"));
    EXPECT_EQ(log.back(), "Protocol finished with result code 0: Transfer complete");
    EXPECT_EQ(progress.statuses.front(), "Transfer Started...");
    EXPECT_EQ(progress.statuses.back(), "Transfer Complete.");
    EXPECT_EQ(progress.percents.back(), 100);
}

// The progress window's Cancel, clicked while the send runs, ends it with CAN CAN; the window
// offers Cancel only for the transfer.
TEST_F(FirmwareUpdateTest, CancelFromTheProgressWindowEndsTheYmodemSend) {
    // Wraps the accepting receiver and keeps every byte written; on the third write it fires the
    // offered Cancel, as if the operator clicked it mid-send.
    class CancellingReceiver final : public BytePort {
    public:
        explicit CancellingReceiver(RecordingFirmwareProgress& progress) : progress_(progress) {}
        void Write(const std::uint8_t* data, std::size_t size) override {
            written.insert(written.end(), data, data + size);
            if (++blocks_ == 3 && progress_.cancel) {
                progress_.cancel();  // the operator clicks while the transfer runs
            }
            inner_.Write(data, size);
        }
        std::optional<std::uint8_t> ReadByte(std::chrono::milliseconds wait) override {
            return inner_.ReadByte(wait);
        }
        void DiscardInput() override {}
        std::vector<std::uint8_t> written;

    private:
        RecordingFirmwareProgress& progress_;
        AcceptingReceiver inner_;
        int blocks_ = 0;
    };
    // At 20000 bytes, the image still has many data blocks left when the third write comes.
    dialogs.chosen = MakeFile("zora-firmware.bin", 20000);
    CancellingReceiver receiver(progress);
    line.port = &receiver;
    FirmwareUpdate update = MakeUpdate();
    ASSERT_TRUE(update.ChooseFirmwareImage());
    EXPECT_EQ(update.ImageBytes(), 20000u);
    update.StartYmodemTransmit();

    EXPECT_FALSE(update.TransferSucceeded());
    EXPECT_TRUE(update.TransferCancelled());
    EXPECT_EQ(progress.cancel_offers, 1);
    // The offer was made once and withdrawn once the send ended.
    EXPECT_FALSE(progress.cancel);  // withdrawn when the transfer ended
    ASSERT_GE(receiver.written.size(), 2u);
    // The send ends with two CAN bytes (0x18).
    EXPECT_EQ(receiver.written.back(), 0x18);
    EXPECT_EQ(receiver.written[receiver.written.size() - 2], 0x18);
    EXPECT_THAT(log, Contains("Transfer cancelled by the operator."));
    EXPECT_EQ(log.back(), "Protocol finished with result code 2: Cancelled");
}

TEST_F(FirmwareUpdateTest, YmodemWithoutReceiverFailsAndSaysSo) {
    dialogs.chosen = MakeFile("zora-firmware.bin", 3000);
    FirmwareUpdate update = MakeUpdate();
    ASSERT_TRUE(update.ChooseFirmwareImage());
    // With no port set, the fake line throws BytePortError, which the update reports as a port
    // error with code 6.
    update.StartYmodemTransmit();  // the line is not there
    EXPECT_FALSE(update.TransferSucceeded());
    EXPECT_THAT(log, Contains("Fatal protocol error.  Code 6: Port error"));
    EXPECT_EQ(log.back(), "Protocol finished with result code 6: Port error");
    EXPECT_EQ(progress.statuses.back(), "Transfer Failed.");
}

TEST_F(FirmwareUpdateTest, NoFtpServerMeansNoConnection) {
    dialogs.chosen = MakeFile("zora-firmware.bin", 100);
    FirmwareUpdateOptions options;
    // The five-second connect timeout bounds the test if the refused connection is not reported at
    // once.
    options.ftp_port = 1;  // nothing listens on loopback port 1
    options.ftp_timeouts.connect_timeout_seconds = 5;
    FirmwareUpdate update({progress, dialogs, line, connection, pump,
                           [this](const std::string& text) { log.push_back(text); }},
                          options);
    ASSERT_TRUE(update.ChooseFirmwareImage());
    EXPECT_EQ(update.UploadFirmwareImage(), FtpUploadOutcome::NoConnection);
    EXPECT_THAT(dialogs.messages, ElementsAre("Transfer Error...: Couldn't open FTP connection"));
    EXPECT_THAT(log, ElementsAre("Connecting ftp...", "Couldn't open FTP connection."));
    // The progress window is closed exactly once after the failure.
    EXPECT_EQ(progress.closes, 1);
}

}  // namespace
