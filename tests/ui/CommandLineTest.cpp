// Command line of the zoratovix executable.
#include <gtest/gtest.h>

#include "source/app/CommandLine.h"

namespace {

TEST(CommandLine, DefaultsWithoutArguments) {
    // With no arguments, every option keeps its default and no error is set.
    const CommandLineOptions o = ParseCommandLine({});
    EXPECT_TRUE(o.error.empty());
    EXPECT_FALSE(o.settings_path.has_value());
    EXPECT_EQ(o.telnet_port, 23);
    EXPECT_EQ(o.ftp_port, 21);
    EXPECT_EQ(o.voip_port, 23000);
    EXPECT_FALSE(o.help);
    EXPECT_FALSE(o.version);
}

TEST(CommandLine, ValuesInBothForms) {
    const CommandLineOptions o =
        ParseCommandLine({"--settings", "/tmp/a b.ini", "--telnet-port=2323", "--ftp-port", "2121",
                          "--voip-port=40000", "--version"});
    EXPECT_TRUE(o.error.empty()) << o.error;
    EXPECT_EQ(o.settings_path, "/tmp/a b.ini");
    EXPECT_EQ(o.telnet_port, 2323);
    EXPECT_EQ(o.ftp_port, 2121);
    EXPECT_EQ(o.voip_port, 40000);
    EXPECT_TRUE(o.version);
    EXPECT_TRUE(ParseCommandLine({"--help"}).help);
    EXPECT_EQ(ParseCommandLine({"--check-csv", "plan.csv"}).check_csv_path, "plan.csv");
    EXPECT_EQ(ParseCommandLine({"--check-csv=a b.csv"}).check_csv_path, "a b.csv");
    EXPECT_FALSE(ParseCommandLine({}).check_csv_path.has_value());
}

TEST(CommandLine, RefusedArguments) {
    // Each list must be refused: ports outside 1 to 65535 or with trailing characters, a missing
    // or empty value, an unknown option, and a bare positional argument.
    const std::vector<std::vector<std::string>> refused = {
        {"--telnet-port", "0"},  {"--telnet-port", "65536"},
        {"--ftp-port", "21x"},   {"--voip-port"},
        {"--settings="},         {"--bogus"},
        {"--telnet-port", "-1"}, {"extra"},
        {"--check-csv"},         {"--check-csv="},
    };
    for (const auto& arguments : refused) {
        // arguments[0] is streamed so a failure names the case.
        EXPECT_FALSE(ParseCommandLine(arguments).error.empty()) << arguments[0];
    }
}

}  // namespace
