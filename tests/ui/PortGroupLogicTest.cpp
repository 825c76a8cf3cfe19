// Button geometry, images, tree contents, patch commands and snapshots of the port/group view.
#include <gtest/gtest.h>

#include "source/ui/main/PortGroupView.h"
#include "tests/support/EncoderOverFakeSink.h"
#include "tests/ui/FakeMainView.h"

using namespace port_groups;

// One expected layout per installed-port count; last_button is the rectangle of the final port
// button and is not checked when no port is installed.
struct LayoutCase {
    int installed;
    int columns;
    int rows;
    int frame_width;
    int frame_height;
    Rect last_button;
};

// Gives gtest a readable name for each parameter in failure output.
void PrintTo(const LayoutCase& c, std::ostream* os) {
    *os << c.installed << " ports installed";
}

class ButtonPanelLayoutTest : public testing::TestWithParam<LayoutCase> {};

TEST_P(ButtonPanelLayoutTest, ColumnsRowsFrameAndLastButton) {
    const LayoutCase& c = GetParam();
    const ButtonPanelLayout layout(c.installed);
    EXPECT_EQ(layout.Columns(), c.columns);
    EXPECT_EQ(layout.Rows(), c.rows);
    EXPECT_EQ(layout.FrameWidth(), c.frame_width);
    EXPECT_EQ(layout.FrameHeight(), c.frame_height);
    if (c.installed > 0) {
        EXPECT_EQ(layout.PortButton(c.installed - 1), c.last_button);
    }
}

// In these cases the frame height is 25 plus 65 per row and a button's top is 15 plus 65 per row
// above it, so row 4 starts at 275; the width is 10, the column steps, one button and 10 more,
// e.g. 10 + 160 + 153 + 10 = 333 for two columns, while four columns narrow the buttons to 113 on
// a 120 step to stay at 493.
INSTANTIATE_TEST_SUITE_P(InstalledCounts, ButtonPanelLayoutTest,
                         testing::Values(
                             // 10 ports: 2 columns, 5 full rows.
                             LayoutCase{10, 2, 5, 333, 350, {170, 275, 153, 60}},
                             // 11 ports: 3 columns, 3 full rows and a centred row of 2.
                             LayoutCase{11, 3, 4, 493, 285, {250, 210, 153, 60}},
                             // 12 ports: 3 columns, 4 full rows.
                             LayoutCase{12, 3, 4, 493, 285, {330, 210, 153, 60}},
                             // No port: an empty frame 333 x 25.
                             LayoutCase{0, 2, 0, 333, 25, {}},
                             LayoutCase{16, 4, 4, 493, 285, {370, 210, 113, 60}}));

TEST(ButtonPanelLayout, PartialRowOfElevenIsCentredOnTheFrame) {
    const ButtonPanelLayout layout(11);
    const Rect first = layout.PortButton(9);
    const Rect second = layout.PortButton(10);
    EXPECT_EQ(first.top, second.top);
    // Two buttons on a 160 step span 313, and (493 − 313) / 2 = 90 puts the pair in the middle of
    // the frame.
    EXPECT_EQ(first, (Rect{90, 210, 153, 60}));
    EXPECT_EQ(second, (Rect{250, 210, 153, 60}));
    // The timeout button sits inside port button 10, 5 below its top and ending at 398, 5 short of
    // the button's right edge at 403.
    EXPECT_EQ(layout.TimeoutButton(10), (Rect{372, 215, 26, 26}));
}

TEST(ButtonPanelLayout, GroupButtonsAndFramesAreCentred) {
    // Group buttons run three to a row on a 152 step across and 64 down, so index 4 is row 1,
    // column 1: 23 + 152 and 15 + 64.
    EXPECT_EQ(ButtonPanelLayout::GroupButton(0), (Rect{23, 15, 146, 60}));
    EXPECT_EQ(ButtonPanelLayout::GroupButton(4), (Rect{175, 79, 146, 60}));
    const ButtonPanelLayout layout(12);
    const PanelPlacement p = PlaceFrames(layout, 800, 700);
    // Group frame 496 x 155 at the top; the port frame (493 x 285) 10 below it, both centred on
    // x = 400; the check box 10 below the port frame (bottom 487); the push-to-talk panel
    // (366 x 65) centred in the 213 pixels below the box.
    EXPECT_EQ(p.group_frame, (Rect{152, 10, 496, 155}));
    EXPECT_EQ(p.port_frame, (Rect{154, 175, 493, 285}));
    EXPECT_EQ(p.check_box.left, 154);
    EXPECT_EQ(p.check_box.top, 470);
    // 561 = 487 + (213 − 65) / 2 and 217 = 400 − 366 / 2.
    EXPECT_EQ(p.push_to_talk, (Rect{217, 561, 366, 65}));
    // A narrow panel keeps the group frame at the left edge and the button 10 below the box.
    const PanelPlacement narrow = PlaceFrames(layout, 100, 10);
    EXPECT_EQ(narrow.group_frame.left, 0);
    EXPECT_EQ(narrow.port_frame.left, 2);
    EXPECT_EQ(narrow.push_to_talk, (Rect{65, 497, 366, 65}));
}

