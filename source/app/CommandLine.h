// The console's command line: settings file and the gateway's service ports.
#pragma once

#include <optional>
#include <string>
#include <vector>

struct CommandLineOptions {
    std::optional<std::string> settings_path;  // default: the per-user settings file
    int telnet_port = 23;
    int ftp_port = 21;
    int voip_port = 23000;
    std::optional<std::string> check_csv_path;  // --check-csv: check a frequency plan and exit
    bool help = false;
    bool version = false;
    std::string error;  // not empty: the arguments were refused
};

// arguments without the program name; "--name value" and "--name=value" both work.
CommandLineOptions ParseCommandLine(const std::vector<std::string>& arguments);
std::string CommandLineHelp(const std::string& program);
