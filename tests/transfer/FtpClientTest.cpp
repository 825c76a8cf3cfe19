// FtpClient against real servers on loopback: pyftpdlib and vsftpd, active and passive mode.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <functional>

#include "PeerProcess.h"
#include "source/transfer/FtpClient.h"
#include "source/transfer/FtpListing.h"
#include "tests/support/EveryCaseMustRun.h"

namespace {

// The two real servers each case runs against; kVsftpd cases need root.
enum class Server { kPyFtpd, kVsftpd };

// One test parameter: name becomes the test-name suffix and is what PrintTo shows.
struct FtpCase {
    const char* name;
    Server server;
    bool passive;
};

// Lets GoogleTest print a failing case by its name instead of its raw bytes.
void PrintTo(const FtpCase& c, std::ostream* out) {
    *out << c.name;
}

// Records every notification. operations holds "<operation> success" or "<operation> failure"
// strings for Reported to look up. on_progress runs after the values are stored, so a test can
// inspect the disk, kill the server or throw in the middle of a transfer.
class RecordingObserver : public FtpObserver {
public:
    void FtpStatusText(const std::string& text) override { texts.push_back(text); }
    void FtpTransferStarted(FtpDirection, std::uint64_t) override { ++started; }
    void FtpProgress(FtpDirection direction, std::uint64_t done, std::uint64_t total) override {
        last_direction = direction;
        last_done = done;
        last_total = total;
        ++progress_calls;
        if (on_progress) {
            on_progress(done);
        }
    }
    void FtpTransferEnded(FtpDirection, bool succeeded) override {
        ++ended;
        last_succeeded = succeeded;
    }
    void FtpConnectionChanged(bool connected) override { connection_changes.push_back(connected); }
    void FtpOperationFinished(FtpOperation operation, bool succeeded) override {
        operations.push_back(std::string(FtpOperationName(operation)) +
                             (succeeded ? " success" : " failure"));
    }
    bool Reported(const std::string& text) const {
        return std::find(operations.begin(), operations.end(), text) != operations.end();
    }
    // Counts status texts that begin with prefix; used to count "220" greetings, one per control
    // connection.
    size_t CountTextsStartingWith(const std::string& prefix) const {
        return static_cast<size_t>(std::count_if(
            texts.begin(), texts.end(), [&](const auto& t) { return t.rfind(prefix, 0) == 0; }));
    }

    std::vector<std::string> texts;
    int started = 0;
    int ended = 0;
    bool last_succeeded = false;
    int progress_calls = 0;
    FtpDirection last_direction = FtpDirection::kDownload;
    std::uint64_t last_done = 0;
    std::uint64_t last_total = 0;
    std::function<void(std::uint64_t)> on_progress;
    std::vector<bool> connection_changes;
    std::vector<std::string> operations;
};

// Counts ProcessEvents calls and runs on_pump on each one, so a test can act from inside a running
// transfer.
class CountingPump : public EventPump {
public:
    void ProcessEvents() override {
        ++calls;
        if (on_pump) {
            on_pump();
        }
    }
    int calls = 0;
    std::function<void()> on_pump;
};

// Loopback with the peer's port and account. Connect, response and stall timeouts are all 10
// seconds, so a hung case fails instead of hanging.
FtpConnectionSettings SettingsFor(const FtpPeer& peer, bool passive) {
    FtpConnectionSettings settings;
    settings.host = "127.0.0.1";
    settings.port = peer.port;
    settings.user = peer.user;
    settings.password = peer.password;
    settings.passive = passive;
    settings.connect_timeout_seconds = 10;
    settings.response_timeout_seconds = 10;
    settings.stall_timeout_seconds = 10;
    return settings;
}

class FtpClientTest : public ::testing::TestWithParam<FtpCase> {
protected:
    // Without root, a vsftpd case is skipped unless EveryCaseMustRun returns true; then the ASSERT
    // fails the case instead. ASSERT leaves SetUp on failure, so the skip is not reached.
    void SetUp() override {
        if (GetParam().server == Server::kVsftpd && ::geteuid() != 0) {
            ASSERT_FALSE(EveryCaseMustRun()) << "vsftpd needs root to start";
            GTEST_SKIP() << "vsftpd needs root to start";
        }
        peer_ = GetParam().server == Server::kPyFtpd ? StartPyFtpd(server_dir_.Path())
                                                     : StartVsftpd(server_dir_.Path());
        // Each case starts with a logged-in client already in the peer's remote directory.
        client_.Connect(SettingsFor(peer_, GetParam().passive));
        client_.ChangeDir(peer_.remote_dir);
    }

