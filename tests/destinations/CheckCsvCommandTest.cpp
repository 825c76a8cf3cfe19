// "zoratovix --check-csv FILE" as a technician runs it: no display, no gateway.
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

namespace {

// One console run: the exit code, or -1 when the process did not exit normally, and all it wrote
// to each stream.
struct CheckRun {
    int status = -1;
    std::string out;
    std::string errors;
};

class CheckCsvCommand : public testing::Test {
protected:
    // The folder is named by the process id, so two test binaries running at once do not share
    // out.txt; the destructor removes it with every file written inside.
    CheckCsvCommand() {
        folder_ = std::filesystem::temp_directory_path() /
                  ("zt_check_csv_command_" + std::to_string(getpid()));
        std::filesystem::create_directories(folder_);
    }
    ~CheckCsvCommand() override { std::filesystem::remove_all(folder_); }

    std::string Write(const std::string& name, const std::string& bytes) {
        const auto path = folder_ / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }
    static std::string ReadAll(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // The console with DISPLAY and the platform plugin unset, so it would fail if it needed one.
    CheckRun Check(const std::string& file) {
        // Both capture files are reused by every Check call; the shell's > redirection truncates
        // them first, so each run reads only its own output.
        const auto out = folder_ / "out.txt";
        const auto errors = folder_ / "errors.txt";
        // Each path is wrapped in single quotes so a path with spaces still reaches the console as
        // one argument; ZT_CONSOLE is a macro not defined in this file, so it comes from the
        // build.
        const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM '" +
                                    std::string(ZT_CONSOLE) + "' --check-csv '" + file + "' >'" +
                                    out.string() + "' 2>'" + errors.string() + "'";
        CheckRun run;
        const int status = std::system(command.c_str());
        // std::system returns a wait status; only a normal exit gives the program's code, so a
        // crash or signal shows as -1 and fails every status check below.
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        run.out = ReadAll(out);
        run.errors = ReadAll(errors);
        return run;
    }

    std::filesystem::path folder_;
};

const std::string kHeader =
    "Channel,RX Freq,TX Freq,RF Pwr,Bandwidth,CTCSS Freq,DCS Code,Subaudible RX/TX,"
    "Enabled for ports,Description,\r\n";

// The three codes: 0 when every row maps, 1 when some rows are refused, 2 when the file cannot be
// read.
TEST_F(CheckCsvCommand, ExitStatusAndStreams) {
    // The CHIRP row comes out in the native layout, its one frequency used for both RX and TX.
    const CheckRun ok =
        Check(Write("ok.csv", "Location,Name,Frequency,Mode\n1,Simplex,146.52,FM\n"));
    EXPECT_EQ(ok.status, 0);
    EXPECT_EQ(ok.out, kHeader + ",146.520000,146.520000,,wide,,,,,Simplex,\r\n");
    EXPECT_EQ(ok.errors, "");

    const CheckRun some = Check(Write("some.csv", kHeader + "08,,,,,,,,,,\r\n3,,,,,,,,,Ch3,\r\n"));
    EXPECT_EQ(some.status, 1);
    EXPECT_EQ(some.out, kHeader + "3,,,,,,,,,Ch3,\r\n");
    EXPECT_EQ(some.errors, "In line 2: invalid channel of \"08\"\n");

    // Only the file's name is looked for in the message, not its exact wording.
    const CheckRun unreadable = Check((folder_ / "absent.csv").string());
    EXPECT_EQ(unreadable.status, 2);
    EXPECT_EQ(unreadable.out, "");
    EXPECT_NE(unreadable.errors.find("absent.csv"), std::string::npos);
}

}  // namespace
