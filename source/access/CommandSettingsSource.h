// What the command editor reads of one gateway command from the device state mirror.
#pragma once

#include <cstdint>
#include <string>

inline constexpr int kGatewayCommandCount = 1000;

struct GatewayCommandSettings {
    std::string name;                     // the digits that invoke it, up to 6 characters
    int security_level = 0;               // 0..7
    std::uint16_t blocked_receivers = 0;  // bit p-1 set: receiver port p may not execute it
};

class CommandSettingsSource {
public:
    virtual ~CommandSettingsSource() = default;

    // number 0..999
    virtual GatewayCommandSettings Command(int number) const = 0;
};
