// Per-port reading rules of the advanced radio properties window.
#include "source/portconfig/RadioPortRules.h"

#include "source/mirror/DeviceMirror.h"
#include "source/portconfig/EditFilters.h"
#include "source/portconfig/TimerValues.h"

int PortIndexOfSelectorLine(std::string_view line) {
    // "Port " is five characters, so the number starts at offset 5, and "Port 3" gives 3, then
    // index 2. A line of five characters or fewer, a text ParseInteger rejects, or a number
    // outside 1..kRadioPorts all give port 0.
    if (line.size() <= 5) {
        return 0;
    }
    const std::optional<long> number = editfilters::ParseInteger(line.substr(5));
    if (!number || *number < 1 || *number > kRadioPorts) {
        return 0;
    }
    return static_cast<int>(*number) - 1;
}

std::string SelectorLineOfPort(int port_number) {
    // The inverse of PortIndexOfSelectorLine for numbers 1..kRadioPorts.
    return "Port " + std::to_string(port_number);
}

zircommands::ReceiverAccessConditions AccessConditionsOf(const DeviceMirror& mirror,
                                                         int port_index) {
    const access_mask_type& masks = mirror.rx_access_mask;
    zircommands::ReceiverAccessConditions conditions;
    // snr is the only inverted mask here: a set snr bit turns require_all off.
    conditions.require_all = !PortBitSet(masks.snr, port_index);
    conditions.cor = PortBitSet(masks.cor, port_index);
    conditions.ctcss = PortBitSet(masks.pl, port_index);
    conditions.vox = PortBitSet(masks.vox, port_index);
    conditions.switch_input = PortBitSet(masks.sw, port_index);
    conditions.dtmf_star_pound = PortBitSet(masks.sp, port_index);
    conditions.voip_receiving = PortBitSet(masks.va, port_index);
    return conditions;
}

bool PortIsRepeater(const DeviceMirror& mirror, int port_index) {
    // The range check comes before indexing xpt_private. Within range, the port's own bit in its
    // own entry decides.
    return port_index >= 0 && port_index < kRadioPorts &&
           PortBitSet(mirror.xpt_private[port_index], port_index);
}

PttControl PttControlOf(const DeviceMirror& mirror, int port_index) {
    // E+M loop needs both the enable bit and the loopback bit. A loopback bit on a port whose
    // enable bit is clear still reads as Disabled.
    const bool enabled = PortBitSet(mirror.supervisory_ptt_enable, port_index);
    if (enabled && PortBitSet(mirror.cor_ptt_loopback_portmask, port_index)) {
        return PttControl::EmLoop;
    }
    return enabled ? PttControl::Enabled : PttControl::Disabled;
}

int PttControlCommandValue(PttControl control) {
    // The sent values do not follow the enum's order: Enabled is enumerator 0 but sends 1.
    switch (control) {
        case PttControl::Enabled:
            return 1;
        case PttControl::Disabled:
            return 0;
        case PttControl::EmLoop:
            return 2;
    }
    // Reached only for a value outside the three enumerators.
    return 0;
}

std::uint16_t HalfDuplexTicks(const DeviceMirror& mirror, int port_index) {
    // An out-of-range port reads as 0, the same as half-duplex off.
    if (port_index < 0 || port_index >= kRadioPorts) {
        return 0;
    }
    return mirror.rx_force_half_duplex_timer_subset[port_index].rst;
}

std::string LevelPercentText(int level) {
    // Integer division splits off the tenths: 473 gives 47 and 3, printed as "47.3%".
    return zircommands::FormatCommand("%d.%01d%%", level / 10, level % 10);
}

std::string HundredthsText(std::uint32_t hundredths) {
    // 150 hundredths gives 1.5 seconds, printed as "1.50".
    return zircommands::FormatCommand("%0.2f", hundredths * 0.01);
}
