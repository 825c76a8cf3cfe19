// Settings backup and restore against the gateway simulator's FTP server on loopback.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QJsonObject>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "source/maintenance/BackupSettings.h"
#include "source/maintenance/RestoreSettings.h"
#include "source/transfer/FtpClient.h"
#include "tests/maintenance/BackupRestoreFakes.h"
#include "tests/support/GatewaySimulator.h"

namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Settings files are long: a difference is told by size and first differing offset.
::testing::AssertionResult SameBytes(const std::string& actual, const std::string& expected) {
    // Equal strings return success at once, so the cost of `std::mismatch` is paid only when there
    // is a failure to describe.
    if (actual == expected) {
        return ::testing::AssertionSuccess();
    }
    // The four-iterator form stops at the shorter end. If one string is a prefix of the other, the
    // reported offset is the shorter length; for example, 1000 bytes against 1030 gives "first
    // difference at 1000".
    const auto first =
        std::mismatch(actual.begin(), actual.end(), expected.begin(), expected.end());
    return ::testing::AssertionFailure()
           << actual.size() << " bytes against " << expected.size()
           << " expected, first difference at " << (first.first - actual.begin());
}

std::string ReadAll(const fs::path& path) {
    // Binary mode keeps carriage returns and every other byte as stored, which the byte-for-byte
    // comparisons against the simulator's files depend on.
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void WriteAll(const fs::path& path, const std::string& content) {
    // Truncation replaces whatever the path held before, so a file rewritten for each row of a
    // loop holds only that row's content.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << content;
}

// Everything in a folder, to tell that nothing was left behind.
std::vector<std::string> Names(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    // `directory_iterator` gives no fixed order, so the names are sorted for `ElementsAre` to
    // compare against a fixed list.
    std::sort(names.begin(), names.end());
    return names;
}

// The operator's click on the offered Cancel, made while the transfer runs the event pump.
class CancelClickingPump final : public EventPump {
public:
    explicit CancelClickingPump(ScriptedBackupRestoreHost& host) : host_(host) {}
    // This is called from inside the FTP client while a transfer waits. It fires only when a click
    // is armed and the host holds a Cancel, that is, between `TransferStarted` and
    // `TransferEnded`.
    void ProcessEvents() override {
        if (click && host_.offered_cancel) {
            // The flag is cleared before the call, so a `ProcessEvents` reached again from inside
            // the cancel does not click a second time.
            click = false;
            host_.offered_cancel();
        }
    }
    bool click = false;

private:
    ScriptedBackupRestoreHost& host_;
};

class BackupRestoreSimulatorTest : public ::testing::Test {
protected:
    // Each test gets a fresh simulator. The host account points at loopback with the simulator's
    // password and FTP port, and the gateway's settings bytes are kept as they were before
    // anything ran.
    void SetUp() override {
        ASSERT_TRUE(gateway_.Start()) << gateway_.Error();
        host_.account = {"127.0.0.1", gateway_.DevicePassword(), gateway_.FtpPort()};
        settings_folder_ =
            fs::path(gateway_.StateDirectory().toStdString()) / "mnt/permanent/settings";
        // The file is read straight from the simulator's state directory, not over FTP, so later
        // checks see exactly what the server holds.
        original_ = ReadAll(Remote());
        ASSERT_GT(original_.size(), 1000u) << "the simulator made no settings file";
        // The folder name carries the process id and the test name, so concurrent runs and
        // successive tests never share files; `remove_all` clears anything left by an earlier
        // aborted run.
        local_ = fs::temp_directory_path() /
                 ("zt-backup-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(local_);
        fs::create_directories(local_);
    }
    void TearDown() override { fs::remove_all(local_); }

    // Both paths are on the simulator's disk; ".bak" is where a restore keeps the file it
    // replaced.
    fs::path Remote() const { return settings_folder_ / "zora_persistent_copy1"; }
    fs::path RemoteBackup() const { return settings_folder_ / "zora_persistent_copy1.bak"; }

    void Backup() {
        // Every run builds a new `SettingsBackup` over the shared FTP client and scripted host,
        // and its progress lines are collected in `log_` for the tests that check them.
        SettingsBackup backup(ftp_, host_,
                              [this](const std::string& line) { log_.push_back(line); });
        backup.Run();
    }
    void Restore() {
        SettingsRestore restore(ftp_, host_,
                                [this](const std::string& line) { log_.push_back(line); });
        restore.Run();
    }
    // A backup file whose content differs from the gateway's current one.
    fs::path ChangedBackup() {
        const fs::path file = local_ / "changed.zra";
        // Appending one setting line keeps the file starting with real settings content, while
        // making it differ from the gateway's, so a restore is visible in the bytes.
        WriteAll(file, original_ + "<per_cmd_source_sync_value=0>\n");
        return file;
    }

    GatewaySimulator gateway_;
    ScriptedBackupRestoreHost host_;
    // Members are built in declaration order, and each of these takes a reference to the one
    // above. The pump must follow `host_`, and `ftp_` must follow the pump.
    CancelClickingPump pump_{host_};
    FtpClient ftp_{pump_};
    std::vector<std::string> log_;
    fs::path settings_folder_;
    fs::path local_;
    std::string original_;
};

TEST_F(BackupRestoreSimulatorTest, BackupCopiesTheSettingsFileByteForByte) {
    // The name is given without an extension; the check below expects ".zra" to be added.
    host_.backup_name = (local_ / "site").string();
    Backup();
    EXPECT_THAT(host_.messages, ElementsAre(kBackupSavedText));
    EXPECT_TRUE(SameBytes(ReadAll(local_ / "site.zra"), original_));
    EXPECT_THAT(Names(local_), ElementsAre("site.zra"));
    EXPECT_THAT(log_, ::testing::Contains("Connecting ftp..."));
    EXPECT_FALSE(ftp_.Connected());
}

TEST_F(BackupRestoreSimulatorTest, RoundTripPutsTheBackupBackByteForByte) {
    host_.backup_name = (local_ / "site").string();
    Backup();
    // The gateway's settings change after the backup.
    WriteAll(Remote(), "changed since the backup\n");

    // Cleared so that the restore's message is the only one checked, not the backup's saved
    // message.
    host_.messages.clear();
    host_.restore_file = (local_ / "site.zra").string();
    Restore();

    EXPECT_THAT(host_.filters, ElementsAre("Controller Settings|*.zra|all|*.*"));
    EXPECT_THAT(host_.questions,
                ElementsAre("Are you sure you wish to restore settings using backup 'site.zra'?  "
                            "Any unsaved changes will be lost."));
    EXPECT_THAT(host_.question_captions, ElementsAre("Confirm Restore Settings."));
    EXPECT_TRUE(SameBytes(ReadAll(Remote()), original_));
    // The file that was on the gateway before the restore survives under ".bak", holding the text
    // written after the backup.
    EXPECT_EQ(ReadAll(RemoteBackup()), "changed since the backup\n");
    EXPECT_THAT(host_.sent, ElementsAre("!207 2 \r"));
    EXPECT_THAT(host_.messages, ElementsAre(kRestoredText));
    // The main window is disabled for the length of the restore and enabled again at the end, once
    // each.
    EXPECT_THAT(host_.enabling, ElementsAre(false, true));
    EXPECT_THAT(Names(settings_folder_),
                ElementsAre("zora_persistent_copy1", "zora_persistent_copy1.bak"));
    EXPECT_FALSE(ftp_.Connected());
}

TEST_F(BackupRestoreSimulatorTest, BackupOverAnExistingFileFailsAndLeavesItUntouched) {
    // A file already at the target name must make the backup fail rather than overwrite it.
    WriteAll(local_ / "site.zra", "an older backup");
    host_.backup_name = (local_ / "site").string();
    Backup();
    EXPECT_THAT(host_.messages, ElementsAre(kBackupFailedText));
    EXPECT_EQ(ReadAll(local_ / "site.zra"), "an older backup");
    EXPECT_THAT(Names(local_), ElementsAre("site.zra"));
    EXPECT_FALSE(ftp_.Connected());
}

TEST_F(BackupRestoreSimulatorTest, NameChosenWithItsExtensionGetsItOnce) {
    host_.backup_name = (local_ / "site.zra").string();
    Backup();
    EXPECT_THAT(host_.messages, ElementsAre(kBackupSavedText));
    EXPECT_THAT(Names(local_), ElementsAre("site.zra"));
}

TEST_F(BackupRestoreSimulatorTest, CancelledSaveDialogCancelsTheBackup) {
    host_.backup_name = std::nullopt;
    Backup();
    EXPECT_EQ(host_.save_dialogs, 1);
    EXPECT_THAT(host_.messages, IsEmpty());
    EXPECT_THAT(Names(local_), IsEmpty());
    EXPECT_FALSE(ftp_.Connected());
}

TEST_F(BackupRestoreSimulatorTest, EmptyNameAsksForAValidOne) {
    host_.backup_name = std::string();
    Backup();
    EXPECT_THAT(host_.messages, ElementsAre(kBackupNoNameText));
    EXPECT_THAT(Names(local_), IsEmpty());
}

TEST_F(BackupRestoreSimulatorTest, FailedBackupLeavesNoFileBehind) {
    // With no settings file on the simulator, the download fails, and the partly made local file
    // must not remain.
    ASSERT_TRUE(gateway_.Request({{"cmd", "remove_settings_file"}})["ok"].toBool());
    host_.backup_name = (local_ / "site").string();
    Backup();
    EXPECT_THAT(host_.messages, ElementsAre(kBackupFailedText));
    EXPECT_THAT(Names(local_), IsEmpty());
    EXPECT_FALSE(ftp_.Connected());
}

TEST_F(BackupRestoreSimulatorTest, RestoreAnsweredNoWritesNothing) {
    host_.restore_file = ChangedBackup().string();
    host_.answer_yes = false;
    Restore();
    EXPECT_THAT(host_.questions, ::testing::SizeIs(1));
    EXPECT_TRUE(SameBytes(ReadAll(Remote()), original_));
    EXPECT_THAT(Names(settings_folder_), ElementsAre("zora_persistent_copy1"));
    EXPECT_THAT(host_.sent, IsEmpty());
    EXPECT_THAT(host_.enabling, IsEmpty());
    EXPECT_THAT(host_.messages, IsEmpty());
    EXPECT_FALSE(ftp_.Connected());
}

TEST_F(BackupRestoreSimulatorTest, CancelledOpenDialogWritesNothing) {
    host_.restore_file = std::nullopt;
    Restore();
    EXPECT_THAT(host_.questions, IsEmpty());
    EXPECT_THAT(Names(settings_folder_), ElementsAre("zora_persistent_copy1"));
    EXPECT_FALSE(ftp_.Connected());
}

TEST_F(BackupRestoreSimulatorTest, RestoreWithoutACurrentSettingsFileStillUploads) {
    // This checks `removed` rather than `ok`, so a file was really there to take away.
    ASSERT_TRUE(gateway_.Request({{"cmd", "remove_settings_file"}})["removed"].toBool());
    const fs::path backup = ChangedBackup();
    host_.restore_file = backup.string();
    Restore();
    EXPECT_THAT(host_.messages, ElementsAre(kRestoredText));
    EXPECT_TRUE(SameBytes(ReadAll(Remote()), ReadAll(backup)));
    // With no current file, nothing is renamed to ".bak", so the uploaded file is the only one in
    // the folder.
    EXPECT_THAT(Names(settings_folder_), ElementsAre("zora_persistent_copy1"));
    EXPECT_THAT(host_.sent, ElementsAre("!207 2 \r"));
}

TEST_F(BackupRestoreSimulatorTest, UploadCutHalfWayLeavesTheGatewaysSettingsInPlace) {
    const fs::path backup = ChangedBackup();
    // The simulator is told to break the upload after half the backup's bytes, so a partial upload
    // must never replace the gateway's file.
    ASSERT_TRUE(gateway_
                    .Request({{"cmd", "ftp_cut_upload"},
                              {"after", static_cast<qint64>(fs::file_size(backup) / 2)}})["ok"]
                    .toBool());
    host_.restore_file = backup.string();
    Restore();
    EXPECT_TRUE(SameBytes(ReadAll(Remote()), original_));
    EXPECT_THAT(Names(settings_folder_), ElementsAre("zora_persistent_copy1"));
    ASSERT_THAT(host_.messages, ::testing::SizeIs(1));
    EXPECT_THAT(host_.messages[0], HasSubstr("Upload"));
    EXPECT_THAT(host_.sent, IsEmpty());
    // Even a failed restore re-enables the window it disabled.
    EXPECT_THAT(host_.enabling, ElementsAre(false, true));
    EXPECT_FALSE(ftp_.Connected());
}

// What is not a gateway settings file is refused before the question: nothing uploaded, nothing
// renamed, no command sent, and the message says why.
TEST_F(BackupRestoreSimulatorTest, FilesThatAreNotSettingsAreRefusedAndTheGatewayKeepsItsOwn) {
    // This is the end of the first line that finishes at least 200 characters past the
    // destinations entry's start. Cutting here ends the file on a line break, and cutting 5 bytes
    // earlier ends it mid-line.
    const std::size_t in_container =
        original_.find('\n', original_.find("<destination_container=") + 200) + 1;
    ASSERT_LT(in_container, original_.size());
    struct Row {
        const char* name;
        std::string content;
        const char* reason;
    };
    // The explicit length of 16 keeps the embedded NUL bytes, which would otherwise end the
    // literal early.
    const Row rows[] = {
        {"an image", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), "binary data"},
        {"a letter", "Dear operator,\nthe gateway is fine.\n", "no firmware version"},
        {"an empty file", "", "empty"},
        {"a backup cut mid-line", original_.substr(0, in_container - 5), "cut short"},
        {"a backup cut in its destinations", original_.substr(0, in_container), "cut short"},
    };
    for (const Row& row : rows) {
        // Names the row in any failure, since every row shares the same expectations.
        SCOPED_TRACE(row.name);
        const fs::path file = local_ / "chosen.zra";
        WriteAll(file, row.content);
        host_.restore_file = file.string();
        // Both lists are cleared each row, so `SizeIs(1)` and `IsEmpty` see only this row's
        // restore.
        host_.messages.clear();
        host_.questions.clear();
        Restore();
        ASSERT_THAT(host_.messages, ::testing::SizeIs(1));
        EXPECT_THAT(host_.messages[0], HasSubstr("'chosen.zra' was not restored."));
        EXPECT_THAT(host_.messages[0], HasSubstr(row.reason));
        EXPECT_THAT(host_.questions, IsEmpty());
        EXPECT_TRUE(SameBytes(ReadAll(Remote()), original_));
        EXPECT_THAT(Names(settings_folder_), ElementsAre("zora_persistent_copy1"));
        EXPECT_THAT(host_.sent, IsEmpty());
    }
}

// Names from a newer firmware are no reason to refuse: the file goes back whole, and the log says
// how many the console does not know.
TEST_F(BackupRestoreSimulatorTest, NamesOfANewerFirmwareAreRestoredAndCounted) {
    const fs::path file = local_ / "newer.zra";
    // One unknown setting and one unknown table make the "2 names" that the log must count.
    WriteAll(file, original_ + "<a_newer_firmwares_setting=1>\n[another_newer_table]\ni[0]=1\n");
    host_.restore_file = file.string();
    Restore();
    EXPECT_THAT(host_.messages, ElementsAre(kRestoredText));
    EXPECT_TRUE(SameBytes(ReadAll(Remote()), ReadAll(file)));
    EXPECT_THAT(log_, ::testing::Contains(HasSubstr("2 names in the settings file")));
}

// The file is in place but the link that carries "!207 2" is down: not reported as restored.
TEST_F(BackupRestoreSimulatorTest, ReloadCommandThatCouldNotBeSentIsReportedAsSuch) {
    // `SendPlainText` now returns false, so the reload command counts as not sent even though the
    // upload succeeds.
    host_.link_up = false;
    host_.restore_file = ChangedBackup().string();
    Restore();
    EXPECT_THAT(host_.messages, ElementsAre(kRestoreNotLoadedText));
}

// The last rename is refused: the gateway's own file is moved back from ".bak" and the upload
// removed, and nothing tells the gateway to load anything.
TEST_F(BackupRestoreSimulatorTest, RefusedFinalRenamePutsTheGatewaysFileBack) {
    // The simulator refuses only a rename whose target is the settings file's own name, which is
    // the step that would put the upload in place.
    ASSERT_TRUE(
        gateway_.Request({{"cmd", "ftp_refuse_rename"}, {"to", "zora_persistent_copy1"}})["ok"]
            .toBool());
    host_.restore_file = ChangedBackup().string();
    Restore();
    EXPECT_TRUE(SameBytes(ReadAll(Remote()), original_));
    EXPECT_THAT(Names(settings_folder_), ElementsAre("zora_persistent_copy1"));
    ASSERT_THAT(host_.messages, ::testing::SizeIs(1));
    EXPECT_NE(host_.messages[0], kRestoredText);
    EXPECT_THAT(host_.sent, IsEmpty());
}

// A server whose listing never ends: the listing stops at its bound and says so, and the session
// is still usable for the next operation.
TEST_F(BackupRestoreSimulatorTest, AnEndlessListingStopsAtItsBound) {
    ASSERT_TRUE(gateway_.Request({{"cmd", "ftp_endless_listing"}})["ok"].toBool());
    // This connects directly, outside a backup or restore, so `List` can be called on its own.
    ASSERT_TRUE(ConnectToGateway(ftp_, host_, {}));
    try {
        ftp_.List();
        FAIL() << "an endless listing ended";
    } catch (const FtpError& error) {
        EXPECT_THAT(error.what(), HasSubstr("listing too large"));
    }
    // With the endless listing switched off, a new session must list normally, so the error left
    // no lasting damage.
    ASSERT_TRUE(gateway_.Request({{"cmd", "ftp_endless_listing"}, {"on", false}})["ok"].toBool());
    CloseGatewaySession(ftp_);
    ASSERT_TRUE(ConnectToGateway(ftp_, host_, {}));
    EXPECT_NO_THROW(ftp_.List());
    CloseGatewaySession(ftp_);
}

// A server that trickles: Cancel ends either transfer at once; the backup leaves no file and the
// restore leaves the gateway's settings as they were, each saying it was cancelled.
TEST_F(BackupRestoreSimulatorTest, CancelEndsATrickleAndChangesNothing) {
    // At one byte per second the transfer is still running when the pump first turns, so the click
    // lands mid-transfer.
    ASSERT_TRUE(
        gateway_.Request({{"cmd", "ftp_throttle"}, {"bytes_per_second", 1}})["ok"].toBool());
    host_.backup_name = (local_ / "site").string();
    // The flag is armed before each run, because `ProcessEvents` clears it after clicking.
    pump_.click = true;
    Backup();
    EXPECT_THAT(host_.transfers, ElementsAre("Backing up the gateway's settings..."));
    EXPECT_THAT(host_.messages, ElementsAre(kBackupCancelledText));
    EXPECT_THAT(Names(local_), IsEmpty());

    host_.messages.clear();
    host_.restore_file = ChangedBackup().string();
    // Armed again, because the backup's click cleared it.
    pump_.click = true;
    Restore();
    EXPECT_THAT(host_.messages, ElementsAre(kRestoreCancelledText));
    EXPECT_TRUE(SameBytes(ReadAll(Remote()), original_));
    EXPECT_THAT(Names(settings_folder_), ElementsAre("zora_persistent_copy1"));
    EXPECT_THAT(host_.sent, IsEmpty());
    // `TransferEnded` cleared the offered Cancel, so nothing can be clicked after the restore.
    EXPECT_FALSE(host_.offered_cancel);
}

TEST_F(BackupRestoreSimulatorTest, RefusedLoginShowsTheFtpErrorAndAsksNothing) {
    // A wrong password makes login fail before the save dialog would open, which `save_dialogs`
    // staying at 0 shows.
    host_.account.password = "wrong";
    host_.backup_name = (local_ / "site").string();
    Backup();
    ASSERT_THAT(host_.messages, ::testing::SizeIs(1));
    EXPECT_NE(host_.messages[0], kBackupSavedText);
    EXPECT_EQ(host_.save_dialogs, 0);
    Restore();
    // The restore also stops at login, before its open dialog would ask with a filter.
    EXPECT_THAT(host_.filters, IsEmpty());
    EXPECT_THAT(Names(local_), IsEmpty());
}

}  // namespace
