// Tick conversion, the dotted address check, destination-record escaping and the refusal rules.
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "source/encoder/CommandText.h"

namespace {

using namespace zircommands;

struct TickCase {
    double seconds;
    double resolution;
    std::uint16_t ticks;
};

void PrintTo(const TickCase& c, std::ostream* os) {
    *os << c.seconds << " s in " << c.resolution << " s ticks";
}

class SecondsToTicksTable : public testing::TestWithParam<TickCase> {};

// Each row checks seconds divided by the tick length and rounded half up. For example, 0.125 s in
// 0.01 s ticks is 12.5 ticks and must give 13, and 1.5 s in whole-second ticks must give 2.
TEST_P(SecondsToTicksTable, RoundsHalfUpInTheTimersUnit) {
    EXPECT_EQ(SecondsToTicks(GetParam().seconds, GetParam().resolution), GetParam().ticks)
        << GetParam().seconds << " s at " << GetParam().resolution << " s";
}

// The rows sit on each rounding edge: 0.005 s gives 1 tick and 0.004 s gives 0. 655.35 s is
// exactly 65535 ticks, the top of the 16-bit range. 700 s would be 70000 ticks and must clamp to
// 65535. A negative time must clamp to 0.
INSTANTIATE_TEST_SUITE_P(
    Rounding, SecondsToTicksTable,
    testing::Values(TickCase{1.5, 0.01, 150},   // hang time
                    TickCase{1.5, 1.0, 2},      // time-out: whole seconds, half up
                    TickCase{1.49, 1.0, 1},     //
                    TickCase{0.125, 0.01, 13},  // the half goes up
                    TickCase{0.124, 0.01, 12},  //
                    TickCase{0.005, 0.01, 1},   //
                    TickCase{0.004, 0.01, 0},   //
                    TickCase{2.5, 0.01, 250},   //
                    TickCase{0.25, 0.01, 25},   // half-duplex switch
                    TickCase{180, 1.0, 180},    //
                    TickCase{300, 1.0, 300},    //
                    TickCase{60, 0.01, 6000},   //
                    TickCase{0, 0.01, 0},       //
                    TickCase{655.35, 0.01, 65535},
                    // Beyond what a 16-bit setting holds: the nearest value, never wrapped.
                    TickCase{700, 0.01, 65535}, TickCase{-1, 0.01, 0}));

// One address text and whether IsValidDottedAddress must accept it.
struct AddressCase {
    const char* text;
    bool valid;
};

void PrintTo(const AddressCase& c, std::ostream* os) {
    *os << testing::PrintToString(std::string(c.text));
}

class DottedAddressTable : public testing::TestWithParam<AddressCase> {};

// The text is streamed after the expectation so a failing row names the address it was checking.
TEST_P(DottedAddressTable, EveryPieceIsAnOctet) {
    EXPECT_EQ(IsValidDottedAddress(GetParam().text), GetParam().valid) << GetParam().text;
}

// Spaces around pieces and leading zeros are accepted. Two to four pieces pass, as "192.168" does,
// while a lone number fails. Five pieces, an empty piece, a trailing dot, a sign, a letter or
// trailing punctuation each fail. So does any piece above 255, such as "256" or "1000".
INSTANTIATE_TEST_SUITE_P(
    Addresses, DottedAddressTable,
    testing::Values(AddressCase{"10.0.0.7", true}, AddressCase{"255.255.255.255", true},
                    AddressCase{"0.0.0.0", true}, AddressCase{" 10 . 0 .0. 1 ", true},
                    AddressCase{"192.168", true},  // fewer dots: the pieces present count
                    AddressCase{"010.001.000.007", true}, AddressCase{"256.0.0.1", false},
                    AddressCase{"10.0.0.256", false}, AddressCase{"10", false},
                    AddressCase{"", false}, AddressCase{"1.2.3.4.5", false},
                    AddressCase{"1.2.3.", false}, AddressCase{"1..2.3", false},
                    AddressCase{"a.b.c.d", false}, AddressCase{"1.2.3.-4", false},
                    AddressCase{"1.2.3.4!", false}, AddressCase{"1.2.3.1000", false}));

// Backslashes must be doubled before quotes get their backslash. Otherwise the backslash added to
// each quote would be doubled too, and the gateway would read the quote as ending the record.
TEST(DestinationTextEscaping, BackslashesDoubledThenQuotesEscaped) {
    EXPECT_EQ(EscapeDestinationText("{pt=0xFFF,de=\"Fire\",pg={},ch=0xC}"),
              "{pt=0xFFF,de=\\\"Fire\\\",pg={},ch=0xC}");
    // Source a\b"c becomes a\\b\"c: one backslash added to each of the two characters.
    EXPECT_EQ(EscapeDestinationText("a\\b\"c"), "a\\\\b\\\"c");
    EXPECT_EQ(EscapeDestinationText("\\\""), "\\\\\\\"");
    // Text with neither character comes back unchanged.
    EXPECT_EQ(EscapeDestinationText("{}"), "{}");
}

// The same text is judged twice: as a plain command field, and as text already escaped for a
// destination record.
struct RefusalCase {
    std::string text;
    bool refused_in_field;
    bool refused_when_escaped;
};

void PrintTo(const RefusalCase& c, std::ostream* os) {
    *os << testing::PrintToString(c.text);
}

class RefusalTable : public testing::TestWithParam<RefusalCase> {};

// Both checks run on each row. Only whether a reason is returned is compared, not its wording.
TEST_P(RefusalTable, FieldTextMayNotEndItsFieldOrTheCommand) {
    EXPECT_EQ(RefusalReasonForFieldText(GetParam().text).has_value(), GetParam().refused_in_field);
    EXPECT_EQ(RefusalReasonForEscapedText(GetParam().text).has_value(),
              GetParam().refused_when_escaped);
}

// A double quote is refused only in a plain field, because destination records escape it. C1 bytes
// 0x80 to 0x9F are refused only in escaped text, while other high bytes such as 0xA0 and 0xFF pass
// both checks. "!", CR, LF, tab, NUL and DEL are refused in both. So are the prompt texts "ZORA>",
// "RemoteCRC", "{End Remote Logging}" and "Burn Failed.", matched case-sensitively, since "zora>"
// passes.
INSTANTIATE_TEST_SUITE_P(
    Texts, RefusalTable,
    testing::Values(RefusalCase{"", false, false}, RefusalCase{"North Hill 2", false, false},
                    RefusalCase{"a;b,c-d\\e", false, false},
                    RefusalCase{"caf\xE9 \xA0\xFF", false, false},  // 8-bit gateway text
                    // C1 controls: the settings text's line feed 0x8A, NEL 0x85
                    RefusalCase{"caf\xE9 \x8A", false, true},
                    RefusalCase{"a\x85"
                                "b",
                                false, true},
                    RefusalCase{"\x80\x9F", false, true},
                    RefusalCase{"say \"hi\"", true, false},  // escaped in destination records
                    RefusalCase{"stop!", true, true}, RefusalCase{"a\rb", true, true},
                    RefusalCase{"a\nb", true, true}, RefusalCase{"a\tb", true, true},
                    RefusalCase{std::string("a\0b", 3), true, true},
                    RefusalCase{"a\x7f", true, true}, RefusalCase{"1+2", false, false},
                    RefusalCase{"ZORA", false, false}, RefusalCase{"zora>", false, false},
                    RefusalCase{"ZORA>", true, true}, RefusalCase{"RemoteCRC", true, true},
                    RefusalCase{"{End Remote Logging}", true, true},
                    RefusalCase{"Burn Failed.", true, true}));

// A printable character is quoted in the reason, and a control character is named by its hex code.
// A prompt text found inside a longer text is quoted whole.
TEST(RefusalReason, NamesTheCharacterOrTheText) {
    EXPECT_EQ(*RefusalReasonForFieldText("Night!"), "it contains \"!\", which ends a command");
    EXPECT_NE(RefusalReasonForFieldText("a\rb")->find("0x0D"), std::string::npos);
    EXPECT_NE(RefusalReasonForFieldText("x bfin> y")->find("\"bfin>\""), std::string::npos);
}

TEST(CommandBuilders, ReceiverAccessAndActiveLevels) {
    // The expected strings show the port padded to two digits and each command ending in a space.
    EXPECT_EQ(ReceiverAccessCommand(2, {.cor = true, .ctcss = true}), "N005 02 0 0 1 2 ");
    EXPECT_EQ(ReceiverAccessCommand(12, {.require_all = true, .vox = true, .voip_receiving = true}),
              "N005 12 0 1 3 5 ");
    EXPECT_EQ(ActiveLevelsCommand(1, false, true), "N013 01 0 1 ");
}

// FormatCommand must follow printf. A 600-character argument must come back whole, and an empty
// result must stay empty.
TEST(CommandFormat, FollowsPrintfIncludingLongTexts) {
    EXPECT_EQ(FormatCommand("N204 %02d \"%s\"", 3, "Fire"), "N204 03 \"Fire\"");
    const std::string long_text(600, 'x');
    EXPECT_EQ(FormatCommand("%s!", long_text.c_str()), long_text + "!");
    EXPECT_EQ(FormatCommand("%s", ""), "");
}

}  // namespace
