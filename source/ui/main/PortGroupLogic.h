// Decisions of the port/group view that involve no drawing: derived memberships, the images of
// tree nodes and buttons, and which patch commands each gesture sends.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "source/ui/main/MainViewSource.h"

class CommandEncoder;

namespace port_groups {

inline bool HasPort(std::uint16_t mask, int port_index) {
    return (mask >> port_index) & 1u;
}

// Memberships as the view needs them; console_port is 1-based, 0 for none.
struct Memberships {
    std::uint32_t console_groups = 0;  // bit g: group slot g contains the console port
    std::uint16_t console_mates = 0;   // members of the console groups
    std::uint16_t ungrouped = 0;       // in none of the slots 0..11
};
Memberships ComputeMemberships(const MainViewSource& source, int console_port);

// Installed members of a group slot, ascending, 0-based.
std::vector<int> InstalledMembers(const MainViewSource& source, int group_slot);

int PopCount(std::uint16_t mask);

// Image indices of the tree ("Resource Tree Images").
enum TreeImage {
    kTreeRoot = 0,
    kTreeGroupEnabled = 1,
    kTreeGroupTransmitting = 2,
    kTreePortIdle = 3,
    kTreePortReceiving = 4,
    kTreePortTransmitting = 5,
    kTreeConsolePort = 6,
    kTreeGroupDisabled = 7,
    kTreePortReceivingAndTransmitting = 8,
    kTreeImageCount = 9
};
// Images of the port buttons ("Port Button BMPs") and group buttons ("Group Button BMPs").
enum PortButtonImage {
    kPortButtonIdle = 0,
    kPortButtonReceiving = 1,
    kPortButtonTransmitting = 2,
    kPortButtonConsole = 3,
    kPortButtonReceivingAndTransmitting = 5,
    kPortButtonImageCount = 6
};
enum GroupButtonImage {
    kGroupButtonIdle = 0,
    kGroupButtonActive = 1,
    kGroupButtonAvailResources = 2,
    kGroupButtonDisabled = 3,
    kGroupButtonImageCount = 4
};

struct PortActivity {
    bool receiving = false;
    bool transmitting = false;
};
PortActivity ActivityOf(const MainViewSource& source, int port_index);

int TreePortImage(PortActivity activity, bool is_console_port);
// Whether a port node of this activity turns its parent group's image into "transmitting".
bool MarksParentGroupTransmitting(PortActivity activity);
int TreeGroupImage(bool enabled);
int PortButtonImageFor(PortActivity activity, bool is_console_port);
int GroupButtonImageFor(bool enabled, bool member_active);

// Port texts of the patch command: one port "%02d", the console port "0%i".
std::string SinglePortText(int port_number);
std::string ConsolePortText(int console_port);

enum class NodeKind { Port = 0, Group = 1, Root = 2 };

struct PatchCommand {
    int operation;
    int second_value;
    int target_kind;
    int target_number;
    std::string port_text;
    bool operator==(const PatchCommand&) const = default;
};

// Click on a port or group (index 0-based); the root node sends only the removal, and nothing
// with Ctrl.
std::vector<PatchCommand> ClickCommands(NodeKind kind, int index, bool ctrl, int console_port);

// A port or group dropped on a group (add) or removed (dropped on "Avail. Resources" or the root).
// target_group_number is 1-based; 0 is the gateway root of the tree ("group 00").
std::vector<PatchCommand> AddToGroupCommands(const MainViewSource& source, NodeKind source_kind,
                                             int source_index, int target_group_number);
std::vector<PatchCommand> RemoveCommands(const MainViewSource& source, NodeKind source_kind,
                                         int source_index);

void Send(CommandEncoder& encoder, const std::vector<PatchCommand>& list);

}  // namespace port_groups
