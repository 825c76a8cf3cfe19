// The side panel's selection, header text, destination lists and the rows to render; the widget
// only places boxes where this says.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "source/ui/main/MainViewSource.h"

struct RowRange {
    int first = 0;
    int last = -1;  // inclusive; last < first means no row
    bool operator==(const RowRange&) const = default;
};

class DestinationsPanelLogic {
public:
    static constexpr int kRowHeight = 75;

    explicit DestinationsPanelLogic(const MainViewSource& source) : source_(source) {}

    // Recomputes the selected port from the console port's patch. Returns true when the console
    // group membership changed (and the selection was recomputed).
    bool UpdateSelection(int console_port);

    // 1-based, starts at 1; set also by a click on a port in the tree.
    int SelectedPort() const { return selected_port_; }
    void SetSelectedPort(int port_number) { selected_port_ = port_number; }
    // The one selected radio, 1-based, or 0 when the console is not patched to exactly one port.
    int SelectedRadio() const { return selected_radio_; }

    void RebuildList(int port_index);
    const std::vector<int>& List(int port_index) const { return lists_[port_index]; }

    bool Controllable(int port_index) const;
    std::string HeaderText(int port_index) const;
    bool SendPageVisible() const;

    // Rows around the port's current destination for a box showing visible_rows rows;
    // nullopt when the list is empty.
    std::optional<RowRange> RowsAroundCurrent(int port_index, int visible_rows) const;
    // Rows in view after a scroll.
    RowRange RowsAtScroll(int port_index, int scroll_position, int visible_rows) const;

    // "Dest %02d" with the 1-based destination.
    static std::string BoxCaption(int destination_index);

private:
    const MainViewSource& source_;
    std::optional<std::uint16_t> console_group_members_;
    int selected_port_ = 1;
    int selected_radio_ = 0;
    std::array<std::vector<int>, kNumPorts> lists_;
};
