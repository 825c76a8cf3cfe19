// The firmware update end to end: the console core (link, connection manager, mirror) with the real
// firmware steps against the gateway simulator, over loopback telnet and FTP (network road) and
// over the simulator's pseudo-terminal (serial road). Checked: the states gone through, what the
// gateway received, the image in the simulator's flash byte for byte, and the reconnect.
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <random>

#include "source/maintenance/FirmwareUpdate.h"
#include "source/maintenance/LegacyImageHeader.h"
#include "source/maintenance/qt/QtFirmwareSerialLine.h"
#include "source/transfer/qt/QtEventPump.h"
#include "tests/integration/SimulatorFixture.h"
#include "tests/maintenance/FirmwareFakes.h"
#include "tests/support/LegacyImage.h"

namespace integration {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using enum ConnectionState;

// An image of `size` bytes in all whose version the simulator runs after the next boot.
QByteArray MakeImage(int size, const char* version) {
    // Seeded with the size, so a given size gives the same bytes on every run; the data is the
    // size minus the header, so header plus data come to exactly `size` bytes.
    std::mt19937 random(static_cast<unsigned>(size));
    std::string data(static_cast<std::size_t>(size) - kLegacyImageHeaderBytes, '\0');
    for (char& byte : data) {
        byte = static_cast<char>(random());
    }
    const std::string image = LegacyImage(data, std::string("ZORA firmware ") + version);
    // A length other than `size` means LegacyImage did not produce a whole image.
    EXPECT_EQ(image.size(), static_cast<std::size_t>(size)) << "mkimage made no image";
    return QByteArray::fromStdString(image);
}

class FirmwareUpdateAgainstTheSimulator : public SimulatorFixture {
protected:
    // One second of flashing keeps the flash states short in the simulator.
    QStringList SimulatorArguments() const override { return {"--flash-seconds", "1"}; }

    void SetUp() override {
        SimulatorFixture::SetUp();
        // A failed or skipped base SetUp leaves no gateway or console, so nothing else is checked.
        if (HasFatalFailure() || IsSkipped()) {
            return;
        }
        ASSERT_TRUE(folder_.isValid());
    }

    // The firmware steps over the console core; the file dialog answers with an image file.
    void AttachFirmwareSteps(const QByteArray& image) {
        // The image is written to a real file because the steps read the path the file dialog
        // returns, just as they would for an operator's choice; image_ keeps a copy to compare
        // with the flash.
        const QString path = folder_.filePath("zora-firmware.bin");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(image), image.size());
        file.close();
        image_ = image;
        dialogs_.chosen = path.toStdString();
        FirmwareUpdateOptions options;
        options.home_folder = folder_.path().toStdString();
        // The upload goes to the simulator's FTP port rather than the default.
        options.ftp_port = gateway.FtpPort();
        // The serial line wraps the console core's own serial port, so the serial road uses the
        // port the connection already holds.
        line_ = std::make_unique<QtFirmwareSerialLine>(console->central.serial_port, pump_);
        update_ = std::make_unique<FirmwareUpdate>(
            FirmwareUpdate::Parts{progress_, dialogs_, *line_, console->settings, pump_,
                                  [this](const std::string& line) { log_.push_back(line); }},
            options);
        // Once attached, Dispatch(START_FIRMWARE_UPDATE) on the manager runs these steps.
        console->manager.SetFirmwareUpdateSteps(update_.get());
    }

    // The manager is detached before update_ is destroyed, so it never holds a dangling pointer;
    // update_ goes before line_ because it was given *line_.
    void TearDown() override {
        if (console != nullptr) {
            console->manager.SetFirmwareUpdateSteps(nullptr);
        }
        update_.reset();
        line_.reset();
        SimulatorFixture::TearDown();
    }