// Expected tree image, button image and whether the port makes its parent group show as
// transmitting.
struct ImageCase {
    bool receiving;
    bool transmitting;
    bool console;
    int tree_image;
    int button_image;
    bool marks_group;
};

void PrintTo(const ImageCase& c, std::ostream* os) {
    *os << (c.receiving ? "receiving" : "not receiving") << ", "
        << (c.transmitting ? "transmitting" : "not transmitting")
        << (c.console ? ", console port" : "");
}

class ImageTest : public testing::TestWithParam<ImageCase> {};

TEST_P(ImageTest, TreeAndButtonImages) {
    const ImageCase& c = GetParam();
    const PortActivity a{c.receiving, c.transmitting};
    EXPECT_EQ(TreePortImage(a, c.console), c.tree_image);
    EXPECT_EQ(PortButtonImageFor(a, c.console), c.button_image);
    EXPECT_EQ(MarksParentGroupTransmitting(a), c.marks_group);
}

// Only transmitting marks the group; the console port's button image stays 3 whatever the
// activity, while its tree image is 6 when idle and 8 when both receiving and transmitting, as for
// other ports.
INSTANTIATE_TEST_SUITE_P(ReceiveTransmit, ImageTest,
                         testing::Values(ImageCase{false, false, false, 3, 0, false},
                                         ImageCase{true, false, false, 4, 1, false},
                                         ImageCase{false, true, false, 5, 2, true},
                                         ImageCase{true, true, false, 8, 5, true},
                                         ImageCase{false, false, true, 6, 3, false},
                                         ImageCase{true, true, true, 8, 3, true}));

TEST(GroupImages, EnabledActiveAndDisabled) {
    EXPECT_EQ(TreeGroupImage(true), 1);
    EXPECT_EQ(TreeGroupImage(false), 7);
    EXPECT_EQ(GroupButtonImageFor(false, true), 3);
    EXPECT_EQ(GroupButtonImageFor(true, true), 1);
    EXPECT_EQ(GroupButtonImageFor(true, false), 0);
}

class PatchTest : public testing::Test {
protected:
    // Twelve ports installed; the group at index 1, shown as group 2, holds the ports numbered 2
    // and 7 in the commands.
    void SetUp() override {
        source.Install(12);
        source.members[1] = FakeMainViewSource::Ports({2, 7});  // group 2
    }
    // Encodes the list through an encoder over a fake sink and returns each sent command's text in
    // order.
    std::vector<std::string> Texts(const std::vector<PatchCommand>& list) {
        EncoderOverFakeSink commands;
        Send(commands.encoder, list);
        return commands.Texts();
    }
    FakeMainViewSource source;
};

