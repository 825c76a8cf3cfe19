// Where a destination sits in the grid, which of its cells may be edited, and what they show.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "source/destinations/DestinationGridRows.h"
#include "tests/destinations/DestinationsTestData.h"

namespace {

using namespace destination_grid;
using namespace destinations_test;

// The tab and the row within it, both counted from 1.
struct Placement {
    int destination;
    int tab;
    int row;
};

void PrintTo(const Placement& p, std::ostream* os) {
    *os << "destination_" << p.destination;
}

class GridPlacement : public testing::TestWithParam<Placement> {};

// All three functions are checked against each other, so destination = (tab - 1) * 100 + row. For
// example, 101 is tab 2 row 1, and 100 stays in tab 1 as row 100.
TEST_P(GridPlacement, TabAndRowAgreeBothWays) {
    const Placement& p = GetParam();
    EXPECT_EQ(TabOfDestination(p.destination), p.tab);
    EXPECT_EQ(RowOfDestination(p.destination), p.row);
    EXPECT_EQ(DestinationOfRow(p.tab, p.row), p.destination);
}

// The first, last and neighbouring rows of tabs 1, 2 and 10.
INSTANTIATE_TEST_SUITE_P(Destinations, GridPlacement,
                         testing::Values(Placement{1, 1, 1}, Placement{99, 1, 99},
                                         Placement{100, 1, 100}, Placement{101, 2, 1},
                                         Placement{200, 2, 100}, Placement{901, 10, 1},
                                         Placement{999, 10, 99}),
                         [](const auto& info) { return std::to_string(info.param.destination); });

// Each tab holds 100 destinations except the tenth, which stops at 999. Row 100 there maps to 0,
// meaning no destination.
TEST(GridTabs, TenTabsNamedByTheirRangeAndTheLastEndsAt999) {
    EXPECT_EQ(TabCaption(1), "1-100");
    EXPECT_EQ(TabCaption(2), "101-200");
    EXPECT_EQ(TabCaption(10), "901-999");
    EXPECT_EQ(TabName(1), "Tab01");
    EXPECT_EQ(TabName(10), "Tab10");
    EXPECT_EQ(RowsInTab(1), 100);
    EXPECT_EQ(RowsInTab(10), 99);
    EXPECT_EQ(DestinationOfRow(10, 100), 0) << "row 100 of tab 10 would be destination 1000";
}

// A kind number with the column indices the grid lets the user edit for it.
struct Editability {
    const char* name;
    int kind;
    std::vector<int> editable_columns;
};

void PrintTo(const Editability& e, std::ostream* os) {
    *os << e.name;
}

class GridEditability : public testing::TestWithParam<Editability> {};

// Destination 50 is used for every kind: any number from 1 to 999 works, so only the kind and the
// column decide.
TEST_P(GridEditability, OnlyTheCellsTheKindAllows) {
    const Editability& e = GetParam();
    std::vector<int> editable;
    for (int column = 0; column < kColumnCount; ++column) {
        if (CellEditable(50, e.kind, column)) {
            editable.push_back(column);
        }
    }
    EXPECT_EQ(editable, e.editable_columns);
}

// Column indices follow RowTexts: 0 number, 1 type, 2 ports, 3 channel, 4 to 11 the frequency
// fields, 12 description. An empty destination allows only its type. A channel allows type, ports,
// channel and description. A frequency allows everything except the number and channel columns.
INSTANTIATE_TEST_SUITE_P(
    Kinds, GridEditability,
    testing::Values(Editability{"Empty", 0, {1}}, Editability{"Channel", 1, {1, 2, 3, 12}},
                    Editability{"Frequency", 2, {1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12}}),
    [](const auto& info) { return std::string(info.param.name); });

// Destinations 0 and 1000 are refused for every column, even with the kind that allows the most.
TEST(GridEditability, NothingOutsideOneTo999) {
    for (int column = 0; column < kColumnCount; ++column) {
        EXPECT_FALSE(CellEditable(0, 2, column));
        EXPECT_FALSE(CellEditable(1000, 2, column));
    }
}

// A text's position in its choice list is the value sent. Matching is exact, so "ctcss" misses the
// "CTCSS" that the rows show. A column without choices returns -1 for any text.
TEST(GridChoices, PositionIsTheValueAndAnUnknownTextIsMinusOne) {
    EXPECT_EQ(ChoicePosition(zircommands::kColumnType, "Direct Frequency Entry"), 2);
    EXPECT_EQ(ChoicePosition(zircommands::kColumnDirection, "RX and TX"), 2);
    EXPECT_EQ(ChoicePosition(zircommands::kColumnPower, "High"), 3);
    EXPECT_EQ(ChoicePosition(zircommands::kColumnBandwidth, "Medium"), 1);
    EXPECT_EQ(ChoicePosition(zircommands::kColumnSignaling, "ctcss"), -1);
    EXPECT_EQ(ChoicePosition(zircommands::kColumnDescription, "Off"), -1);
    EXPECT_EQ(ChoiceList(zircommands::kColumnSignaling).size(), 3u);
    EXPECT_EQ(ChoiceList(zircommands::kColumnPower).size(), 4u);
}

// Frequencies stored in Hz show in MHz with four decimals (146520000 is 146.5200). The CTCSS value
// stored as 1000 shows as 100.0. Fields the kind lacks show N/A, and an empty destination's
// description reads "[empty]".
TEST(GridRowTexts, EachKindShowsItsFieldsAndNotApplicableElsewhere) {
    destination_container_t container;
    FillSample(container);
    const Row channel = RowTexts(container, kChannelDestination);
    EXPECT_EQ(channel, (Row{"5", "Channel", "1-3", "12", "N/A", "N/A", "N/A", "N/A", "N/A", "N/A",
                            "N/A", "N/A", "Fire"}));
    const Row frequency = RowTexts(container, kFrequencyDestination);
    EXPECT_EQ(frequency, (Row{"7", "Direct Frequency Entry", "1-12", "N/A", "146.5200", "146.0000",
                              "CTCSS", "RX and TX", "100.0", "023", "Low", "Narrow", "Marine"}));
    const Row empty = RowTexts(container, kEmptyDestination);
    EXPECT_EQ(empty, (Row{"6", "Empty", "N/A", "N/A", "N/A", "N/A", "N/A", "N/A", "N/A", "N/A",
                          "N/A", "N/A", "[empty]"}));
}

// Removes the blanks an input mask leaves. A mask holding only its "." and no digits counts as
// empty.
TEST(GridMaskedText, BlanksDroppedAndAMaskWithoutDigitsIsEmpty) {
    EXPECT_EQ(UnmaskedText("146.52  "), "146.52");
    EXPECT_EQ(UnmaskedText("   .    "), "");
    EXPECT_EQ(UnmaskedText(" 7"), "7");
    EXPECT_EQ(UnmaskedText(""), "");
}

}  // namespace
