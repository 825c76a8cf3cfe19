// What the advanced radio properties window reads from the mirror for one port, as plain rules:
// the port selector's line, the access-condition copy, port type, PTT control, half-duplex and the
// receive level as a percentage.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "source/encoder/CommandText.h"

class DeviceMirror;

inline constexpr int kRadioPorts = 12;

// The 0-based port of a selector line "Port 3": the text after the first five characters as a
// number, minus 1; an empty line (or one without a number) counts as port 0.
int PortIndexOfSelectorLine(std::string_view line);
std::string SelectorLineOfPort(int port_number);

inline bool PortBitSet(std::uint16_t mask, int port_index) {
    return port_index >= 0 && port_index < 16 && ((mask >> port_index) & 1U) != 0;
}

// The seven access flags of a port from rx_access_mask: require all = the port's bit clear in
// "snr", each other flag its bit in its own mask.
zircommands::ReceiverAccessConditions AccessConditionsOf(const DeviceMirror& mirror,
                                                         int port_index);

// The port's own bit in its xpt_private entry.
bool PortIsRepeater(const DeviceMirror& mirror, int port_index);

enum class PttControl { Enabled = 0, Disabled = 1, EmLoop = 2 };  // the radio buttons' order
PttControl PttControlOf(const DeviceMirror& mirror, int port_index);
// The value SetPttControl sends for a choice: 1 enabled, 0 disabled, 2 E+M loop.
int PttControlCommandValue(PttControl control);

// The forced half-duplex time of the port in ticks (0.01 s); 0 means half-duplex is off.
std::uint16_t HalfDuplexTicks(const DeviceMirror& mirror, int port_index);

// A 0..1000 level as a percentage with one decimal: 473 gives "47.3%".
std::string LevelPercentText(int level);

// The seconds of a 0.01 s setting, "%0.2f".
std::string HundredthsText(std::uint32_t hundredths);
