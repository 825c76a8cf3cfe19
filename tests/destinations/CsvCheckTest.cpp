// "--check-csv": the plan as native CSV on one stream, the refused rows on the other, and the
// exit status.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "source/destinations/CsvCheck.h"

namespace {

class CsvCheckTest : public testing::Test {
protected:
    // The test name is part of the folder name, so each test in this process has its own folder.
    CsvCheckTest() {
        folder_ = std::filesystem::temp_directory_path() /
                  ("zt_csv_check_" + std::to_string(getpid()) + "_" +
                   testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder_);
    }
    ~CsvCheckTest() override { std::filesystem::remove_all(folder_); }

    std::string Write(const std::string& name, const std::string& bytes) {
        const std::filesystem::path path = folder_ / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }
    // Both streams are cleared first, so each call is compared only with what it wrote.
    int Check(const std::string& path) {
        out.str("");
        errors.str("");
        return destinations_csv::CheckCsvFile(path, out, errors);
    }

    std::filesystem::path folder_;
    std::ostringstream out;
    std::ostringstream errors;
};

const std::string kHeader =
    "Channel,RX Freq,TX Freq,RF Pwr,Bandwidth,CTCSS Freq,DCS Code,Subaudible RX/TX,"
    "Enabled for ports,Description,\r\n";

// A leading zero reads the channel in base eight, so 010 becomes 8; the frequency gets six
// decimals, h, n and t expand to high, narrow and TX, 100 becomes 100.0, and an all-empty row is
// kept.
TEST_F(CsvCheckTest, AllRowsMapGivesZeroAndTheNativeLines) {
    EXPECT_EQ(Check(Write("ok.csv", kHeader + "010,,,,,,,,\"1-3\",Fire,\r\n"
                                              ",146.52,,h,n,100,,t,,Rptr,\r\n,,,,,,,,,,\r\n")),
              0);
    EXPECT_EQ(out.str(), kHeader +
                             "8,,,,,,,,,Fire,\r\n"
                             ",146.520000,,high,narrow,100.0,,TX,,Rptr,\r\n"
                             ",,,,,,,,,,\r\n");
    EXPECT_EQ(errors.str(), "");
}

TEST_F(CsvCheckTest, RefusedRowsGiveOneAndOneLineEach) {
    // The input has no header, yet the output still starts with kHeader and line numbers begin at
    // the first row; "08" is refused as a channel.
    EXPECT_EQ(Check(Write("some.csv", "08,,,,,,,,,,\r\n30,zz,,,,,,,,,\r\n1,,,,,,,,,A,\r\n")), 1);
    EXPECT_EQ(out.str(), kHeader + "1,,,,,,,,,A,\r\n");
    // One row with several problems gets a single line, its reasons joined by "; ".
    EXPECT_EQ(errors.str(),
              "In line 1: invalid channel of \"08\"\n"
              "In line 2: invalid RX frequency of \"zz\"; both a channel and RX/TX frequency "
              "specified.; invalid channel number of \"30\"\n");
}

// A missing path, a directory and a file one byte over kMaxCsvFileSize each give 2.
TEST_F(CsvCheckTest, UnreadableFileGivesTwo) {
    EXPECT_EQ(Check((folder_ / "missing.csv").string()), 2);
    EXPECT_NE(errors.str().find("missing.csv"), std::string::npos);
    EXPECT_EQ(Check(folder_.string()), 2);
    EXPECT_EQ(Check(Write("huge.csv", std::string(destinations_csv::kMaxCsvFileSize + 1, 'x'))), 2);
}

}  // namespace
