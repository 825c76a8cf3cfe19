// HttpClient against Python's http.server on loopback.
#include <gtest/gtest.h>

#include <regex>

#include "PeerProcess.h"
#include "source/transfer/HttpClient.h"

namespace {

// Each test gets a fresh http.server serving site_ on a port the system picks, plus a separate
// local_ folder as the download target.
class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        PeerProcess::Options options;
        // "-u" unbuffers Python's output so the banner reaches the pipe at once; port "0" lets the
        // system choose a free port.
        options.argv = {Python(), "-u",        "-m",          "http.server",
                        "--bind", "127.0.0.1", "--directory", site_.Path().string(),
                        "0"};
        options.pipe_stdio = true;
        server_ = std::make_unique<PeerProcess>(options);
        // ReadLine blocks until the banner arrives, so setup returns only once the server reports
        // its port.
        const std::string banner = server_->ReadLine();
        std::smatch match;
        // The port is taken from the banner; if no match is found, setup fails and the banner text
        // is shown.
        ASSERT_TRUE(std::regex_search(banner, match, std::regex("port ([0-9]+)"))) << banner;
        base_ = "http://127.0.0.1:" + match[1].str() + "/";
    }

    TempDir site_;
    TempDir local_;
    std::unique_ptr<PeerProcess> server_;
    std::string base_;
    NoEventPump pump_;
    // Built from pump_, which is declared earlier and so is constructed first.
    HttpClient client_{pump_};
};

TEST_F(HttpClientTest, ReadsASmallFileIntoMemory) {
    WriteFile(site_ / "Version.txt", {'3', '.', '1', '8', '\n'});
    EXPECT_EQ(client_.ReadSmallFile(base_ + "Version.txt"), "3.18\n");
}

// A 10000-byte file read with a 4096-byte limit returns exactly the first 4096 bytes, not an
// error.
TEST_F(HttpClientTest, SmallReadStopsAtItsLimit) {
    WriteFile(site_ / "long.txt", std::vector<std::uint8_t>(10000, 'x'));
    EXPECT_EQ(client_.ReadSmallFile(base_ + "long.txt", 4096), std::string(4096, 'x'));
}

TEST_F(HttpClientTest, DownloadsInBlocksWithProgress) {
    // 4096 * 5 + 123 = 20603 bytes: five full 4096-byte blocks plus a 123-byte tail, so six
    // progress calls are expected.
    const auto content = PatternBytes(4096 * 5 + 123);
    WriteFile(site_ / "ZoraTovix_Installer.exe", content);
    std::vector<std::uint64_t> bytes_seen;
    std::uint64_t blocks_seen = 0;
    std::uint64_t total_seen = 0;
    const auto count =
        client_.DownloadFile(base_ + "ZoraTovix_Installer.exe", (local_ / "installer.exe").string(),
                             [&](std::uint64_t blocks, std::uint64_t bytes, std::uint64_t total) {
                                 blocks_seen = blocks;
                                 bytes_seen.push_back(bytes);
                                 total_seen = total;
                             });
    EXPECT_EQ(count, content.size());
    EXPECT_EQ(ReadFile(local_ / "installer.exe"), content);
    EXPECT_EQ(blocks_seen, 6u);
    ASSERT_EQ(bytes_seen.size(), 6u);
    // Every call except the last reports a whole number of blocks (4096, 8192, ... 20480); the
    // last reports all 20603 bytes.
    for (size_t i = 0; i + 1 < bytes_seen.size(); ++i) {
        EXPECT_EQ(bytes_seen[i], (i + 1) * 4096);
    }
    EXPECT_EQ(bytes_seen.back(), content.size());
    // The total passed to the callback must equal the file's real size.
    EXPECT_EQ(total_seen, content.size());
}

// A 404 must raise HttpError of kind kServerError with the status kept, and the target must not
// exist afterward.
TEST_F(HttpClientTest, MissingFileIsAServerErrorAndLeavesNoFile) {
    try {
        client_.DownloadFile(base_ + "nothing.exe", (local_ / "nothing.exe").string());
        FAIL() << "a missing file downloaded";
    } catch (const HttpError& error) {
        EXPECT_EQ(error.GetKind(), HttpError::Kind::kServerError);
        EXPECT_EQ(error.Status(), 404);
    }
    EXPECT_FALSE(std::filesystem::exists(local_ / "nothing.exe"));
    try {
        // Version.txt is never written into this test's fresh site_, so this read is a 404 as
        // well.
        client_.ReadSmallFile(base_ + "Version.txt");
        FAIL() << "a missing file was read";
    } catch (const HttpError& error) {
        EXPECT_EQ(error.GetKind(), HttpError::Kind::kServerError);
        EXPECT_EQ(error.Status(), 404);
    }
}

TEST_F(HttpClientTest, NoServerMeansNotOnline) {
    // UnusedLoopbackPort returns a port nobody was listening on a moment ago, so the connection is
    // refused and must be classed kNotOnline rather than as a server error.
    const std::string nowhere = "http://127.0.0.1:" + std::to_string(UnusedLoopbackPort()) + "/";
    try {
        client_.ReadSmallFile(nowhere + "Version.txt");
        FAIL() << "read from nowhere";
    } catch (const HttpError& error) {
        EXPECT_EQ(error.GetKind(), HttpError::Kind::kNotOnline);
    }
    // The download fails the same way and must not create the target.
    EXPECT_THROW(client_.DownloadFile(nowhere + "x", (local_ / "x").string()), HttpError);
    EXPECT_FALSE(std::filesystem::exists(local_ / "x"));
}

TEST_F(HttpClientTest, UnwritableTargetIsATransferError) {
    WriteFile(site_ / "f", PatternBytes(10));
    try {
        // The target's folder does not exist, so the local file cannot be opened; that must be
        // kTransfer even though the server answered.
        client_.DownloadFile(base_ + "f", (local_ / "no-folder" / "f").string());
        FAIL() << "wrote into a missing folder";
    } catch (const HttpError& error) {
        EXPECT_EQ(error.GetKind(), HttpError::Kind::kTransfer);
    }
}

}  // namespace

namespace {

// A 12288-byte file against the 8192-byte value given as SetLimits' second argument must be
// refused as kTooLarge, with no file left behind.
TEST_F(HttpClientTest, DownloadOverTheSizeLimitIsRefusedAndLeavesNoFile) {
    WriteFile(site_ / "big.bin", PatternBytes(3 * 4096));
    client_.SetLimits(60, 2 * 4096);
    try {
        client_.DownloadFile(base_ + "big.bin", (local_ / "big.bin").string());
        FAIL() << "a file over the limit was downloaded";
    } catch (const HttpError& error) {
        EXPECT_EQ(error.GetKind(), HttpError::Kind::kTooLarge);
    }
    EXPECT_FALSE(std::filesystem::exists(local_ / "big.bin"));
}

}  // namespace
