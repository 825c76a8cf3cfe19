// The mirrored gateway values the encoder compares against before sending, so that unchanged
// values make no traffic. Read from the device state mirror; tests use a plain fake.
#pragma once

#include <cstdint>
#include <string>

// The pending network settings (those that take effect at the gateway's next reset).
struct PendingNetworkSettings {
    std::string address;
    std::string netmask;
    std::string gateway;
    bool network_enabled = false;
    bool use_dhcp = false;
};

class MirroredSettings {
public:
    virtual ~MirroredSettings() = default;

    // Indexes are 0-based (ports 0..11, groups 0..11); the encoder checks them before asking.
    virtual std::string RadioName(int port_index) const = 0;
    virtual std::string GroupName(int group_index) const = 0;
    virtual std::string RadioDescription(int port_index) const = 0;

    virtual std::uint32_t TxAudioLevel(int port_index) const = 0;
    virtual std::uint32_t RxAudioLevel(int port_index) const = 0;
    virtual std::uint32_t RxAudioDelay(int port_index) const = 0;
    virtual std::uint32_t VoxThreshold(int port_index) const = 0;
    virtual int VoxResponse(int port_index) const = 0;
    virtual std::uint16_t ToneLevel(int port_index) const = 0;
    virtual std::uint16_t VoiceGain(int port_index) const = 0;

    // Port masks, bit n = port n+1.
    virtual std::uint16_t TxLineNotMicLevelMask() const = 0;
    virtual std::uint16_t RxAgcEnabledMask() const = 0;
    virtual std::uint16_t IdsDisabledMask() const = 0;  // en_disable_ids

    // The setting (second 16-bit half) of a gateway timer, 0..306.
    virtual std::uint16_t TimerSetting(int timer_number) const = 0;

    virtual PendingNetworkSettings PendingNetwork() const = 0;

    // The DTMF code of gateway command 557, which enters programming mode.
    virtual std::string ProgrammingEntryCode() const = 0;
};
