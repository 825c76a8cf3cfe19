// The encoder's view of the device state mirror: the values it compares before sending.
#pragma once

#include "source/encoder/MirroredSettings.h"

class DeviceMirror;

// Adapts a DeviceMirror to MirroredSettings by reading each value straight from the mirror on
// every call. Nothing is cached, so the answers follow the mirror's current contents.
class DeviceMirrorSettings final : public MirroredSettings {
public:
    // Only a reference is kept, so the mirror must outlive this object.
    explicit DeviceMirrorSettings(const DeviceMirror& mirror) : mirror_(mirror) {}

    std::string RadioName(int port_index) const override;
    std::string GroupName(int group_index) const override;
    std::string RadioDescription(int port_index) const override;
    std::uint32_t TxAudioLevel(int port_index) const override;
    std::uint32_t RxAudioLevel(int port_index) const override;
    std::uint32_t RxAudioDelay(int port_index) const override;
    std::uint32_t VoxThreshold(int port_index) const override;
    int VoxResponse(int port_index) const override;
    std::uint16_t ToneLevel(int port_index) const override;
    std::uint16_t VoiceGain(int port_index) const override;
    std::uint16_t TxLineNotMicLevelMask() const override;
    std::uint16_t RxAgcEnabledMask() const override;
    std::uint16_t IdsDisabledMask() const override;
    std::uint16_t TimerSetting(int timer_number) const override;
    PendingNetworkSettings PendingNetwork() const override;
    std::string ProgrammingEntryCode() const override;

private:
    const DeviceMirror& mirror_;
};
