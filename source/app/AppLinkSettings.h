// The current connection settings as the connection settings window sets them and the link reads
// them; plain values so both sides can share them.
#pragma once

#include <functional>
#include <string>

struct AppLinkSettings {
    bool tcp = false;
    int com_number = 1;
    int baud = 115200;
    std::string address = "0.0.0.0";
    int telnet_port = 23;
    std::function<std::string()> com_port_text;
    std::function<std::string()> device_password;
};
