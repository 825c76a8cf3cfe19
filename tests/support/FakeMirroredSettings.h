// Mirrored values as plain fields, so each test states the gateway's side in one line.
#pragma once

#include <array>
#include <map>

#include "source/encoder/MirroredSettings.h"

// Each getter returns its public field unchanged, so a test states the gateway's side by assigning
// fields. Per-index getters read the entry at that index from a 12-entry array.
class FakeMirroredSettings : public MirroredSettings {
public:
    std::string RadioName(int p) const override { return radio_name[p]; }
    std::string GroupName(int g) const override { return group_name[g]; }
    std::string RadioDescription(int p) const override { return radio_description[p]; }
    std::uint32_t TxAudioLevel(int p) const override { return tx_audio_level[p]; }
    std::uint32_t RxAudioLevel(int p) const override { return rx_audio_level[p]; }
    std::uint32_t RxAudioDelay(int p) const override { return rx_audio_delay[p]; }
    std::uint32_t VoxThreshold(int p) const override { return vox_threshold[p]; }
    int VoxResponse(int p) const override { return vox_response[p]; }
    // Several getters read fields with different names: ToneLevel reads tone_level0, and the three
    // mask getters read tx_line_not_mic_level, rx_agc_enabled and en_disable_ids.
    std::uint16_t ToneLevel(int p) const override { return tone_level0[p]; }
    std::uint16_t VoiceGain(int p) const override { return voice_gain[p]; }
    std::uint16_t TxLineNotMicLevelMask() const override { return tx_line_not_mic_level; }
    std::uint16_t RxAgcEnabledMask() const override { return rx_agc_enabled; }
    std::uint16_t IdsDisabledMask() const override { return en_disable_ids; }
    // A timer absent from the map reads as 0, so a test sets only the timers it checks.
    std::uint16_t TimerSetting(int timer_number) const override {
        const auto it = timers.find(timer_number);
        return it == timers.end() ? 0 : it->second;
    }
    PendingNetworkSettings PendingNetwork() const override { return network; }
    std::string ProgrammingEntryCode() const override { return programming_entry_code; }

    std::array<std::string, 12> radio_name{};
    std::array<std::string, 12> group_name{};
    std::array<std::string, 12> radio_description{};
    std::array<std::uint32_t, 12> tx_audio_level{};
    std::array<std::uint32_t, 12> rx_audio_level{};
    std::array<std::uint32_t, 12> rx_audio_delay{};
    std::array<std::uint32_t, 12> vox_threshold{};
    std::array<int, 12> vox_response{};
    std::array<std::uint16_t, 12> tone_level0{};
    std::array<std::uint16_t, 12> voice_gain{};
    std::uint16_t tx_line_not_mic_level = 0;
    // Non-zero defaults: the AGC mask starts with its low 12 bits set, and the IDs-disabled mask
    // starts at 1. Every array starts zeroed or empty.
    std::uint16_t rx_agc_enabled = 0x0FFF;
    std::uint16_t en_disable_ids = 1;
    std::map<int, std::uint16_t> timers;
    PendingNetworkSettings network;
    std::string programming_entry_code;
};
