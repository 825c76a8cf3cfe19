// Selection and row arithmetic of the destinations side panel.
#include "source/ui/main/DestinationsPanelLogic.h"

#include <algorithm>
#include <cstdio>

#include "source/ui/main/PortGroupLogic.h"

bool DestinationsPanelLogic::UpdateSelection(int console_port) {
    const std::uint16_t m =
        port_groups::ComputeMemberships(source_, console_port).console_mates & 0x0FFF;
    // The selection is recomputed only when the membership changes, so repeated calls with the
    // same patch keep a port the operator clicked.
    if (console_group_members_ && *console_group_members_ == m) {
        return false;
    }
    console_group_members_ = m;
    selected_radio_ = 0;
    // Exactly two members means the console and one other port. Example: console_port 3 with
    // members at indexes 2 and 6 selects radio and port 7 and rebuilds the list of index 6; any
    // other count leaves radio 0.
    if (port_groups::PopCount(m) == 2 && console_port > 0) {
        for (int q = 0; q < kNumPorts; ++q) {
            if (port_groups::HasPort(m, q) && q + 1 != console_port) {
                selected_radio_ = q + 1;
                selected_port_ = q + 1;
                RebuildList(q);
            }
        }
    }
    return true;
}

// The list holds, in ascending order, the destination indexes whose port mask includes this port.
void DestinationsPanelLogic::RebuildList(int port_index) {
    auto& list = lists_[port_index];
    list.clear();
    for (int d = 0; d < kMaxDestinations; ++d) {
        if (port_groups::HasPort(source_.DestinationPortsMask(d), port_index)) {
            list.push_back(d);
        }
    }
}

bool DestinationsPanelLogic::Controllable(int port_index) const {
    return port_index >= 0 && port_index < kNumPorts &&
           source_.ResourceKind(port_index) != PortResourceKind::NotControllable;
}

std::string DestinationsPanelLogic::HeaderText(int port_index) const {
    if (selected_radio_ == 0) {
        return "No Radio Port Selected";
    }
    // 64 bytes hold either format with any int.
    char text[64];
    std::snprintf(text, sizeof text,
                  Controllable(port_index) ? "Available Destinations (Port %d)"
                                      : "Non Frequency Agile Radio (Port %d)",
                  port_index + 1);
    return text;
}

bool DestinationsPanelLogic::SendPageVisible() const {
    const int q = selected_radio_ - 1;
    if (q < 0 || !Controllable(q)) {
        return false;
    }
    const int d = source_.CurrentDestination(q);
    return d >= 0 && d < kMaxDestinations && source_.DestinationHasSendPage(d);
}

// Example with visible_rows 3 and 20 entries, current at position 10: a = 10 - 2 = 8, last =
// min(13, 19) = 13, six rows, so {8, 13}. Current at 18 gives {16, 19}, four rows, fewer than 5,
// so the whole list {0, 19} is returned.
std::optional<RowRange> DestinationsPanelLogic::RowsAroundCurrent(int port_index,
                                                                  int visible_rows) const {
    const auto& list = lists_[port_index];
    const int n = static_cast<int>(list.size());
    if (n == 0) {
        return std::nullopt;
    }
    const auto it = std::find(list.begin(), list.end(), source_.CurrentDestination(port_index));
    // A current destination not in the list counts as position -1, so the range starts at 0.
    int a = it == list.end() ? -1 : static_cast<int>(it - list.begin());
    const int v = visible_rows;
    a = std::max(0, a - (v + 1) / 2);
    int last = std::min(a + v + 2, n - 1);
    if (last - a + 1 < v + 2) {
        a = 0;
        last = n - 1;
    }
    return RowRange{a, last};
}

// Example: scroll 750 gives first 10; with visible_rows 3 and 12 entries, 10 + 5 >= 12 pulls first
// back to 7 and last is 11. An empty list gives {0, -1}, no row.
RowRange DestinationsPanelLogic::RowsAtScroll(int port_index, int scroll_position,
                                              int visible_rows) const {
    const int n = static_cast<int>(lists_[port_index].size());
    const int v = visible_rows;
    int first = scroll_position / kRowHeight;
    if (first + v + 2 >= n) {
        first = n - (v + 2);
    }
    first = std::max(0, first);
    const int last = std::min(first + v + 1, n - 1);
    return {first, last};
}

std::string DestinationsPanelLogic::BoxCaption(int destination_index) {
    char text[32];
    // Example: index 4 gives "Dest 05".
    std::snprintf(text, sizeof text, "Dest %02d", destination_index + 1);
    return text;
}
