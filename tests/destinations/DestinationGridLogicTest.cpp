// Committing grid cells, copying and pasting rows: the exact commands handed to the link.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "source/destinations/DestinationGridLogic.h"
#include "tests/destinations/DestinationsTestData.h"
#include "tests/support/EncoderOverFakeSink.h"

namespace {

using namespace destination_grid;
using namespace destinations_test;
using namespace zircommands;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Every test gets a freshly built fixture, so the grid starts on the sample container: destination
// 5 a channel, 6 empty and 7 a frequency. The link is a fake, so its texts are exactly what the
// grid sent and nothing ever answers.
class GridLogic : public testing::Test {
protected:
    GridLogic() { FillSample(container); }

    destination_container_t container;
    EncoderOverFakeSink link;
    // This member is declared after container and link because members are built in declaration
    // order, so both already exist when the grid binds to them.
    DestinationGridLogic grid{container, link.encoder};
};

// One row of the parameter table: the cell to commit, the text typed into it, and the exact
// commands expected on the link. An empty list means the cell is not applied.
struct CellCommit {
    const char* name;
    int destination;
    int column;
    std::string text;
    std::vector<std::string> sent;
};

// gtest calls this when it prints a failing parameter, so a failure shows only the case name
// instead of the raw struct.
void PrintTo(const CellCommit& c, std::ostream* os) {
    *os << c.name;
}

class GridCellCommit : public GridLogic, public testing::WithParamInterface<CellCommit> {};

// Enter (the last argument true) applies the cell. Each case, the non-editable ones included,
// returns no refusal, so the expected commands alone tell sent from ignored.
TEST_P(GridCellCommit, EnterSendsTheColumnsCommand) {
    const CellCommit& c = GetParam();
    EXPECT_EQ(grid.CommitCell(c.destination, c.column, c.text, true), std::nullopt);
    EXPECT_EQ(link.Texts(), c.sent);
}

// Choice columns send their position: the type column quotes it ("Channel" becomes "1"), while
// power and bandwidth do not (High 3, Wide 2). Empty frequency and CTCSS send 0.0, and an empty
// DCS sends 023. The channel column stores the whole row: " 12" loses its blank and becomes ch=0xC
// (12 in hex), and pt=0x7 is the sample's ports 1-3.
INSTANTIATE_TEST_SUITE_P(
    Columns, GridCellCommit,
    testing::Values(
        CellCommit{"TypeOfEmpty", 6, kColumnType, "Channel", {"N225 006 0 \"1\""}},
        CellCommit{
            "PortsTrailingBlanksRemoved", 5, kColumnPorts, "1-3,5  ", {"N225 005 2 \"1-3,5\""}},
        CellCommit{"Description", 7, kColumnDescription, "Harbour", {"N225 007 1 \"Harbour\""}},
        CellCommit{"RxFrequency", 7, kColumnRxFrequency, "156.8", {"N227 007 0 156.8"}},
        CellCommit{"EmptyTxFrequencySendsZero", 7, kColumnTxFrequency, "", {"N227 007 1 0.0"}},
        CellCommit{"Signaling", 7, kColumnSignaling, "DCS", {"N227 007 5 2"}},
        CellCommit{"Direction", 7, kColumnDirection, "TX Only", {"N227 007 6 1"}},
        CellCommit{"Ctcss", 7, kColumnCtcss, "123.0", {"N227 007 7 123.0"}},
        CellCommit{"EmptyCtcssSendsZero", 7, kColumnCtcss, "", {"N227 007 7 0.0"}},
        CellCommit{"EmptyDcsSendsDefault", 7, kColumnDcs, "", {"N227 007 8 023"}},
        CellCommit{"Power", 7, kColumnPower, "High", {"N227 007 4 3"}},
        CellCommit{"Bandwidth", 7, kColumnBandwidth, "Wide", {"N227 007 3 2"}},
        CellCommit{"ChannelStoresTheWholeRow",
                   5,
                   kColumnChannel,
                   " 12",
                   {"N229 0 005 1 1 \"{pt=0x7,de=\\\"Fire\\\",pg={},ch=0xC}\" !"}},
        CellCommit{"NotEditableForTheKind", 6, kColumnDescription, "x", {}},
        CellCommit{"NumberColumnNeverEdited", 7, kColumnNumber, "8", {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Leaving a cell (false) sends only when the text differs from what the cell shows. The sample's
// 146.5200 goes nowhere, and 146.5300 is sent. Take empties the link, so each later check sees
// only the newest command.
TEST_F(GridLogic, LeavingAnUnchangedCellSendsNothingAChangedOneIsApplied) {
    grid.CommitCell(kFrequencyDestination, kColumnRxFrequency, "146.5200", false);
    EXPECT_THAT(link.Texts(), IsEmpty());
    grid.CommitCell(kFrequencyDestination, kColumnRxFrequency, "146.5300", false);
    EXPECT_THAT(link.Take(), ElementsAre("N227 007 0 146.5300"));
    grid.CommitCell(kFrequencyDestination, kColumnRxFrequency, "146.5200", true);
    EXPECT_THAT(link.Take(), ElementsAre("N227 007 0 146.5200")) << "Enter always applies";
}

// After Enter the cell shows the typed text, so leaving it with the same text counts as no change.
// A different text is still sent.
TEST_F(GridLogic, LeavingACellAfterEnterDoesNotSendItAgain) {
    grid.CommitCell(kFrequencyDestination, kColumnCtcss, "123.0", true);
    grid.CommitCell(kFrequencyDestination, kColumnCtcss, "123.0", false);
    EXPECT_THAT(link.Take(), ElementsAre("N227 007 7 123.0"));
    grid.CommitCell(kFrequencyDestination, kColumnCtcss, "127.3", false);
    EXPECT_THAT(link.Take(), ElementsAre("N227 007 7 127.3"));
}

// Typing 13 and leaving stores the whole row with 1 in the fourth field, where pasted rows carry 0
// and wait for a range command. ch=0xD is 13.
TEST_F(GridLogic, ChannelTypedAndLeftStoresTheRowWithApplyFlagOne) {
    grid.CommitCell(kChannelDestination, kColumnChannel, "13", false);
    EXPECT_THAT(link.Take(),
                ElementsAre("N229 0 005 1 1 \"{pt=0x7,de=\\\"Fire\\\",pg={},ch=0xD}\" !"));
}

// Each refusal comes back as a reason text and sends nothing: "1-13" is rejected as a list of
// ports, blanks alone count as empty, and "Max" is not a power choice.
TEST_F(GridLogic, RefusedCellsSayWhyAndSendNothing) {
    EXPECT_THAT(grid.CommitCell(kChannelDestination, kColumnPorts, "1-13", true),
                testing::Optional(testing::HasSubstr("not a list of ports")));
    EXPECT_THAT(grid.CommitCell(kChannelDestination, kColumnChannel, "  ", true),
                testing::Optional(testing::HasSubstr("empty")));
    EXPECT_THAT(grid.CommitCell(kFrequencyDestination, kColumnPower, "Max", true),
                testing::Optional(testing::HasSubstr("\"Max\" is not one of the choices")));
    EXPECT_THAT(link.Texts(), IsEmpty());
}

// The typed text is shown from a pending store until ClearPendingTexts. After that the cell reads
// the container again, which still says "Marine" because the fake link never reports the change
// back.
TEST_F(GridLogic, ATypedCellShowsItsTextUntilTheNextRedraw) {
    grid.CommitCell(kFrequencyDestination, kColumnDescription, "Harbour", true);
    EXPECT_EQ(grid.CellText(kFrequencyDestination, kColumnDescription), "Harbour");
    grid.ClearPendingTexts();
    EXPECT_EQ(grid.CellText(kFrequencyDestination, kColumnDescription), "Marine");
}

// Copy takes an inclusive range of destinations and columns. Row 5 gives type, ports and channel;
// empty row 6 gives N/A where its kind has no field. There is no CRLF after the last row.
TEST_F(GridLogic, CopyJoinsCellsWithTabsAndRowsWithCrLf) {
    EXPECT_EQ(grid.Copy(5, 6, kColumnType, kColumnChannel), "Channel\t1-3\t12\r\nEmpty\tN/A\tN/A");
}

// Each copied row becomes one store with 0 in the fourth field. The empty row becomes "{}", and
// the frequency row carries the full record: rx=0x8BBB7C0 is 146520000 and cf=0x3E8 is 1000, the
// 100.0 Hz CTCSS. A final command then covers 205 to 207.
TEST_F(GridLogic, PastingThreeRowsStoresEachWithoutApplyingThenAppliesTheRange) {
    const std::string rows = grid.Copy(5, 7, kColumnType, kColumnDescription);
    const auto result = grid.Paste(205, rows);
    EXPECT_EQ(result.first_destination, 205);
    EXPECT_EQ(result.last_destination, 207);
    EXPECT_EQ(result.rows_stored, 3);
    EXPECT_THAT(link.Texts(),
                ElementsAre("N229 0 205 1 0 \"{pt=0x7,de=\\\"Fire\\\",pg={},ch=0xC}\" !",
                            "N229 0 206 0 0 \"{}\" !",
                            "N229 0 207 2 0 \"{pt=0xFFF,de=\\\"Marine\\\",pg={},rx=0x8BBB7C0,"
                            "tx=0x8B3C880,pw=l,bw=n,st=c,sr=rt,cf=0x3E8,dc=023}\" !",
                            "N229 1 205 207 !"));
    EXPECT_EQ(grid.CellText(205, kColumnDescription), "Fire") << "pasted text shows at once";
}

// Without dropping the final CRLF, a third, empty row would be stored at 022.
TEST_F(GridLogic, ASpreadsheetsTrailingLineEndStartsNoExtraRow) {
    grid.Paste(20, "Channel\t1-12\t4\r\nChannel\t2\t5\r\n");
    EXPECT_THAT(link.Texts(),
                ElementsAre(testing::StartsWith("N229 0 020 1 0"),
                            testing::StartsWith("N229 0 021 1 0"), "N229 1 020 021 !"));
}

// Only 998 and 999 fit, so the third row is dropped and the range ends at 999.
TEST_F(GridLogic, RowsPastDestination999AreLeftOut) {
    grid.Paste(998, "Empty\tN/A\r\nEmpty\tN/A\r\nEmpty\tN/A");
    EXPECT_THAT(link.Texts(), ElementsAre("N229 0 998 0 0 \"{}\" !", "N229 0 999 0 0 \"{}\" !",
                                          "N229 1 998 999 !"));
}

// One line with no tab sets only the top row's type and applies it as a cell commit would. A
// trailing CRLF still counts as one word, so "Repeater" is refused with its text quoted.
TEST_F(GridLogic, ASingleWordIsTheTypeOfTheTopRowAndApplied) {
    grid.Paste(kEmptyDestination, "Direct Frequency Entry");
    EXPECT_THAT(link.Take(), ElementsAre("N225 006 0 \"2\""));
    const auto refused = grid.Paste(kEmptyDestination, "Repeater\r\n");
    EXPECT_THAT(refused.refusal, testing::Optional(testing::HasSubstr("\"Repeater\"")));
    EXPECT_THAT(link.Texts(), IsEmpty());
}

// An empty clipboard leaves first_destination at 0, which no destination uses.
TEST_F(GridLogic, AnEmptyClipboardDoesNothing) {
    EXPECT_EQ(grid.Paste(5, "").first_destination, 0);
    EXPECT_THAT(link.Texts(), IsEmpty());
}

}  // namespace
