// Tree contents, button geometry and snapshots of the port/group view.
#include "source/ui/main/PortGroupView.h"

#include <algorithm>
#include <cctype>

namespace port_groups {

// An empty radio name yields an empty caption. A destination is appended only for controllable
// ports whose index lies in 0..kMaxDestinations-1: name "R1" with description "Ops" becomes "R1
// :Ops".
std::string PortCaption(const MainViewSource& source, int port_index) {
    std::string name = source.RadioName(port_index);
    if (name.empty()) {
        return name;
    }
    if (source.ResourceKind(port_index) != PortResourceKind::NotControllable) {
        const int d = source.CurrentDestination(port_index);
        if (d >= 0 && d < kMaxDestinations) {
            name += " :" + source.DestinationDescription(d);
        }
    }
    return name;
}

namespace {

// Case-insensitive byte comparison; the unsigned char parameters keep tolower defined for bytes
// above 127. Captions that differ only in case compare equal, so stable_sort keeps their insertion
// order.
bool CaptionLess(const TreeNodeSpec& a, const TreeNodeSpec& b) {
    return std::lexicographical_compare(
        a.caption.begin(), a.caption.end(), b.caption.begin(), b.caption.end(),
        [](unsigned char x, unsigned char y) { return std::tolower(x) < std::tolower(y); });
}

bool IsConsoleNode(const TreeNodeSpec& node, int console_port) {
    return node.kind == NodeKind::Port && node.index + 1 == console_port;
}

// selected marks ports that share at least one group with the console port.
TreeNodeSpec PortNode(const MainViewSource& source, int port_index, const Memberships& m,
                      int console_port) {
    TreeNodeSpec node;
    node.kind = NodeKind::Port;
    node.index = port_index;
    node.caption = PortCaption(source, port_index);
    node.image = TreePortImage(ActivityOf(source, port_index), port_index + 1 == console_port);
    node.selected = HasPort(m.console_mates, port_index);
    return node;
}

}  // namespace

// Installed ungrouped ports sit directly under the root beside one node per shown group slot,
// empty groups included. Console port nodes are set aside wherever found, so the console port
// appears once per shown group holding it, or once if ungrouped.
TreeNodeSpec BuildTree(const MainViewSource& source, int console_port) {
    const Memberships m = ComputeMemberships(source, console_port);
    const std::uint16_t installed = source.InstalledPorts();
    TreeNodeSpec root;
    root.caption = "ZORA";
    std::vector<TreeNodeSpec> console_nodes;

    for (int p = 0; p < kNumPorts; ++p) {
        if (HasPort(installed, p) && HasPort(m.ungrouped, p)) {
            TreeNodeSpec node = PortNode(source, p, m, console_port);
            (IsConsoleNode(node, console_port) ? console_nodes : root.children).push_back(node);
        }
    }
    for (int g = 0; g < kShownGroups; ++g) {
        TreeNodeSpec group;
        group.kind = NodeKind::Group;
        group.index = g;
        group.caption = source.GroupName(g);
        group.image = TreeGroupImage(source.GroupEnabled(g));
        group.selected = (m.console_groups >> g) & 1u;
        for (int p : InstalledMembers(source, g)) {
            TreeNodeSpec node = PortNode(source, p, m, console_port);
            // Any installed member transmitting overrides the group's enabled or disabled image.
            if (MarksParentGroupTransmitting(ActivityOf(source, p))) {
                group.image = kTreeGroupTransmitting;
            }
            // The console's own port is always listed first under the gateway.
            (IsConsoleNode(node, console_port) ? console_nodes : group.children).push_back(node);
        }
        std::stable_sort(group.children.begin(), group.children.end(), CaptionLess);
        root.children.push_back(std::move(group));
    }
    std::stable_sort(root.children.begin(), root.children.end(), CaptionLess);
    // Console nodes go ahead of the sorted mix of groups and ports, in the order found.
    root.children.insert(root.children.begin(), console_nodes.begin(), console_nodes.end());
    return root;
}

// Up to 10 ports use 2 columns 153 wide, up to 15 use 3, more use 4 columns 113 wide. Example: 11
// ports give 3 columns, 4 rows, remainder 2, full 9; 0 ports give 0 rows.
ButtonPanelLayout::ButtonPanelLayout(int installed_count) : count_(installed_count) {
    if (count_ <= 10) {
        columns_ = 2;
        width_ = 153;
    } else if (count_ <= 15) {
        columns_ = 3;
        width_ = 153;
    } else {
        columns_ = 4;
        width_ = 113;
    }
    rows_ = (count_ + columns_ - 1) / columns_;
    remainder_ = count_ % columns_;
    full_ = count_ - remainder_;
}

Rect ButtonPanelLayout::PortButton(int i) const {
    const int pitch = width_ + 7;
    int left;
    // Full rows start 10 from the left. With 11 ports the frame is 493 wide and the pitch 160, so
    // slots 9 and 10 start at 246-156=90 and 250, spanning 90 to 403 around 246.
    if (i < full_) {
        left = (i % columns_) * pitch + 10;
    } else {
        // The last, partial row is centred.
        left = FrameWidth() / 2 + (i - full_) * pitch - (pitch * remainder_ - 7) / 2;
    }
    return {left, (i / columns_) * kRowPitch + 15, width_, kButtonHeight};
}

// A 26 pixel square inset 5 pixels from the right edge and 5 from the top of port button i.
Rect ButtonPanelLayout::TimeoutButton(int i) const {
    const Rect b = PortButton(i);
    return {b.left + width_ - 31, b.top + 5, kTimeoutSize, kTimeoutSize};
}

// Three columns of 146 by 60 at a pitch of 152 across and 64 down: g 4 lands at 175, 79.
Rect ButtonPanelLayout::GroupButton(int g) {
    return {(g % 3) * 152 + 23, (g / 3) * 64 + 15, 146, 60};
}

Rect ButtonPanelLayout::AvailResources() {
    return {327, 80, 146, 60};
}

// The group frame is centred, clamped at 0 on narrow panels; the port frame is centred under it
// and the check box aligned to its left, each 10 below the one above.
PanelPlacement PlaceFrames(const ButtonPanelLayout& layout, int panel_width, int panel_height) {
    PanelPlacement p;
    const int group_left = std::max(0, panel_width / 2 - ButtonPanelLayout::kGroupFrameWidth / 2);
    const int centre = group_left + ButtonPanelLayout::kGroupFrameWidth / 2;
    p.group_frame = {group_left, 10, ButtonPanelLayout::kGroupFrameWidth,
                     ButtonPanelLayout::kGroupFrameHeight};
    p.port_frame = {centre - layout.FrameWidth() / 2, p.group_frame.Bottom() + 10,
                    layout.FrameWidth(), layout.FrameHeight()};
    p.check_box = {p.port_frame.left, p.port_frame.Bottom() + 10, 160,
                   ButtonPanelLayout::kCheckBoxHeight};
    const int below = p.check_box.Bottom();
    const int h = ButtonPanelLayout::kPushToTalkHeight;
    // Centred in the height below the check box, but at least 10 under it: height 600 with check
    // box bottom 300 gives max(310, 600-117-65) = 418.
    const int top = std::max(below + 10, panel_height - (panel_height - below - h) / 2 - h);
    p.push_to_talk = {centre - ButtonPanelLayout::kPushToTalkWidth / 2, top,
                      ButtonPanelLayout::kPushToTalkWidth, h};
    return p;
}

// Only the fields the given view uses are filled; the rest keep defaults, so changes only the tree
// shows never rebuild the panel, and the reverse. Names are read for slots 0 to 11 only.
ViewInputs CaptureInputs(const MainViewSource& source, int console_port, ViewKind kind) {
    ViewInputs in;
    in.installed_ports = source.InstalledPorts();
    in.console_port = console_port;
    for (int g = 0; g < kGroupSlots; ++g) {
        in.group_enabled[g] = source.GroupEnabled(g);
        in.group_members[g] = source.GroupMembers(g);
    }
    for (int g = 0; g < 12; ++g) {
        in.group_name[g] = source.GroupName(g);
    }
    in.port_active = source.PortActive();
    in.last_ptt_active = source.LastPttActive();
    for (int p = 0; p < kNumPorts; ++p) {
        in.radio_name[p] = source.RadioName(p);
        if (kind == ViewKind::Tree) {
            in.current_destination[p] = source.CurrentDestination(p);
            in.resource_kind[p] = static_cast<int>(source.ResourceKind(p));
            in.destination_caption[p] = PortCaption(source, p);
        }
    }
    if (kind == ViewKind::ButtonPanel) {
        in.rx_timed_out = source.RxTimedOut();
    }
    return in;
}

// Nothing is stored after construction or Invalidate, so that call reports a change and keeps now.
bool ViewSnapshot::UpdateAndCheckChanged(ViewInputs now) {
    if (last_ && *last_ == now) {
        return false;
    }
    last_ = std::move(now);
    return true;
}

}  // namespace port_groups