TEST_F(PatchTest, EachGestureSendsItsCommands) {
    using V = std::vector<std::string>;
    struct Case {
        const char* gesture;
        std::vector<PatchCommand> commands;
        V expected;
    };
    // Node indexes are zero-based and print one higher, the drop target prints as given with 0 for
    // the root, the last ClickCommands argument prints as the final number, and each number gets a
    // leading 0, so 12 reads 012. A group gesture sends one command per member, a plain click on a
    // port or group sends two, and an empty group or a ctrl-click on the root sends none.
    const std::vector<Case> cases = {
        {"port 3 dropped on group 2",
         AddToGroupCommands(source, NodeKind::Port, 2, 2),
         {"N017 0 0 0 02 03 !"}},
        {"group 2 dropped on group 4",
         AddToGroupCommands(source, NodeKind::Group, 1, 4),
         {"N017 0 0 0 04 02 !", "N017 0 0 0 04 07 !"}},
        {"port 3 dropped on a port under the root",
         AddToGroupCommands(source, NodeKind::Port, 2, 0),
         {"N017 0 0 0 00 03 !"}},
        {"port 3 removed", RemoveCommands(source, NodeKind::Port, 2), {"N017 5 0 0 01 03 !"}},
        {"group 2 removed",
         RemoveCommands(source, NodeKind::Group, 1),
         {"N017 5 0 0 01 02 !", "N017 5 0 0 01 07 !"}},
        {"empty group removed", RemoveCommands(source, NodeKind::Group, 3), {}},
        {"click port 4",
         ClickCommands(NodeKind::Port, 3, false, 5),
         {"N017 5 0 0 04 05 !", "N017 0 0 1 04 05 !"}},
        {"click group 2",
         ClickCommands(NodeKind::Group, 1, false, 5),
         {"N017 5 0 0 02 05 !", "N017 0 0 0 02 05 !"}},
        {"ctrl-click port 4", ClickCommands(NodeKind::Port, 3, true, 5), {"N017 3 2 1 04 05 !"}},
        {"ctrl-click group 2", ClickCommands(NodeKind::Group, 1, true, 5), {"N017 3 2 0 02 05 !"}},
        {"click root", ClickCommands(NodeKind::Root, -1, false, 5), {"N017 5 0 0 00 05 !"}},
        {"ctrl-click root", ClickCommands(NodeKind::Root, -1, true, 5), {}},
        {"click with console port 12",
         ClickCommands(NodeKind::Port, 0, true, 12),
         {"N017 3 2 1 01 012 !"}},
        {"click without console port",
         ClickCommands(NodeKind::Port, 0, true, 0),
         {"N017 3 2 1 01 00 !"}},
    };
    for (const Case& c : cases) {
        // The gesture text names the failing case.
        EXPECT_EQ(Texts(c.commands), c.expected) << c.gesture;
    }
}

TEST_F(PatchTest, GroupMembersThatAreNotInstalledAreSkipped) {
    // Only ports 1 to 3 are installed now, so member 7 of group 2 gets no command.
    source.installed = FakeMainViewSource::Ports({1, 2, 3});
    EXPECT_EQ(Texts(RemoveCommands(source, NodeKind::Group, 1)),
              (std::vector<std::string>{"N017 5 0 0 01 02 !"}));
}

class TreeTest : public testing::Test {
protected:
    void SetUp() override { source.Install(6); }
    FakeMainViewSource source;
};

// Collects the captions of the direct children only, not deeper ones.
std::vector<std::string> Captions(const TreeNodeSpec& node) {
    std::vector<std::string> list;
    for (const auto& child : node.children) {
        list.push_back(child.caption);
    }
    return list;
}

TEST_F(TreeTest, ConsolePortFirstUnderRootEvenWhenGrouped) {
    // Group 1 holds ports 5 and 2, and BuildTree is given console port 5, which is index 4.
    source.members[0] = FakeMainViewSource::Ports({5, 2});
    const TreeNodeSpec root = BuildTree(source, 5);
    EXPECT_EQ(root.caption, "ZORA");
    ASSERT_FALSE(root.children.empty());
    EXPECT_EQ(root.children[0].kind, NodeKind::Port);
    EXPECT_EQ(root.children[0].index, 4);
    EXPECT_EQ(root.children[0].image, kTreeConsolePort);
    // The rest is sorted by caption: groups 1-5 and the ungrouped ports 1, 3, 4, 6.
    EXPECT_EQ(Captions(root),
              (std::vector<std::string>{"Radio 5", "Group 1", "Group 2", "Group 3", "Group 4",
                                        "Group 5", "Radio 1", "Radio 3", "Radio 4", "Radio 6"}));
    const TreeNodeSpec& group1 = root.children[1];
    EXPECT_EQ(Captions(group1), (std::vector<std::string>{"Radio 2"}));
    // Group 1, which holds the console port, comes out selected along with its remaining child.
    EXPECT_TRUE(group1.selected);
    EXPECT_TRUE(group1.children[0].selected);
}

