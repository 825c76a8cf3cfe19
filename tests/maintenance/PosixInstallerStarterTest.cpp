// The console's own starter with real programs: small shell scripts that report through a FIFO
// what they are and what they were given.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>

#include "PeerProcess.h"
#include "source/maintenance/PosixInstallerStarter.h"

namespace {

namespace fs = std::filesystem;

// What a started script writes into it, waited for up to a bound.
class Fifo {
public:
    // The FIFO is created with mode 0600 and opened non-blocking, so the open returns without
    // waiting for a script to open the write end.
    explicit Fifo(const fs::path& path) : path_(path) {
        if (::mkfifo(path.c_str(), 0600) != 0) {
            throw std::runtime_error("mkfifo " + path.string());
        }
        descriptor_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    }
    ~Fifo() { ::close(descriptor_); }
    const fs::path& Path() const { return path_; }

    // Everything the first writer wrote, once it has closed its end.
    std::string Read(std::chrono::seconds bound = std::chrono::seconds(20)) {
        std::string text;
        const auto deadline = std::chrono::steady_clock::now() + bound;
        while (std::chrono::steady_clock::now() < deadline) {
            pollfd ready{descriptor_, POLLIN, 0};
            if (::poll(&ready, 1, 1000) <= 0) {
                continue;
            }
            char block[512];
            const ssize_t got = ::read(descriptor_, block, sizeof block);
            if (got > 0) {
                text.append(block, static_cast<size_t>(got));
            } else if (got == 0 || (ready.revents & POLLHUP) != 0) {
                break;
            }
        }
        return text;
    }

private:
    fs::path path_;
    int descriptor_ = -1;
};

// The shebang is prepended so the kernel runs the file with /bin/sh. The mode is set after
// writing, so it can also leave a script without execute permission.
void WriteScript(const fs::path& path, const std::string& body, fs::perms mode) {
    const std::string text = "#!/bin/sh\n" + body + "\n";
    WriteFile(path, {text.begin(), text.end()});
    fs::permissions(path, mode);
}

// This mode is owner read/write/execute plus read and execute for group and others, that is 0755.
constexpr fs::perms kExecutable = fs::perms::owner_all | fs::perms::group_read |
                                  fs::perms::group_exec | fs::perms::others_read |
                                  fs::perms::others_exec;

class PosixInstallerStarterTest : public ::testing::Test {
protected:
    TempDir folder_;
    Fifo fifo_{folder_ / "report"};
};

// The descriptor is opened on the first script, refusing a symlink. Another script is then renamed
// over the same path. Reading "checked" shows the starter ran the opened file, not what the path
// names now.
TEST_F(PosixInstallerStarterTest, RunsWhatTheDescriptorHoldsNotWhatThePathNamesNow) {
    const fs::path installer = folder_ / "ZoraTovix_Installer";
    WriteScript(installer, "echo checked > '" + fifo_.Path().string() + "'", kExecutable);
    const int descriptor = ::open(installer.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    ASSERT_GE(descriptor, 0);
    const fs::path swapped = folder_ / "swapped";
    WriteScript(swapped, "echo swapped > '" + fifo_.Path().string() + "'", kExecutable);
    fs::rename(swapped, installer);

    PosixInstallerStarter starter;
    EXPECT_TRUE(starter.RunProgram(descriptor, installer.string()));
    EXPECT_EQ(fifo_.Read(), "checked\n");
    ::close(descriptor);
}

// Mode 0600 has no execute bit, so starting the program from its descriptor must report failure.
TEST_F(PosixInstallerStarterTest, ProgramThatCannotBeExecutedIsReported) {
    const fs::path installer = folder_ / "ZoraTovix_Installer";
    WriteScript(installer, "echo ran > '" + fifo_.Path().string() + "'",
                fs::perms::owner_read | fs::perms::owner_write);
    const int descriptor = ::open(installer.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(descriptor, 0);
    PosixInstallerStarter starter;
    EXPECT_FALSE(starter.RunProgram(descriptor, installer.string()));
    ::close(descriptor);
}

// The opener script prints its argument count and its first argument. The package path contains
// spaces, a semicolon, quotes and `$(...)`. Getting back "1|" followed by the whole path shows it
// arrived as one argument, unexpanded.
TEST_F(PosixInstallerStarterTest, OpenerGetsThePathAsOneArgumentWithoutAShell) {
    const fs::path opener = folder_ / "opener";
    WriteScript(opener, "printf '%s|%s' \"$#\" \"$1\" > '" + fifo_.Path().string() + "'",
                kExecutable);
    const std::string package = (folder_ / "my cache; touch x'$(id)'.deb").string();
    PosixInstallerStarter starter(opener.string());
    EXPECT_TRUE(starter.OpenWithDesktop(package));
    EXPECT_EQ(fifo_.Read(), "1|" + package);
}

TEST_F(PosixInstallerStarterTest, MissingOpenerIsReported) {
    PosixInstallerStarter starter((folder_ / "no-such-opener").string());
    EXPECT_FALSE(starter.OpenWithDesktop((folder_ / "z.deb").string()));
}

}  // namespace
