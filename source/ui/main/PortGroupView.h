// The tree contents, the button panel geometry and the snapshots that decide whether a rebuild is
// needed; plain data so the widgets only copy it onto the screen.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "source/ui/main/PortGroupLogic.h"

namespace port_groups {

struct TreeNodeSpec {
    NodeKind kind = NodeKind::Root;
    int index = -1;
    std::string caption;
    int image = kTreeRoot;
    bool selected = false;
    std::vector<TreeNodeSpec> children;
};

std::string PortCaption(const MainViewSource& source, int port_index);
// The whole tree under the "ZORA" root, children sorted by caption, console port first.
TreeNodeSpec BuildTree(const MainViewSource& source, int console_port);

struct Rect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    int Right() const { return left + width; }
    int Bottom() const { return top + height; }
    bool operator==(const Rect&) const = default;
};

class ButtonPanelLayout {
public:
    static constexpr int kButtonHeight = 60;
    static constexpr int kRowPitch = 65;
    static constexpr int kTimeoutSize = 26;
    static constexpr int kGroupFrameWidth = 496;
    static constexpr int kGroupFrameHeight = 155;
    static constexpr int kPushToTalkWidth = 366;
    static constexpr int kPushToTalkHeight = 65;
    static constexpr int kCheckBoxHeight = 17;

    explicit ButtonPanelLayout(int installed_count);

    int Columns() const { return columns_; }
    int ButtonWidth() const { return width_; }
    int Rows() const { return rows_; }
    int FrameWidth() const { return columns_ * (width_ + 7) + 13; }
    int FrameHeight() const { return rows_ * kRowPitch + 25; }

    // Within the port frame, slot i = position among the installed ports.
    Rect PortButton(int i) const;
    Rect TimeoutButton(int i) const;
    // Within the group frame.
    static Rect GroupButton(int g);
    static Rect AvailResources();

private:
    int count_;
    int columns_;
    int width_;
    int rows_;
    int full_;
    int remainder_;
};

// Positions of the frames inside the button panel of the given size.
struct PanelPlacement {
    Rect group_frame;
    Rect port_frame;
    Rect check_box;
    Rect push_to_talk;
};
PanelPlacement PlaceFrames(const ButtonPanelLayout& layout, int panel_width, int panel_height);

// Inputs a rebuild depends on. Installed ports and the console port are compared as well, so a
// port installed later or a console port change is not left out of the view.
struct ViewInputs {
    std::uint16_t installed_ports = 0;
    int console_port = 0;
    std::array<bool, kGroupSlots> group_enabled{};
    std::array<std::string, 12> group_name;
    std::array<std::uint16_t, kGroupSlots> group_members{};
    std::uint16_t port_active = 0;
    std::uint16_t last_ptt_active = 0;
    std::array<std::string, kNumPorts> radio_name;
    // Tree only: what the captions of frequency-agile radios show.
    std::array<int, kNumPorts> current_destination{};
    std::array<int, kNumPorts> resource_kind{};
    std::array<std::string, kNumPorts> destination_caption;
    // Button panel only.
    std::uint16_t rx_timed_out = 0;
    bool operator==(const ViewInputs&) const = default;
};

enum class ViewKind { Tree, ButtonPanel };
ViewInputs CaptureInputs(const MainViewSource& source, int console_port, ViewKind kind);

// Keeps the inputs of the last rebuild; the first comparison always reports a change.
class ViewSnapshot {
public:
    bool UpdateAndCheckChanged(ViewInputs now);
    void Invalidate() { last_.reset(); }

private:
    std::optional<ViewInputs> last_;
};

}  // namespace port_groups
