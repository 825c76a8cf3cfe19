// Memberships, images and patch commands of the port/group view.
#include "source/ui/main/PortGroupLogic.h"

#include <bit>
#include <cstdio>

#include "source/encoder/CommandEncoder.h"

namespace port_groups {

// Counts only the twelve port bits: bits 12 to 15 are dropped first, so 0xF003 counts as 2.
int PopCount(std::uint16_t mask) {
    return std::popcount(static_cast<unsigned>(mask & 0x0FFF));
}

// Only slots 0 to 11 feed the grouped union, but any slot, including those from 12 up, can mark a
// console group. With console_port 0 the console fields stay zero; otherwise console_mates
// includes the console port itself.
Memberships ComputeMemberships(const MainViewSource& source, int console_port) {
    Memberships result;
    std::uint16_t grouped = 0;
    for (int g = 0; g < kGroupSlots; ++g) {
        const std::uint16_t members = source.GroupMembers(g);
        if (g < 12) {
            grouped |= members;
        }
        if (console_port > 0 && HasPort(members, console_port - 1)) {
            result.console_groups |= 1u << g;
            result.console_mates |= members;
        }
    }
    // Complement within the twelve port bits, so uninstalled ports count as ungrouped too: slots
    // covering only 0x0005 give 0x0FFA.
    result.ungrouped = static_cast<std::uint16_t>(~grouped & 0x0FFF);
    return result;
}

// Ports come out ascending because the loop runs upward over the masked bits.
std::vector<int> InstalledMembers(const MainViewSource& source, int group_slot) {
    const std::uint16_t mask = source.GroupMembers(group_slot) & source.InstalledPorts();
    std::vector<int> ports;
    for (int p = 0; p < kNumPorts; ++p) {
        if (HasPort(mask, p)) {
            ports.push_back(p);
        }
    }
    return ports;
}

PortActivity ActivityOf(const MainViewSource& source, int port_index) {
    return {HasPort(source.PortActive(), port_index), HasPort(source.LastPttActive(), port_index)};
}

// Precedence is both, then transmitting, then receiving; the console image shows only while the
// console port is idle.
int TreePortImage(PortActivity a, bool is_console_port) {
    if (a.receiving && a.transmitting) {
        return kTreePortReceivingAndTransmitting;
    }
    if (a.transmitting) {
        return kTreePortTransmitting;
    }
    if (a.receiving) {
        return kTreePortReceiving;
    }
    return is_console_port ? kTreeConsolePort : kTreePortIdle;
}

bool MarksParentGroupTransmitting(PortActivity a) {
    return a.transmitting;
}

int TreeGroupImage(bool enabled) {
    return enabled ? kTreeGroupEnabled : kTreeGroupDisabled;
}

// Unlike the tree image, the console image here wins over any activity.
int PortButtonImageFor(PortActivity a, bool is_console_port) {
    if (is_console_port) {
        return kPortButtonConsole;
    }
    if (a.receiving && a.transmitting) {
        return kPortButtonReceivingAndTransmitting;
    }
    if (a.receiving) {
        return kPortButtonReceiving;
    }
    if (a.transmitting) {
        return kPortButtonTransmitting;
    }
    return kPortButtonIdle;
}

int GroupButtonImageFor(bool enabled, bool member_active) {
    if (!enabled) {
        return kGroupButtonDisabled;
    }
    return member_active ? kGroupButtonActive : kGroupButtonIdle;
}

// Zero-pads to two digits: 7 gives "07", 12 gives "12".
std::string SinglePortText(int port_number) {
    char text[32];
    std::snprintf(text, sizeof text, "%02d", port_number);
    return text;
}

// Always prefixes one "0": 3 gives "03", but 12 gives "012".
std::string ConsolePortText(int console_port) {
    return "0" + std::to_string(console_port);
}

namespace {
constexpr int kAdd = 0;
constexpr int kAddToConsolePatch = 3;
constexpr int kRemove = 5;
constexpr int kTargetGroup = 0;
constexpr int kTargetPort = 1;

// Any other kind, the root included, yields no ports, so adding or removing the root sends
// nothing.
std::vector<int> SourcePorts(const MainViewSource& source, NodeKind kind, int index) {
    if (kind == NodeKind::Port) {
        return {index};
    }
    if (kind == NodeKind::Group) {
        return InstalledMembers(source, index);
    }
    return {};
}
}  // namespace

// The 0-based index becomes the 1-based x. Ctrl sends one add-to-console-patch with second value
// 2; a plain click removes group x, then adds x. Example: port index 4, console 3, no Ctrl gives
// {5,0,0,5,"03"} then {0,0,1,5,"03"}.
std::vector<PatchCommand> ClickCommands(NodeKind kind, int index, bool ctrl, int console_port) {
    const std::string c = ConsolePortText(console_port);
    if (kind == NodeKind::Root) {
        if (ctrl) {
            return {};
        }
        return {{kRemove, 0, kTargetGroup, 0, c}};
    }
    const int target_kind = kind == NodeKind::Port ? kTargetPort : kTargetGroup;
    const int x = index + 1;
    if (ctrl) {
        return {{kAddToConsolePatch, 2, target_kind, x, c}};
    }
    return {{kRemove, 0, kTargetGroup, x, c}, {kAdd, 0, target_kind, x, c}};
}

// One add per source port, each carrying that port's own number: a group whose installed ports are
// 0 and 2, dropped on group 4, gives {0,0,0,4,"01"} and {0,0,0,4,"03"}.
std::vector<PatchCommand> AddToGroupCommands(const MainViewSource& source, NodeKind source_kind,
                                             int source_index, int target_group_number) {
    std::vector<PatchCommand> list;
    for (int p : SourcePorts(source, source_kind, source_index)) {
        list.push_back({kAdd, 0, kTargetGroup, target_group_number, SinglePortText(p + 1)});
    }
    return list;
}

// Every removal names target number 1, wherever the port came from.
std::vector<PatchCommand> RemoveCommands(const MainViewSource& source, NodeKind source_kind,
                                         int source_index) {
    std::vector<PatchCommand> list;
    for (int p : SourcePorts(source, source_kind, source_index)) {
        list.push_back({kRemove, 0, kTargetGroup, 1, SinglePortText(p + 1)});
    }
    return list;
}

// Sends in list order, one Patch call per command; an empty list sends nothing.
void Send(CommandEncoder& encoder, const std::vector<PatchCommand>& list) {
    for (const auto& c : list) {
        encoder.Patch(c.operation, c.second_value, c.target_kind, c.target_number, c.port_text);
    }
}

}  // namespace port_groups
