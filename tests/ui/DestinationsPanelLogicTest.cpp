// Selection, header texts, destination lists and row ranges of the destinations side panel.
#include <gtest/gtest.h>

#include "source/ui/main/DestinationsPanelLogic.h"
#include "tests/ui/FakeMainView.h"

namespace {

class DestinationsPanelTest : public testing::Test {
protected:
    void SetUp() override {
        source.Install(12);
        for (int d : {0, 3, 4, 10, 998}) {
            source.destinations[d] = {"Dest " + std::to_string(d), FakeMainViewSource::Ports({2}),
                                      false};
        }
        source.destinations[5] = {"Other", FakeMainViewSource::Ports({3}), true};
    }
    FakeMainViewSource source;
    DestinationsPanelLogic panel{source};
};

TEST_F(DestinationsPanelTest, HeaderTexts) {
    struct Case {
        std::uint16_t console_group;
        PortResourceKind kind;
        const char* header;
        int selected_radio;
    };
    // With one other port in the group, that port is selected and the header names it by its kind.
    // With two ports or none, the selected radio is 0.
    const Case cases[] = {
        {FakeMainViewSource::Ports({5, 2}), PortResourceKind::TaitRadio,
         "Available Destinations (Port 2)", 2},
        {FakeMainViewSource::Ports({5, 2}), PortResourceKind::NotControllable,
         "Non Frequency Agile Radio (Port 2)", 2},
        {FakeMainViewSource::Ports({5, 2, 3}), PortResourceKind::TaitRadio,
         "No Radio Port Selected", 0},
        {FakeMainViewSource::Ports({5}), PortResourceKind::TaitRadio, "No Radio Port Selected", 0},
    };
    for (const Case& c : cases) {
        // A fresh logic object per case, since UpdateSelection recomputes only when the group
        // changes.
        DestinationsPanelLogic logic(source);
        source.members[0] = c.console_group;
        source.kinds[1] = c.kind;
        EXPECT_TRUE(logic.UpdateSelection(5));
        EXPECT_EQ(logic.SelectedRadio(), c.selected_radio);
        // HeaderText takes a zero-based index, hence SelectedPort() - 1.
        EXPECT_EQ(logic.HeaderText(logic.SelectedPort() - 1), c.header);
    }
}

TEST_F(DestinationsPanelTest, SelectionOnlyRecomputedWhenConsoleGroupChanges) {
    source.members[0] = FakeMainViewSource::Ports({5, 2});
    EXPECT_TRUE(panel.UpdateSelection(5));
    EXPECT_EQ(panel.SelectedPort(), 2);
    // An unchanged group returns false and recomputes nothing, so a port picked by hand survives.
    EXPECT_FALSE(panel.UpdateSelection(5));
    panel.SetSelectedPort(7);  // a click in the tree
    EXPECT_FALSE(panel.UpdateSelection(5));
    EXPECT_EQ(panel.SelectedPort(), 7);
    source.members[0] = FakeMainViewSource::Ports({5, 2, 3});
    EXPECT_TRUE(panel.UpdateSelection(5));
    // A changed group with two ports clears the selected radio but leaves the selected port at 7.
    EXPECT_EQ(panel.SelectedRadio(), 0);
    EXPECT_EQ(panel.SelectedPort(), 7);
}

TEST_F(DestinationsPanelTest, ListHoldsDestinationsOfThePortAscending) {
    // Index 1 is port 2, so its list holds the five destinations set up above, in ascending order.
    panel.RebuildList(1);
    EXPECT_EQ(panel.List(1), (std::vector<int>{0, 3, 4, 10, 998}));
    panel.RebuildList(0);
    EXPECT_TRUE(panel.List(0).empty());
    // Captions show the destination plus one, padded to two digits: 0 becomes "Dest 01" and 998
    // becomes "Dest 999".
    EXPECT_EQ(DestinationsPanelLogic::BoxCaption(0), "Dest 01");
    EXPECT_EQ(DestinationsPanelLogic::BoxCaption(998), "Dest 999");
}

TEST_F(DestinationsPanelTest, RowsAroundCurrentDestination) {
    // Destinations 0 to 99 move to port 4 (index 3), so that list has 100 entries.
    for (int d = 0; d < 100; ++d) {
        source.destinations[d].ports = FakeMainViewSource::Ports({4});
    }
    panel.RebuildList(3);
    source.current[3] = 50;
    // With 7 visible rows, current 50 gives rows 46 to 55.
    EXPECT_EQ(panel.RowsAroundCurrent(3, 7), (RowRange{46, 55}));
    source.current[3] = 99;  // near the end: everything is rendered
    EXPECT_EQ(panel.RowsAroundCurrent(3, 7), (RowRange{0, 99}));
    source.current[3] = 500;  // not in the list
    // A current destination missing from the list falls back to the first rows, 0 to 9.
    EXPECT_EQ(panel.RowsAroundCurrent(3, 7), (RowRange{0, 9}));
    panel.RebuildList(0);
    // An empty list gives no range at all.
    EXPECT_FALSE(panel.RowsAroundCurrent(0, 7).has_value());
}

TEST_F(DestinationsPanelTest, RowsAtScroll) {
    panel.RebuildList(1);  // 5 destinations
    // With only 5 destinations, scroll 0 covers rows 0 to 4.
    EXPECT_EQ(panel.RowsAtScroll(1, 0, 7), (RowRange{0, 4}));
    for (int d = 0; d < 999; ++d) {
        source.destinations[d].ports = FakeMainViewSource::Ports({4});
    }
    panel.RebuildList(3);
    // With all 999 destinations on port 4, offset 75 × 100 starts at row 100. Offset 75 × 995 is
    // held back to the last nine rows, 990 to 998.
    EXPECT_EQ(panel.RowsAtScroll(3, 75 * 100, 7), (RowRange{100, 108}));
    EXPECT_EQ(panel.RowsAtScroll(3, 75 * 995, 7), (RowRange{990, 998}));
}

TEST_F(DestinationsPanelTest, SendPageVisibleOnlyForPagedCurrentDestination) {
    // Port 3 becomes the selected radio, and its current destination 5 has a page, so the button
    // shows. Clearing has_page or making the port not controllable hides it.
    source.members[0] = FakeMainViewSource::Ports({5, 3});
    source.kinds[2] = PortResourceKind::TaitRadio;
    source.current[2] = 5;
    panel.UpdateSelection(5);
    EXPECT_TRUE(panel.SendPageVisible());
    source.destinations[5].has_page = false;
    EXPECT_FALSE(panel.SendPageVisible());
    source.destinations[5].has_page = true;
    source.kinds[2] = PortResourceKind::NotControllable;
    EXPECT_FALSE(panel.SendPageVisible());
}

}  // namespace