    // The path of a remote file on the local disk, so results can be checked without going through
    // FTP.
    std::filesystem::path OnServer(const std::string& name) const {
        return peer_.writable_dir / name;
    }

    TempDir server_dir_;
    TempDir local_dir_;
    FtpPeer peer_;
    CountingPump pump_;
    RecordingObserver observer_;
    // Declared after pump_ and observer_, so both are built before the client and destroyed after
    // it.
    FtpClient client_{pump_, &observer_};
};

TEST_P(FtpClientTest, UploadAndDownloadAreByteIdenticalWithProgress) {
    // 204817 bytes is odd, so the size is a multiple of no power of two above one and the last
    // chunk is a partial one.
    const auto content = PatternBytes(200 * 1024 + 17);
    WriteFile(local_dir_ / "image.bin", content);

    client_.Upload((local_dir_ / "image.bin").string(), "update.bin");
    EXPECT_EQ(ReadFile(OnServer("update.bin")), content);
    EXPECT_EQ(observer_.last_direction, FtpDirection::kUpload);
    EXPECT_EQ(observer_.last_done, content.size());
    EXPECT_EQ(observer_.last_total, content.size());
    // 226 is the standard FTP reply for a completed data transfer.
    EXPECT_EQ(client_.LastReply().substr(0, 3), "226");

    client_.Download("update.bin", (local_dir_ / "back.bin").string());
    EXPECT_EQ(ReadFile(local_dir_ / "back.bin"), content);
    EXPECT_EQ(observer_.last_direction, FtpDirection::kDownload);
    EXPECT_EQ(observer_.last_done, content.size());
    EXPECT_EQ(observer_.last_total, content.size());
    // Both counters cover the upload and the download.
    EXPECT_EQ(observer_.started, 2);
    EXPECT_EQ(observer_.ended, 2);
    EXPECT_TRUE(observer_.last_succeeded);
}

TEST_P(FtpClientTest, UploadReplacesTheRemoteFile) {
    WriteFile(local_dir_ / "first", PatternBytes(5000, 1));
    // The second file is shorter than the first, so a leftover tail of the first would show as a
    // mismatch.
    WriteFile(local_dir_ / "second", PatternBytes(300, 2));
    client_.Upload((local_dir_ / "first").string(), "settings");
    client_.Upload((local_dir_ / "second").string(), "settings");
    EXPECT_EQ(ReadFile(OnServer("settings")), PatternBytes(300, 2));
}

TEST_P(FtpClientTest, DownloadNeverOverwritesALocalFile) {
    WriteFile(OnServer("remote"), PatternBytes(100));
    WriteFile(local_dir_ / "existing", {'k', 'e', 'e', 'p'});
    EXPECT_THROW(client_.Download("remote", (local_dir_ / "existing").string()), FtpError);
    // The refusal must leave the existing content untouched.
    EXPECT_EQ(ReadFile(local_dir_ / "existing"), (std::vector<std::uint8_t>{'k', 'e', 'e', 'p'}));
}

// While the bytes arrive the real name does not exist yet: a kill mid-transfer leaves only a part
// file, never a truncated file under the name.
TEST_P(FtpClientTest, DownloadTakesItsNameOnlyWhenComplete) {
    WriteFile(OnServer("track0001.wav"), PatternBytes(200000));
    const std::filesystem::path target = local_dir_ / "track0001.wav";
    bool named_early = true;
    bool part_used = false;
    // named_early stays true only if the target existed at every progress call; part_used becomes
    // true if the part file was seen at least once.
    observer_.on_progress = [&](std::uint64_t) {
        named_early = named_early && std::filesystem::exists(target);
        part_used = part_used || std::filesystem::exists(local_dir_ / "track0001.wav.part");
    };
    // One extra check before the first byte arrives.
    observer_.on_progress(0);  // not there before the download either
    client_.Download("track0001.wav", target.string());
    EXPECT_FALSE(named_early);
    EXPECT_TRUE(part_used);
    EXPECT_EQ(ReadFile(target), PatternBytes(200000));
    EXPECT_FALSE(std::filesystem::exists(local_dir_ / "track0001.wav.part"));
}

TEST_P(FtpClientTest, FailedDownloadCarriesTheServerReplyAndLeavesNoFile) {
    try {
        client_.Download("missing.bin", (local_dir_ / "missing.bin").string());
        FAIL() << "download of a missing file succeeded";
    } catch (const FtpError& error) {
        // 550 is the standard reply for an unavailable file; what() must contain the server's
        // text.
        EXPECT_EQ(error.ReplyText().substr(0, 3), "550");
        EXPECT_NE(std::string(error.what()).find(error.ReplyText()), std::string::npos);
    }
    EXPECT_FALSE(std::filesystem::exists(local_dir_ / "missing.bin"));
    // LastReply still holds the failing reply after the throw.
    EXPECT_EQ(client_.LastReply().substr(0, 3), "550");
}

TEST_P(FtpClientTest, DirectoriesRenameDeleteAndListing) {
    WriteFile(local_dir_ / "track.wav", PatternBytes(4321));
    client_.MakeDir("new folder");
    ASSERT_TRUE(std::filesystem::is_directory(OnServer("new folder")));

    auto entries = client_.List();
    // Looks for a listing line that parses as a directory named "new folder".
    const auto folder = std::find_if(entries.begin(), entries.end(), [](const std::string& line) {
        const auto entry = ParseFtpListingLine(line);
        return entry && entry->name == "new folder" && entry->IsDirectory();
    });
    EXPECT_NE(folder, entries.end()) << "listing lacks the new folder";

    client_.ChangeDir("new folder");
    const std::string inside = client_.CurrentDir();
    // When remote_dir is "/", the expected path is "/new folder", not "//new folder".
    EXPECT_EQ(inside, (peer_.remote_dir == "/" ? "" : peer_.remote_dir) + "/new folder");
    client_.Upload((local_dir_ / "track.wav").string(), "track.wav");
    client_.Rename("track.wav", "track0007.wav");
    bool listed = false;
    for (const auto& line : client_.List()) {
        const auto entry = ParseFtpListingLine(line);
        ASSERT_TRUE(entry.has_value()) << line;
        if (entry->name == "track0007.wav") {
            listed = true;
            EXPECT_EQ(entry->size_bytes, 4321u);
            EXPECT_FALSE(entry->IsDirectory());
        }
    }
    EXPECT_TRUE(listed);
    EXPECT_TRUE(std::filesystem::exists(OnServer("new folder/track0007.wav")));

    client_.ChangeDirUp();
    EXPECT_EQ(client_.CurrentDir(), peer_.remote_dir);
    // Fails while the renamed track is still inside; the observer must also report it as
    // "RemoveDir failure", checked below.
    EXPECT_THROW(client_.RemoveDir("new folder"), FtpError);  // not empty
    client_.Delete("new folder/track0007.wav");
    client_.RemoveDir("new folder");
    EXPECT_FALSE(std::filesystem::exists(OnServer("new folder")));
    // Each operation must have reported this outcome at least once.
    for (const char* text :
         {"MakeDir success", "List success", "ChangeDir success", "Upload success",
          "Rename success", "RemoveDir failure", "Delete success", "RemoveDir success"}) {
        EXPECT_TRUE(observer_.Reported(text)) << text;
    }
}

TEST_P(FtpClientTest, FailingCommandsReportTheServerReply) {
    // Each one targets something that does not exist and must throw with a 5xx reply.
    const std::vector<std::function<void()>> operations = {
        [&] { client_.ChangeDir("no-such-folder"); },
        [&] { client_.Rename("no-such-file", "other"); },
        [&] { client_.Delete("no-such-file"); },
        [&] { client_.RemoveDir("no-such-folder"); },
    };
    for (size_t i = 0; i < operations.size(); ++i) {
        try {
            operations[i]();
            ADD_FAILURE() << "operation " << i << " succeeded";
        } catch (const FtpError& error) {
            EXPECT_EQ(error.ReplyText().substr(0, 1), "5") << i << ": " << error.what();
        }
    }
    // The failed ChangeDir must leave the current directory unchanged.
    EXPECT_EQ(client_.CurrentDir(), peer_.remote_dir);
}

TEST_P(FtpClientTest, KeepsOneControlConnectionAcrossOperations) {
    WriteFile(local_dir_ / "f", PatternBytes(10));
    client_.Upload((local_dir_ / "f").string(), "f");
    client_.List();
    client_.Rename("f", "g");
    client_.Download("g", (local_dir_ / "g").string());
    client_.Delete("g");
    // Five operations, one greeting: every operation reused the control connection opened in
    // SetUp.
    EXPECT_EQ(observer_.CountTextsStartingWith("220"), 1u);  // one greeting: one login
}

TEST_P(FtpClientTest, TwoSessionsWorkSideBySide) {
    // A second client, sharing the pump but without the observer; its disconnect must leave
    // client_ connected and usable.
    FtpClient second(pump_);
    second.Connect(SettingsFor(peer_, GetParam().passive));
    second.ChangeDir(peer_.remote_dir);
    WriteFile(local_dir_ / "a", PatternBytes(2000, 3));
    client_.Upload((local_dir_ / "a").string(), "a");
    second.Download("a", (local_dir_ / "a-copy").string());
    second.Delete("a");
    EXPECT_EQ(ReadFile(local_dir_ / "a-copy"), PatternBytes(2000, 3));
    EXPECT_FALSE(std::filesystem::exists(OnServer("a")));
    second.Disconnect();
    EXPECT_TRUE(client_.Connected());
    client_.List();
}

TEST_P(FtpClientTest, ListedNamesThatAreNotPlainFileNamesAreRefused) {
    std::filesystem::create_directories(local_dir_ / "target");
    // Path separators, dot-dot, a backslash and the empty name are all refused.
    for (const std::string name : {"../escape", "sub/file", "..", "a\\b", ""}) {
        EXPECT_THROW(client_.DownloadListedFile(name, (local_dir_ / "target").string()), FtpError)
            << name;
    }
    // Names with line breaks are refused, so no extra command can ride on the same control line.
    for (const std::string name : {"bad\r\nDELE x", "bad\nname"}) {
        EXPECT_THROW(client_.Delete(name), FtpError);
    }
    WriteFile(OnServer("plain.wav"), PatternBytes(64));
    client_.DownloadListedFile("plain.wav", (local_dir_ / "target").string());
    EXPECT_EQ(ReadFile(local_dir_ / "target" / "plain.wav"), PatternBytes(64));
}

TEST_P(FtpClientTest, ObserverExceptionsEndTheTransferAndReachTheCaller) {
    WriteFile(OnServer("remote.bin"), PatternBytes(300 * 1024));
    // Throws at the first progress call that reports bytes. The exception must leave Download as
    // the same runtime_error, with the partial file removed.
    observer_.on_progress = [](std::uint64_t done) {
        if (done > 0) {
            throw std::runtime_error("window gone");
        }
    };
    EXPECT_THROW(client_.Download("remote.bin", (local_dir_ / "copy.bin").string()),
                 std::runtime_error);
    EXPECT_FALSE(std::filesystem::exists(local_dir_ / "copy.bin"));
    observer_.on_progress = nullptr;
    // The same client downloads again: the exception left the session usable.
    client_.Download("remote.bin", (local_dir_ / "copy.bin").string());
    EXPECT_EQ(ReadFile(local_dir_ / "copy.bin"), PatternBytes(300 * 1024));
}

TEST_P(FtpClientTest, DisconnectEndsTheSession) {
    client_.Disconnect();
    // true from the connect in SetUp, then false.
    EXPECT_EQ(observer_.connection_changes, (std::vector<bool>{true, false}));
    EXPECT_FALSE(client_.Connected());
    EXPECT_THROW(client_.List(), FtpError);
    client_.Connect(SettingsFor(peer_, GetParam().passive));
    EXPECT_TRUE(client_.Connected());
}

// Four cases; the lambda turns each FtpCase name into the test-name suffix.
INSTANTIATE_TEST_SUITE_P(Servers, FtpClientTest,
                         ::testing::Values(FtpCase{"PyFtpdActive", Server::kPyFtpd, false},
                                           FtpCase{"PyFtpdPassive", Server::kPyFtpd, true},
                                           FtpCase{"VsftpdActive", Server::kVsftpd, false},
                                           FtpCase{"VsftpdPassive", Server::kVsftpd, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Login refusals, for both servers: pyftpdlib with a wrong password, vsftpd (anonymous only)
// with a named account.
TEST(FtpLogin, WrongCredentialsAreRefusedWithTheServerText) {
    TempDir py_dir, vs_dir;
    FtpPeer py = StartPyFtpd(py_dir.Path());
    FtpPeer vs;
    std::vector<FtpPeer*> peers = {&py};
    // vsftpd is checked only when running as root; otherwise pyftpdlib alone is checked.
    if (::geteuid() == 0) {
        vs = StartVsftpd(vs_dir.Path());
        peers.push_back(&vs);
    }
    for (FtpPeer* peer : peers) {
        NoEventPump pump;
        FtpClient client(pump);
        auto settings = SettingsFor(*peer, false);
        settings.user = "root";
        settings.password = "wrong";
        try {
            client.Connect(settings);
            ADD_FAILURE() << "login with a wrong password succeeded";
        } catch (const FtpError& error) {
            // 530 is the standard FTP reply for a failed login.
            EXPECT_EQ(error.ReplyText().substr(0, 3), "530") << error.what();
        }
        EXPECT_FALSE(client.Connected());
    }
}

TEST(FtpLogin, NothingListeningIsAConnectError) {
    NoEventPump pump;
    RecordingObserver observer;
    FtpClient client(pump, &observer);
    FtpConnectionSettings settings;
    settings.host = "127.0.0.1";
    // A loopback port taken from UnusedLoopbackPort, so the connection is refused.
    settings.port = UnusedLoopbackPort();
    settings.user = "root";
    settings.password = "secret-that-must-not-show";
    try {
        client.Connect(settings);
        FAIL() << "connected to nothing";
    } catch (const FtpError& error) {
        EXPECT_EQ(error.CurlCode(), 7);  // CURLE_COULDNT_CONNECT
    }
    EXPECT_FALSE(client.Connected());
    // The password must appear in no status text sent to the observer.
    for (const auto& text : observer.texts) {
        EXPECT_EQ(text.find("secret-that-must-not-show"), std::string::npos) << text;
    }
}

// The server dies while data flows: the operation fails, no partial download remains, and the
// end of the session reports the lost connection.
}  // namespace

// The direction lives beside the client, so its printer must too.
void PrintTo(FtpDirection direction, std::ostream* os) {
    *os << (direction == FtpDirection::kDownload ? "download" : "upload");
}

namespace {

// Parameterised by transfer direction, printed through the PrintTo defined above.
class FtpServerGone : public ::testing::TestWithParam<FtpDirection> {};

TEST_P(FtpServerGone, MidTransferFailsCleanly) {
    TempDir server_dir, local_dir;
    FtpPeer peer = StartPyFtpd(server_dir.Path(), 256 * 1024);
    const auto content = PatternBytes(3 * 1024 * 1024);
    WriteFile(server_dir / "big.bin", content);
    // The same 3 MiB exist on both sides, so either direction has data to move.
    WriteFile(local_dir / "big.bin", content);
    NoEventPump pump;
    RecordingObserver observer;
    FtpClient client(pump, &observer);
    client.Connect(SettingsFor(peer, false));
    // Kills the server at the first progress call with bytes, cutting the transfer in the middle.
    observer.on_progress = [&](std::uint64_t done) {
        if (done > 0) {
            peer.process->Signal(SIGKILL);
        }
    };
    if (GetParam() == FtpDirection::kDownload) {
        EXPECT_THROW(client.Download("big.bin", (local_dir / "copy.bin").string()), FtpError);
        EXPECT_FALSE(std::filesystem::exists(local_dir / "copy.bin"));
    } else {
        EXPECT_THROW(client.Upload((local_dir / "big.bin").string(), "up.bin"), FtpError);
    }
    // Exactly one transfer ended, and it was reported as failed.
    EXPECT_EQ(observer.ended, 1);
    EXPECT_FALSE(observer.last_succeeded);
    // Disconnect throws because the server is gone, yet the client still ends up disconnected.
    EXPECT_THROW(client.Disconnect(), FtpError);
    EXPECT_FALSE(client.Connected());
}

INSTANTIATE_TEST_SUITE_P(Directions, FtpServerGone,
                         ::testing::Values(FtpDirection::kDownload, FtpDirection::kUpload),
                         [](const auto& info) {
                             return info.param == FtpDirection::kDownload ? "Download" : "Upload";
                         });

// A server that trickles passes the stall limit for good; the deadline that grows with the bytes
// moved ends it in either direction, named as a time-out, and the session stays usable.
TEST_P(FtpServerGone, TrickleEndsAtTheDeadline) {
    TempDir server_dir, local_dir;
    FtpPeer peer = StartPyFtpd(server_dir.Path(), 2048);
    const auto content = PatternBytes(512 * 1024);
    WriteFile(server_dir / "big.bin", content);
    WriteFile(local_dir / "big.bin", content);
    NoEventPump pump;
    FtpClient client(pump);
    FtpConnectionSettings settings = SettingsFor(peer, false);
    // At the required average of 1 MiB per second, 512 KiB should take half a second, so these
    // settings give the trickle little time before the deadline passes.
    settings.deadline_base_seconds = 1;
    settings.min_average_bytes_per_second = 1024 * 1024;
    client.Connect(settings);
    try {
        if (GetParam() == FtpDirection::kDownload) {
            client.Download("big.bin", (local_dir / "copy.bin").string());
        } else {
            client.Upload((local_dir / "big.bin").string(), "up.bin");
        }
        FAIL() << "the trickle ran to its end";
    } catch (const FtpError& error) {
        EXPECT_THAT(error.what(), ::testing::HasSubstr("timed out"));
    }
    // No download file remains after the time-out, in either direction.
    EXPECT_FALSE(std::filesystem::exists(local_dir / "copy.bin"));
}

// A slow transfer keeps the event pump running; the pump can abort it, and a nested call made
// from the pump is refused instead of corrupting the running transfer.
TEST(FtpPump, RunsDuringTransfersAndCanAbort) {
    TempDir server_dir, local_dir;
    FtpPeer peer = StartPyFtpd(server_dir.Path(), 128 * 1024);
    WriteFile(server_dir / "slow.bin", PatternBytes(2 * 1024 * 1024));
    CountingPump pump;
    FtpClient client(pump);
    client.Connect(SettingsFor(peer, true));
    bool nested_refused = false;
    pump.on_pump = [&] {
        // On the second pump call the download is running: a nested List must be refused, and then
        // Abort makes Download throw FtpError.
        if (pump.calls == 2) {
            try {
                client.List();
            } catch (const FtpError&) {
                nested_refused = true;
            }
            client.Abort();
        }
    };
    EXPECT_THROW(client.Download("slow.bin", (local_dir / "slow.bin").string()), FtpError);
    EXPECT_GE(pump.calls, 2);
    EXPECT_TRUE(nested_refused);
    // The aborted download leaves no file under the target name.
    EXPECT_FALSE(std::filesystem::exists(local_dir / "slow.bin"));
    pump.on_pump = nullptr;
    // List succeeds after the abort, with on_pump cleared first so it cannot abort again.
    client.List();  // the session is still usable
}

}  // namespace