// The tree holds only groups 1 to 5, as the previous test shows, so a port whose one group is
// index 7 is neither under a group nor ungrouped under the root; port 1 appears under both of its
// groups.
TEST_F(TreeTest, PortInTwoGroupsShownTwicePortInHighGroupsNowhere) {
    source.members[0] = FakeMainViewSource::Ports({1});
    source.members[3] = FakeMainViewSource::Ports({1});
    source.members[7] = FakeMainViewSource::Ports({2});
    const TreeNodeSpec root = BuildTree(source, 0);
    int port1 = 0;
    int port2 = 0;
    for (const auto& node : root.children) {
        for (const auto& child : node.children) {
            port1 += child.index == 0;
            port2 += child.index == 1;
        }
        // Also counts port 2 if it sits directly under the root.
        port2 += node.kind == NodeKind::Port && node.index == 1;
    }
    EXPECT_EQ(port1, 2);
    EXPECT_EQ(port2, 0);
}

TEST_F(TreeTest, TransmittingMemberMarksGroupAndDisabledGroupImage) {
    // Port 1 is in group 0 and transmitting; group 1 is disabled.
    source.members[0] = FakeMainViewSource::Ports({1});
    source.last_ptt_active = FakeMainViewSource::Ports({1});
    source.enabled[1] = false;
    const TreeNodeSpec root = BuildTree(source, 0);
    for (const auto& node : root.children) {
        if (node.kind == NodeKind::Group && node.index == 0) {
            EXPECT_EQ(node.image, kTreeGroupTransmitting);
            EXPECT_EQ(node.children[0].image, kTreePortTransmitting);
        }
        if (node.kind == NodeKind::Group && node.index == 1) {
            EXPECT_EQ(node.image, kTreeGroupDisabled);
        }
    }
}

// Port 0 as a Tait radio on destination 4 gets its name, " :" and that destination's description;
// port 1, with the default kind, gets its name alone.
TEST_F(TreeTest, CaptionsOfFrequencyAgileRadios) {
    source.kinds[0] = PortResourceKind::TaitRadio;
    source.current[0] = 4;
    source.destinations[4].description = "Fire";
    source.radio_names[2] = "";
    EXPECT_EQ(PortCaption(source, 0), "Radio 1 :Fire");
    EXPECT_EQ(PortCaption(source, 1), "Radio 2");
    source.kinds[2] = PortResourceKind::EiaToneControlled;
    // An emptied radio name leaves the caption empty for an EIA-controlled port.
    EXPECT_EQ(PortCaption(source, 2), "");
}

TEST(Snapshot, ButtonPanelRebuildsOnTimeOutOnlyTreeDoesNot) {
    FakeMainViewSource source;
    source.Install(4);
    ViewSnapshot tree;
    ViewSnapshot buttons;
    // The first capture into a snapshot reports a change and an identical repeat does not.
    EXPECT_TRUE(tree.UpdateAndCheckChanged(CaptureInputs(source, 5, ViewKind::Tree)));
    EXPECT_TRUE(buttons.UpdateAndCheckChanged(CaptureInputs(source, 5, ViewKind::ButtonPanel)));
    EXPECT_FALSE(tree.UpdateAndCheckChanged(CaptureInputs(source, 5, ViewKind::Tree)));
    EXPECT_FALSE(buttons.UpdateAndCheckChanged(CaptureInputs(source, 5, ViewKind::ButtonPanel)));

    source.rx_timed_out = 1;
    // A receive time-out feeds only the button panel's inputs, and a port's current destination
    // only the tree's.
    EXPECT_FALSE(tree.UpdateAndCheckChanged(CaptureInputs(source, 5, ViewKind::Tree)));
    EXPECT_TRUE(buttons.UpdateAndCheckChanged(CaptureInputs(source, 5, ViewKind::ButtonPanel)));

    source.current[2] = 7;
    EXPECT_TRUE(tree.UpdateAndCheckChanged(CaptureInputs(source, 5, ViewKind::Tree)));
    EXPECT_FALSE(buttons.UpdateAndCheckChanged(CaptureInputs(source, 5, ViewKind::ButtonPanel)));

    // A console port change or a newly installed port shows in both.
    EXPECT_TRUE(tree.UpdateAndCheckChanged(CaptureInputs(source, 6, ViewKind::Tree)));
    EXPECT_TRUE(buttons.UpdateAndCheckChanged(CaptureInputs(source, 6, ViewKind::ButtonPanel)));
    // Sets bit 8 of the installed mask.
    source.installed |= 0x100;
    EXPECT_TRUE(tree.UpdateAndCheckChanged(CaptureInputs(source, 6, ViewKind::Tree)));
    EXPECT_TRUE(buttons.UpdateAndCheckChanged(CaptureInputs(source, 6, ViewKind::ButtonPanel)));
}
