// The command editor's key filters, number rule and redraw values.
#include <gtest/gtest.h>

#include <ostream>

#include "source/access/CommandEditorLogic.h"

namespace {

// Each row holds a text and the number it should give, or nullopt when the text is refused.
struct NumberCase {
    std::string text;
    std::optional<int> number;
};

void PrintTo(const NumberCase& row, std::ostream* out) {
    *out << '"' << row.text << '"';
}

class CommandNumberTable : public ::testing::TestWithParam<NumberCase> {};

// Leading zeros are accepted ("007" gives 7). Text that is empty, signed, spaced, has a point, or
// is above 999 gives nullopt.
TEST_P(CommandNumberTable, WholeNumbersFrom0To999Only) {
    EXPECT_EQ(ParseCommandNumber(GetParam().text), GetParam().number);
}

INSTANTIATE_TEST_SUITE_P(
    Access, CommandNumberTable,
    ::testing::Values(NumberCase{"0", 0}, NumberCase{"999", 999}, NumberCase{"007", 7},
                      NumberCase{"1000", std::nullopt}, NumberCase{"12.5", std::nullopt},
                      NumberCase{"12.", std::nullopt}, NumberCase{"", std::nullopt},
                      NumberCase{"-1", std::nullopt}, NumberCase{" 5", std::nullopt},
                      NumberCase{"99999", std::nullopt}));

// Each row holds a key, the length of the name typed so far, and the verdict expected.
struct NameKeyCase {
    char key;
    std::size_t length;
    KeyVerdict verdict;
};

void PrintTo(const NameKeyCase& row, std::ostream* out) {
    *out << "key " << static_cast<int>(row.key) << " at length " << row.length;
}

class NameKeyTable : public ::testing::TestWithParam<NameKeyCase> {};

// At length 6 a printable key is refused even if it would otherwise ask, but '.' and backspace are
// still accepted. A space is refused at any length. 'A' to 'C' pass, but 'D' and lower case
// letters ask first.
TEST_P(NameKeyTable, DtmfKeysPassOthersAskAndASeventhCharacterIsRefused) {
    EXPECT_EQ(CommandNameKey(GetParam().key, GetParam().length), GetParam().verdict);
}

INSTANTIATE_TEST_SUITE_P(
    Access, NameKeyTable,
    ::testing::Values(
        NameKeyCase{'0', 0, KeyVerdict::Accept}, NameKeyCase{'9', 5, KeyVerdict::Accept},
        NameKeyCase{'*', 1, KeyVerdict::Accept}, NameKeyCase{'#', 1, KeyVerdict::Accept},
        NameKeyCase{'A', 1, KeyVerdict::Accept}, NameKeyCase{'C', 1, KeyVerdict::Accept},
        NameKeyCase{'D', 1, KeyVerdict::AskDtmfWarning},
        NameKeyCase{'a', 1, KeyVerdict::AskDtmfWarning},
        NameKeyCase{'x', 0, KeyVerdict::AskDtmfWarning}, NameKeyCase{' ', 0, KeyVerdict::Refuse},
        NameKeyCase{'1', 6, KeyVerdict::Refuse}, NameKeyCase{'D', 6, KeyVerdict::Refuse},
        NameKeyCase{'.', 6, KeyVerdict::Accept}, NameKeyCase{kBackspace, 6, KeyVerdict::Accept}));

TEST(CommandEditorLogicTest, NumberBoxTakesDigitsAndBackspaceOnly) {
    EXPECT_EQ(CommandNumberKey('5'), KeyVerdict::Accept);
    EXPECT_EQ(CommandNumberKey(kBackspace), KeyVerdict::Accept);
    EXPECT_EQ(CommandNumberKey('.'), KeyVerdict::Refuse);
    EXPECT_EQ(CommandNumberKey('-'), KeyVerdict::Refuse);
    EXPECT_EQ(CommandNumberKey('a'), KeyVerdict::Refuse);
}

TEST(CommandEditorLogicTest, ReceiverBoxTakesPortListCharacters) {
    // The trailing "\b" puts backspace among the accepted keys.
    for (char key : std::string("0123456789,-.\b")) {
        EXPECT_EQ(ReceiversKey(key), KeyVerdict::Accept) << key;
    }
    for (char key : std::string(" a;\"!")) {
        EXPECT_EQ(ReceiversKey(key), KeyVerdict::Refuse) << key;
    }
}

TEST(CommandEditorLogicTest, ReceiversAreTheComplementOfTheBlockMask) {
    // A port is listed when its bit in the block mask is clear, with bits 0 to 11 standing for
    // ports 1 to 12. Runs of ports are joined with a hyphen.
    EXPECT_EQ(ReceiversText(0), "1-12");
    // Ports 1, 3, 4, 5 and 12 allowed.
    EXPECT_EQ(ReceiversText(static_cast<std::uint16_t>(~0x081Du & 0xFFFF)), "1,3-5,12");
    // All twelve ports blocked gives an empty list.
    EXPECT_EQ(ReceiversText(0x0FFF), "");
    // Bits above bit 11 block nothing.
    EXPECT_EQ(ReceiversText(0xF000), "1-12");
}

TEST(CommandEditorLogicTest, ValuesForARedraw) {
    // Mask 0x0002 is bit 1, which blocks port 2 only, so the receivers become "1,3-12".
    EXPECT_EQ(CommandEditorValuesFor({"12#", 5, 0x0002}),
              (CommandEditorValues{"12#", "1,3-12", 5}));
}

}  // namespace