    // The simulator keeps its flash partition as a file in its state directory; a missing file
    // reads as empty, which the failure cases take to mean nothing was written.
    QByteArray Flash() const {
        QFile file(gateway.StateDirectory() + "/dev/mtdblock3");
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Matches a whole log line exactly, not a substring.
    bool Logged(const std::string& line) const {
        return std::find(log_.begin(), log_.end(), line) != log_.end();
    }
    // The states shown from the start of the update on.
    std::vector<ConnectionState> StatesSince(std::size_t first) const {
        const auto& states = console->status.states;
        // `first` is clamped to the list's size, so an index past the end yields an empty list
        // instead of running out of range.
        return {states.begin() + static_cast<std::ptrdiff_t>(std::min(first, states.size())),
                states.end()};
    }
    ::testing::AssertionResult ReconnectedAfterUpdate(std::size_t first, int timeout_ms) {
        // Being connected is not enough on its own, because the console was connected before the
        // update; an OpeningConnection since `first` proves that a reconnect happened. Eventually
        // keeps polling until the condition holds or timeout_ms runs out.
        return Eventually(
            [&] {
                const auto states = StatesSince(first);
                return console->IsConnected() &&
                       std::count(states.begin(), states.end(), OpeningConnection) > 0;
            },
            "the reconnect after the update", timeout_ms);
    }

    QTemporaryDir folder_;
    QByteArray image_;
    RecordingFirmwareProgress progress_;
    FakeFirmwareDialogs dialogs_;
    // Declared before line_ and update_, which are given references to these members.
    QtEventPump pump_;
    std::unique_ptr<QtFirmwareSerialLine> line_;
    std::unique_ptr<FirmwareUpdate> update_;
    std::vector<std::string> log_;
};

// ---- network road ---------------------------------------------------------------------------

TEST_F(FirmwareUpdateAgainstTheSimulator, NetworkRoadUploadsFlashesRebootsAndReconnects) {
    // A 600 KiB image, i.e. 614400 bytes.
    AttachFirmwareSteps(MakeImage(600 * 1024, "V3.19"));
    ASSERT_NO_FATAL_FAILURE(ConnectAndSynchronise());
    // Empties the command log, so the later read at the save check sees only the update's
    // commands.
    gateway.TakeCommandLog();
    // Index of the first state the update will add.
    const std::size_t first = console->status.states.size();

    console->manager.Dispatch(START_FIRMWARE_UPDATE);
    // The minute covers the upload, the one-second flash, the reboot and the reconnect.
    ASSERT_TRUE(ReconnectedAfterUpdate(first, 60000));

    // The settings are saved and the client is left only after the image is uploaded; flashing,
    // the reboot and a full reconnect follow.
    EXPECT_THAT(
        StatesSince(first),
        ElementsAre(StartingFirmwareUpdate, TransferringImageViaFtp, SavingSettings, ExitingClient,
                    PreparingToBurnFlash, ProgrammingFlashNetwork, Rebooting, WaitingToReconnect,
                    OpeningConnection, WaitingForConnection, StartingClient, EnablingMonitoring,
                    PreparingToSynchronize, Synchronizing, Connected));
    EXPECT_EQ(Flash(), image_);
    EXPECT_TRUE(Logged("FTP connected (1)."));
    EXPECT_TRUE(Logged("FTP file transfer completed successfully."));
    EXPECT_THAT(progress_.details, Contains("FTP: connection established"));
    EXPECT_THAT(progress_.details, Contains("Upload success"));
    EXPECT_THAT(progress_.details, Contains("Firmware updated successfully."));
    // For this image it reads "614400 of 614400 bytes sent (100% complete)".
    EXPECT_THAT(progress_.details,
                Contains(std::to_string(image_.size()) + " of " + std::to_string(image_.size()) +
                         " bytes sent (100% complete)"));
    // The window's maximum ends at 200, not the 100 the recording window starts with.
    EXPECT_EQ(progress_.maximum, 200);
    EXPECT_THAT(dialogs_.messages, IsEmpty());
    EXPECT_THAT(console->main_window.messages, IsEmpty());
    // The save went to the client; the shell commands were typed after leaving it.
    QStringList saves;
    for (const QJsonValue& entry : gateway.TakeCommandLog()) {
        saves << entry.toObject().value("text").toString();
    }
    // On failure, the joined texts show what was saved instead.
    EXPECT_TRUE(saves.contains("207 1")) << saves.join(" | ").toStdString();
    const std::string received = console->view.received;
    // The shell commands and the gateway's replies show up in the text the console's terminal view
    // received.
    for (const char* typed : {"stop-all", "ddwrapper", "Burn Complete.", "reboot"}) {
        EXPECT_THAT(received, HasSubstr(typed));
    }
    // The new build string starts with the version written into the image's name, which shows the
    // gateway booted the flashed image.
    EXPECT_THAT(console->mirror.BuildDateTimeCurrent, ::testing::StartsWith("V3.19"));
}

// One failure case: `fault` and `fault_extra` arm the simulator, state_after_upload is the third
// state after Dispatch, `message` must be the only message shown anywhere, and flash_written says
// whether the flash file has content.
struct NetworkFailureCase {
    const char* name;
    const char* fault;
    QJsonObject fault_extra;
    ConnectionState state_after_upload;
    std::string message;  // caption: text
    bool flash_written;
};

// Lets gtest print a case by its name rather than as raw bytes.
void PrintTo(const NetworkFailureCase& c, std::ostream* os) {
    *os << c.name;
}

class NetworkRoadFailure : public FirmwareUpdateAgainstTheSimulator,
                           public ::testing::WithParamInterface<NetworkFailureCase> {};

TEST_P(NetworkRoadFailure, EndsWhereTheOperatorCanCarryOn) {
    const NetworkFailureCase& c = GetParam();
    AttachFirmwareSteps(MakeImage(400 * 1024, "V3.19"));
    ASSERT_NO_FATAL_FAILURE(ConnectAndSynchronise());
    // The fault is armed after the connection is up, so only the update meets it; the simulator
    // answers with "ok" true when it accepts the fault.
    ASSERT_TRUE(gateway.Fault(c.fault, c.fault_extra).value("ok").toBool());
    const std::size_t first = console->status.states.size();

    console->manager.Dispatch(START_FIRMWARE_UPDATE);
    // These states are read right after Dispatch returns; the test expects at least the start, the
    // upload and the state after it to be there already.
    const auto states = StatesSince(first);
    ASSERT_GE(states.size(), 3u);
    EXPECT_EQ(states[1], TransferringImageViaFtp);
    EXPECT_EQ(states[2], c.state_after_upload);
    // A refused login goes straight back to Connected with no reconnect, so waiting for
    // OpeningConnection would only time out.
    if (c.state_after_upload != Connected) {
        EXPECT_TRUE(ReconnectedAfterUpdate(first, 60000));
    }
    EXPECT_TRUE(console->IsConnected());
    // Messages from the firmware dialogs and from the main window are merged, so each case needs
    // exactly one message whichever window showed it.
    std::vector<std::string> messages = dialogs_.messages;
    messages.insert(messages.end(), console->main_window.messages.begin(),
                    console->main_window.messages.end());
    EXPECT_THAT(messages, ElementsAre(c.message));
    EXPECT_EQ(!Flash().isEmpty(), c.flash_written);
    EXPECT_FALSE(progress_.visible);
    // "Programming Flash" is announced only after a whole upload.
    const bool uploaded = c.state_after_upload == SavingSettings;
    EXPECT_EQ(std::count(progress_.details.begin(), progress_.details.end(),
                         "Programming Flash (this may occasionally take up to 10 minutes)..."),
              uploaded ? 1 : 0);
}

// The lambda names each instantiated test after its case; ftp_cut_upload stops the upload at 200
// KiB, half of the 400 KiB image.
INSTANTIATE_TEST_SUITE_P(
    Cases, NetworkRoadFailure,
    ::testing::Values(NetworkFailureCase{"RefusedFtpLogin",
                                         "ftp_refuse_login",
                                         {},
                                         Connected,
                                         "Transfer Error...: Couldn't open FTP connection",
                                         false},
                      NetworkFailureCase{"UploadCutHalfWay",
                                         "ftp_cut_upload",
                                         {{"bytes", 200 * 1024}},
                                         WaitingToReconnect,
                                         "Reconnecting...: Unable to Send File.  Please try again.",
                                         false},
                      // The gateway drops the whole FTP session: still one message.
                      NetworkFailureCase{"UploadCutWithItsSession",
                                         "ftp_cut_upload",
                                         {{"bytes", 200 * 1024}, {"control", true}},
                                         WaitingToReconnect,
                                         "Reconnecting...: Unable to Send File.  Please try again.",
                                         false},
                      NetworkFailureCase{
                          "BurnFailed",
                          "burn_fail",
                          {},
                          SavingSettings,
                          "Flash programming failed: the gateway reported \"Burn Failed.\".  "
                          "Its firmware was not replaced.  Please try the update again.  "
                          "Reconnecting...",
                          false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FirmwareUpdateAgainstTheSimulator, NetworkUpdateRefusedAtVersion3_17) {
    AttachFirmwareSteps(MakeImage(1024, "V3.19"));
    // The simulator is set to V3.17 before connecting, so the console sees that version when it
    // synchronises.
    gateway.Request({{"cmd", "firmware"}, {"version", "V3.17"}});
    ASSERT_NO_FATAL_FAILURE(ConnectAndSynchronise());
    const std::size_t first = console->status.states.size();
    console->manager.Dispatch(START_FIRMWARE_UPDATE);
    // The update is refused at its first state and the console returns to Connected without
    // uploading anything.
    EXPECT_THAT(StatesSince(first), ElementsAre(StartingFirmwareUpdate, Connected));
    EXPECT_THAT(console->main_window.messages,
                ElementsAre("Network Updates aren't supported for this firmware version.  Please "
                            "connect serially."));
    EXPECT_TRUE(console->main_window.connected_view);
    EXPECT_TRUE(Flash().isEmpty());
}

// ---- serial road ----------------------------------------------------------------------------

class SerialFirmwareUpdateAgainstTheSimulator : public FirmwareUpdateAgainstTheSimulator {
protected:
    // --serial-pty makes the simulator offer its serial console on a pseudo-terminal.
    QStringList SimulatorArguments() const override {
        return {"--serial-pty", "--flash-seconds", "1"};
    }
    void SetUp() override {
        FirmwareUpdateAgainstTheSimulator::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        // The simulator was started with --serial-pty: no device means it is broken.
        ASSERT_FALSE(gateway.SerialDevice().empty()) << "no pseudo-terminal for the serial console";
        // Replaces the fixture's console with one that connects through the pseudo-terminal, so
        // the update takes the serial road.
        console = std::make_unique<ConsoleCore>(SerialDevice(gateway.SerialDevice()),
                                                gateway.DevicePassword());
    }
};

TEST_F(SerialFirmwareUpdateAgainstTheSimulator,
       SerialRoadSendsTheImageToTheBootLoaderFlashesAndReconnects) {
    // 307277 bytes, which does not end on a 1024-byte boundary, so the last YMODEM block is a
    // short one.
    AttachFirmwareSteps(MakeImage(300 * 1024 + 77, "V3.21"));
    ASSERT_NO_FATAL_FAILURE(ConnectAndSynchronise());
    const std::size_t first = console->status.states.size();
    // Clears the received text and the command log, so the checks below see only the update.
    console->view.TakeReceived();
    gateway.TakeCommandLog();

    console->manager.Dispatch(START_FIRMWARE_UPDATE);
    // The serial road gets more time than the network road because sending over the line is
    // slower.
    ASSERT_TRUE(ReconnectedAfterUpdate(first, 90000));

    // On the serial road there is no settings save or client exit: the gateway is reset into its
    // boot loader, receives the image over the line, flashes it, then the console reconnects.
    EXPECT_THAT(StatesSince(first),
                ElementsAre(StartingFirmwareUpdate, ResettingForSerialUpdate,
                            TransferringImageViaSerial, ProgrammingFlashSerial, WaitingToReconnect,
                            OpeningConnection, WaitingForConnection, StartingClient,
                            EnablingMonitoring, PreparingToSynchronize, Synchronizing, Connected));
    EXPECT_EQ(Flash(), image_);
    const std::string received = console->view.received;
    EXPECT_THAT(console->main_window.verbose_log,
                Contains("Sending command to enable receiver: loady 0x1000000\r"));
    EXPECT_THAT(received, HasSubstr("## Total Size      = 0x"));
    // The exact write command the boot loader echoed for the received image.
    EXPECT_THAT(received, HasSubstr("eeprom write 0x1000000 0x80000 0xD80000"));
    EXPECT_TRUE(Logged("Transfer Started..."));
    EXPECT_TRUE(Logged("Log message: File transmit starting"));
    EXPECT_TRUE(Logged("Log message: File transmitted successfully"));
    EXPECT_TRUE(Logged("Transfer Complete."));
    EXPECT_TRUE(Logged("Protocol finished with result code 0: Transfer complete"));
    EXPECT_THAT(progress_.statuses, Contains("Flash programming complete.  Reconnecting..."));
    // The window's colour ends on Blue after a successful flash.
    EXPECT_EQ(progress_.colours.back(), ProgressColour::Blue);
    EXPECT_THAT(console->main_window.messages, IsEmpty());
    EXPECT_THAT(console->mirror.BuildDateTimeCurrent, ::testing::StartsWith("V3.21"));

    // What the boot loader read, in order: the reset came once the flash was written, not while
    // the boot loader was busy writing it (when it would have been lost).
    QStringList boot_loader;
    QStringList lost;
    // Each log entry has a "text" and a "source"; the boot loader's entries are collected, and any
    // reset marked "(lost while busy)" is gathered separately.
    for (const QJsonValue& entry : gateway.TakeCommandLog()) {
        const QString text = entry.toObject().value("text").toString();
        if (entry.toObject().value("source").toString() == "boot loader") {
            boot_loader << text;
        }
        if (text.startsWith("(lost while busy)") && text.contains("reset")) {
            lost << text;
        }
    }
    // Only the loady, eeprom and reset lines are kept, and they must come in exactly this order.
    EXPECT_EQ(
        boot_loader.filter(QRegularExpression("^(loady|eeprom|reset)")).join(" | ").toStdString(),
        "loady 0x1000000 | eeprom write 0x1000000 0x80000 0xD80000 | reset");
    // An empty join means no reset was lost.
    EXPECT_EQ(lost.join(" | ").toStdString(), "");
}

// The boot loader finds the new image damaged at the next boot: the console offers serial
// recovery, and a second update over the line brings the gateway back.
TEST_F(SerialFirmwareUpdateAgainstTheSimulator, DamagedImageAtTheNextBootOffersSerialRecovery) {
    AttachFirmwareSteps(MakeImage(64 * 1024, "V3.22"));
    ASSERT_NO_FATAL_FAILURE(ConnectAndSynchronise());
    // The simulator will report "Bad Data CRC" when it boots the image from this update.
    ASSERT_TRUE(
        gateway.Fault("damage_next_image", {{"text", "Bad Data CRC"}}).value("ok").toBool());
    // Answers yes to the recovery question the main window asks.
    console->main_window.answer_yes = true;
    const std::size_t first = console->status.states.size();

    console->manager.Dispatch(START_FIRMWARE_UPDATE);
    ASSERT_TRUE(Eventually(
        [&] {
            const auto states = StatesSince(first);
            return console->IsConnected() &&
                   std::count(states.begin(), states.end(), StartingFirmwareUpdate) == 2;
        },
        "the recovery update and the reconnect", 120000));
    EXPECT_THAT(console->main_window.messages,
                ElementsAre("The Firmware seems to be corrupted. OK to start serial recovery?"));
    // The file dialog opened once for each update.
    EXPECT_EQ(dialogs_.dialog_folders.size(), 2u);
    EXPECT_EQ(Flash(), image_);
    EXPECT_THAT(console->mirror.BuildDateTimeCurrent, ::testing::StartsWith("V3.22"));
}

}  // namespace
}  // namespace integration
