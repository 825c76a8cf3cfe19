// Reads the compared values out of the device state mirror.
#include "source/encoder/DeviceMirrorSettings.h"

#include <algorithm>
#include <cstring>

#include "source/mirror/DeviceMirror.h"

namespace {

// Mirrored strings are NUL-terminated inside fixed arrays; never read past the array.
template <std::size_t N>
std::string TextOf(const char (&chars)[N]) {
    // strnlen stops at the first NUL or at N, so an array filled to the end without a terminator
    // gives all N characters.
    return std::string(chars, strnlen(chars, N));
}

}  // namespace

// The index goes straight into the mirror's array with no check here, so callers must keep to the
// ranges MirroredSettings states.
std::string DeviceMirrorSettings::RadioName(int port_index) const {
    return TextOf(mirror_.radio_name[port_index]);
}

std::string DeviceMirrorSettings::GroupName(int group_index) const {
    return TextOf(mirror_.group_name[group_index]);
}

std::string DeviceMirrorSettings::RadioDescription(int port_index) const {
    return TextOf(mirror_.radio_description[port_index]);
}

std::uint32_t DeviceMirrorSettings::TxAudioLevel(int port_index) const {
    return mirror_.tx_audio_level[port_index];
}

std::uint32_t DeviceMirrorSettings::RxAudioLevel(int port_index) const {
    return mirror_.rx_audio_level[port_index];
}

std::uint32_t DeviceMirrorSettings::RxAudioDelay(int port_index) const {
    return mirror_.rx_audio_delay[port_index];
}

std::uint32_t DeviceMirrorSettings::VoxThreshold(int port_index) const {
    return mirror_.vox_threshold[port_index];
}

int DeviceMirrorSettings::VoxResponse(int port_index) const {
    return static_cast<int>(mirror_.vox_response[port_index]);
}

std::uint16_t DeviceMirrorSettings::ToneLevel(int port_index) const {
    return mirror_.tone_level0[port_index];
}

std::uint16_t DeviceMirrorSettings::VoiceGain(int port_index) const {
    return mirror_.voice_gain[port_index];
}

std::uint16_t DeviceMirrorSettings::TxLineNotMicLevelMask() const {
    return mirror_.tx_line_not_mic_level;
}

std::uint16_t DeviceMirrorSettings::RxAgcEnabledMask() const {
    return mirror_.rx_agc_enabled;
}

std::uint16_t DeviceMirrorSettings::IdsDisabledMask() const {
    return mirror_.en_disable_ids;
}

// Only the rst member of the timer entry is returned.
std::uint16_t DeviceMirrorSettings::TimerSetting(int timer_number) const {
    return mirror_.timers[timer_number].rst;
}

// Any positive en or dhcp counts as on. The three address texts are bounded by their arrays, the
// same way the names are.
PendingNetworkSettings DeviceMirrorSettings::PendingNetwork() const {
    const auto& pending = mirror_.NetworkConfigStruct;
    return {TextOf(pending.ipa), TextOf(pending.ipn), TextOf(pending.gat), pending.en > 0,
            pending.dhcp > 0};
}

std::string DeviceMirrorSettings::ProgrammingEntryCode() const {
    const auto& command = mirror_.r_DTMF_ENTER_PROGRAMMING_MACRO;
    // nl bytes of nm are copied, clamped to the array's size, so a stored length larger than the
    // array reads no further. NUL bytes within that length are kept.
    const std::size_t length = std::min<std::size_t>(command.nl, sizeof command.nm);
    return std::string(command.nm, length);
}
