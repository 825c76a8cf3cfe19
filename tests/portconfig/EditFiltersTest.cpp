// The edit filter family as tables: which keys each key filter takes, and what each change filter
// accepts, restores or rewrites.
#include <functional>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "source/portconfig/EditFilters.h"

namespace {

using editfilters::ChangeResult;
using editfilters::EditState;
using editfilters::kBackspace;
using editfilters::kEnter;
using editfilters::KeyVerdict;
using editfilters::TEditTimerFilters;

using KeyFilter = std::function<KeyVerdict(const EditState&, char)>;

// One row of the key-filter table: the filter under test, the text already in the edit, how many
// characters are selected, the key pressed and the verdict expected. The caret is always put at
// the end of the text when the row runs.
struct KeyCase {
    std::string name;
    KeyFilter filter;
    std::string text;
    int selection_length;
    char key;
    KeyVerdict expected;
};

// Gives gtest the row name to print, since the struct holds a std::function it could not otherwise
// show in a failure message.
void PrintTo(const KeyCase& c, std::ostream* os) {
    *os << c.name;
}

// The row name becomes the test name suffix, so every name in a table must be unique and use only
// letters, digits and underscores.
std::string KeyCaseName(const testing::TestParamInfo<KeyCase>& info) {
    return info.param.name;
}

// The free key filters need no bounds, so they are wrapped as they are.
KeyFilter Decimal() {
    return editfilters::DecimalKeyFilter;
}
KeyFilter Digit() {
    return editfilters::DigitKeyFilter;
}
KeyFilter PortList() {
    return editfilters::PortListKeyFilter;
}
// Captures min and max by value, so each row keeps its own bounds after this helper returns.
KeyFilter Ranged(int min, int max) {
    return [=](const EditState& edit, char key) {
        return editfilters::RangedIntegerKeyFilter(edit, key, min, max);
    };
}
// Captures the length limit by value for the same reason as Ranged.
KeyFilter Name(std::size_t max_length) {
    return [=](const EditState& edit, char key) {
        return editfilters::NameKeyFilter(edit, key, max_length);
    };
}
// Builds a fresh TEditTimerFilters on every call, so no text stored by an earlier key can change
// the verdict of this row.
KeyFilter DecimalEdit() {
    return [](const EditState& edit, char key) {
        TEditTimerFilters filters;
        return filters.DecimalEditKeyFilter(edit, key);
    };
}
// Like DecimalEdit, each call judges the key with a new filter object.
KeyFilter IntegerEdit() {
    return [](const EditState& edit, char key) {
        TEditTimerFilters filters;
        return filters.IntegerEditKeyFilter(edit, key);
    };
}

}  // namespace

namespace editfilters {
// Declared in editfilters so gtest finds it by argument-dependent lookup for KeyVerdict; any value
// other than Accept or Refuse prints as Commit.
void PrintTo(KeyVerdict verdict, std::ostream* os) {
    *os << (verdict == KeyVerdict::Accept   ? "Accept"
            : verdict == KeyVerdict::Refuse ? "Refuse"
                                            : "Commit");
}
}  // namespace editfilters

namespace {

// Short aliases so each table row fits on one line.
constexpr KeyVerdict kAccept = KeyVerdict::Accept;
constexpr KeyVerdict kRefuse = KeyVerdict::Refuse;
constexpr KeyVerdict kCommit = KeyVerdict::Commit;

class KeyFilterTable : public testing::TestWithParam<KeyCase> {};

// The edit holds c.text with the caret at its end and c.selection_length characters selected. The
// filter's verdict must match the row.
TEST_P(KeyFilterTable, JudgesTheKey) {
    const KeyCase& c = GetParam();
    const EditState edit{c.text, static_cast<int>(c.text.size()), c.selection_length};
    EXPECT_EQ(c.filter(edit, c.key), c.expected);
}

// Worked rows: for Ranged(0, 100), "10" plus '0' makes 100 and is accepted, while "10" plus '1'
// makes 101 and is refused. A fourth digit on "100" is refused, and on an empty Ranged(5, 100)
// edit '4' is below the minimum. With all three characters of "100" selected, '9' replaces them
// and is accepted. A leading blank in " 9" does not stop the second '9'. Name(9) refuses a tenth
// character unless a selection is replaced, but it refuses a quote even then.
INSTANTIATE_TEST_SUITE_P(
    EditFilters, KeyFilterTable,
    testing::Values(
        KeyCase{"DecimalEnterCommits", Decimal(), "12", 0, kEnter, kCommit},
        KeyCase{"DecimalDigit", Decimal(), "12", 0, '7', kAccept},
        KeyCase{"DecimalFirstPoint", Decimal(), "12", 0, '.', kAccept},
        KeyCase{"DecimalSecondPointRefused", Decimal(), "1.2", 0, '.', kRefuse},
        KeyCase{"DecimalBackspace", Decimal(), "1.2", 0, kBackspace, kAccept},
        KeyCase{"DecimalLetterRefused", Decimal(), "1", 0, 'a', kRefuse},
        KeyCase{"DecimalMinusRefused", Decimal(), "", 0, '-', kRefuse},
        KeyCase{"DigitEnterCommits", Digit(), "1", 0, kEnter, kCommit},
        KeyCase{"DigitDigit", Digit(), "1", 0, '0', kAccept},
        KeyCase{"DigitPointRefused", Digit(), "1", 0, '.', kRefuse},
        KeyCase{"DigitBackspace", Digit(), "1", 0, kBackspace, kAccept},
        KeyCase{"PortListEnterCommits", PortList(), "1", 0, kEnter, kCommit},
        KeyCase{"PortListComma", PortList(), "1", 0, ',', kAccept},
        KeyCase{"PortListDash", PortList(), "1", 0, '-', kAccept},
        KeyCase{"PortListDigit", PortList(), "1,", 0, '3', kAccept},
        KeyCase{"PortListPointRefused", PortList(), "1", 0, '.', kRefuse},
        KeyCase{"PortListBlankRefused", PortList(), "1", 0, ' ', kRefuse},
        KeyCase{"RangedEnterCommits", Ranged(0, 100), "5", 0, kEnter, kCommit},
        KeyCase{"RangedPointRefused", Ranged(0, 100), "5", 0, '.', kRefuse},
        KeyCase{"RangedBackspace", Ranged(0, 100), "100", 0, kBackspace, kAccept},
        KeyCase{"RangedLetterRefused", Ranged(0, 100), "5", 0, 'x', kRefuse},
        KeyCase{"RangedWithinMax", Ranged(0, 100), "10", 0, '0', kAccept},
        KeyCase{"RangedAboveMaxRefused", Ranged(0, 100), "10", 0, '1', kRefuse},
        KeyCase{"RangedFourthDigitRefused", Ranged(0, 100), "100", 0, '0', kRefuse},
        KeyCase{"RangedBelowMinRefused", Ranged(5, 100), "", 0, '4', kRefuse},
        KeyCase{"RangedSelectionReplacedUnchecked", Ranged(0, 100), "100", 3, '9', kAccept},
        KeyCase{"RangedLeadingBlankTrimmed", Ranged(0, 100), " 9", 0, '9', kAccept},
        KeyCase{"NameLetter", Name(9), "North", 0, 'x', kAccept},
        KeyCase{"NameSemicolonRefused", Name(9), "North", 0, ';', kRefuse},
        KeyCase{"NameQuoteRefused", Name(9), "North", 0, '"', kRefuse},
        KeyCase{"NameTenthCharacterRefused", Name(9), "Ninechars", 0, 'x', kRefuse},
        KeyCase{"NameFullBackspace", Name(9), "Ninechars", 0, kBackspace, kAccept},
        KeyCase{"NameFullSelectionReplaced", Name(9), "Ninechars", 9, 'x', kAccept},
        KeyCase{"NameFullSelectionStillNoQuote", Name(9), "Ninechars", 9, '"', kRefuse},
        KeyCase{"DescriptionBelowLimit", Name(100), std::string(99, 'd'), 0, 'x', kAccept},
        KeyCase{"DescriptionAtLimitRefused", Name(100), std::string(100, 'd'), 0, 'x', kRefuse},
        KeyCase{"DecimalEditPoint", DecimalEdit(), "2", 0, '.', kAccept},
        KeyCase{"DecimalEditSecondPointRefused", DecimalEdit(), "2.5", 0, '.', kRefuse},
        KeyCase{"DecimalEditDigit", DecimalEdit(), "2.5", 0, '0', kAccept},
        KeyCase{"DecimalEditBackspace", DecimalEdit(), "2.5", 0, kBackspace, kAccept},
        KeyCase{"DecimalEditLetterRefused", DecimalEdit(), "2.5", 0, 'e', kRefuse},
        // Enter belongs to the edit: it commits what is typed.
        KeyCase{"DecimalEditEnterCommits", DecimalEdit(), "2.5", 0, kEnter, kCommit},
        KeyCase{"IntegerEditEnterCommits", IntegerEdit(), "12", 0, kEnter, kCommit},
        KeyCase{"IntegerEditDigit", IntegerEdit(), "12", 0, '3', kAccept},
        KeyCase{"IntegerEditPointRefused", IntegerEdit(), "12", 0, '.', kRefuse},
        KeyCase{"IntegerEditBackspace", IntegerEdit(), "12", 0, kBackspace, kAccept},
        KeyCase{"IntegerEditMinusRefused", IntegerEdit(), "12", 0, '-', kRefuse}),
    KeyCaseName);

// --- Change filters ---

enum class Filter { Decimal, Integer };

// One row of the change-filter table. The key filter first records last_accepted, then the change
// filter judges the text typed after the key.
struct ChangeCase {
    std::string name;
    Filter filter;
    // Bounds are doubles; RunChange casts them to long for the integer filter.
    double min;
    double max;
    std::string last_accepted;  // stored by the key filter before the key
    std::string typed;          // the edit's text after the key, caret at the end
    bool accepted;
    // Nothing here means the change filter must leave the typed text in place. A string means the
    // edit must be rewritten to that text.
    std::optional<std::string> shown;  // what the edit must show now, nothing to keep it
    // Compared only when the row is accepted.
    double value;
};

void PrintTo(const ChangeCase& c, std::ostream* os) {
    *os << c.name;
}

// Uses the row name as the test name suffix, as KeyCaseName does.
std::string ChangeCaseName(const testing::TestParamInfo<ChangeCase>& info) {
    return info.param.name;
}

// Primes the filter with a key on the last accepted text, then judges the typed text. The key
// verdict is discarded; only the state the key filter stores matters, and the refused rows rely on
// it being stored.
ChangeResult RunChange(TEditTimerFilters& filters, const ChangeCase& c) {
    // Caret at the end of the text and nothing selected, for both the state before the key and the
    // state after it.
    const EditState before{c.last_accepted, static_cast<int>(c.last_accepted.size()), 0};
    const EditState after{c.typed, static_cast<int>(c.typed.size()), 0};
    if (c.filter == Filter::Decimal) {
        filters.DecimalEditKeyFilter(before, 'x');
        return filters.DecimalEditChangeFilter(after, c.min, c.max);
    }
    filters.IntegerEditKeyFilter(before, 'x');
    // Casting truncates toward zero; every integer row uses whole bounds, so nothing is lost.
    return filters.IntegerEditChangeFilter(after, static_cast<long>(c.min),
                                           static_cast<long>(c.max));
}

class ChangeFilterTable : public testing::TestWithParam<ChangeCase> {};

// Besides the verdict and the text to show, this checks which text the filter keeps for the next
// refusal. After an acceptance it keeps the rewritten text if there is one, otherwise the typed
// text. After a refusal it keeps the last accepted text.
TEST_P(ChangeFilterTable, AcceptsRestoresOrRewrites) {
    const ChangeCase& c = GetParam();
    // A fresh filter per row, so no stored text leaks between rows.
    TEditTimerFilters filters;
    const ChangeResult result = RunChange(filters, c);
    EXPECT_EQ(result.accepted, c.accepted);
    EXPECT_EQ(result.text, c.shown);
    if (c.accepted) {
        EXPECT_DOUBLE_EQ(result.value, c.value);
        // The accepted text is the one the next refusal returns to.
        EXPECT_EQ(filters.StoredText(), c.shown.value_or(c.typed));
    } else {
        EXPECT_EQ(filters.StoredText(), c.last_accepted);
    }
}

// Worked rows: "10.01" is above 10, so the edit returns to "10.0". "12.345" is within range but
// has a third decimal, so it returns to "12.34". An empty edit is neither accepted nor rewritten,
// and "5" stays stored. "05.50" (five characters) keeps its zero, but "051.50" (six) is shown as
// "51.50" with value 51.5. For max 255, "07" stays but "0255" becomes "255". A twenty-digit number
// for max 9999 is refused and restored to "1".
INSTANTIATE_TEST_SUITE_P(
    EditFilters, ChangeFilterTable,
    testing::Values(
        ChangeCase{"DecimalWithinRange", Filter::Decimal, 0, 60, "2.", "2.5", true, {}, 2.5},
        ChangeCase{"DecimalAtMax", Filter::Decimal, 0, 10, "1", "10", true, {}, 10},
        ChangeCase{"DecimalAboveMaxRestores", Filter::Decimal, 0, 10, "10.0", "10.01", false,
                   "10.0", 0},
        ChangeCase{"DecimalThirdDecimalRestores", Filter::Decimal, 0, 60, "12.34", "12.345", false,
                   "12.34", 0},
        ChangeCase{"DecimalNotANumberRestores", Filter::Decimal, 0, 60, "1", "1x", false, "1", 0},
        ChangeCase{"DecimalLonePointRestores", Filter::Decimal, 0, 60, "", ".", false, "", 0},
        ChangeCase{"DecimalEmptyNeitherAcceptedNorRestored",
                   Filter::Decimal,
                   0,
                   60,
                   "5",
                   "",
                   false,
                   {},
                   0},
        ChangeCase{"DecimalTrailingPoint", Filter::Decimal, 0, 60, "5", "5.", true, {}, 5},
        ChangeCase{"DecimalLeadingZeroKeptWithinLength",
                   Filter::Decimal,
                   0,
                   60,
                   "05.5",
                   "05.50",
                   true,
                   {},
                   5.5},
        ChangeCase{"DecimalLeadingZeroDroppedWhenTooLong", Filter::Decimal, 0, 60, "05.50",
                   "051.50", true, "51.50", 51.5},
        ChangeCase{"DecimalQuarterSecond", Filter::Decimal, 0, 0.25, "0.2", "0.25", true, {}, 0.25},
        ChangeCase{"DecimalAboveQuarterRestores", Filter::Decimal, 0, 0.25, "0.2", "0.26", false,
                   "0.2", 0},
        ChangeCase{"IntegerWithinRange", Filter::Integer, 0, 300, "30", "300", true, {}, 300},
        ChangeCase{"IntegerAboveMaxRestores", Filter::Integer, 0, 300, "30", "301", false, "30", 0},
        ChangeCase{"IntegerBelowMinRestores", Filter::Integer, 5, 300, "", "4", false, "", 0},
        ChangeCase{"IntegerPointRestores", Filter::Integer, 0, 300, "3", "3.", false, "3", 0},
        ChangeCase{"IntegerPastedLettersRestore", Filter::Integer, 0, 300, "3", "3ab", false, "3",
                   0},
        ChangeCase{"IntegerEmptyNeitherAcceptedNorRestored",
                   Filter::Integer,
                   0,
                   300,
                   "3",
                   "",
                   false,
                   {},
                   0},
        ChangeCase{
            "IntegerZeroSevenStaysForMax255", Filter::Integer, 0, 255, "0", "07", true, {}, 7},
        ChangeCase{"IntegerLeadingZeroDroppedBeyondMaxLength", Filter::Integer, 0, 255, "025",
                   "0255", true, "255", 255},
        ChangeCase{"IntegerHugeNumberRestores", Filter::Integer, 0, 9999, "1",
                   "99999999999999999999", false, "1", 0}),
    ChangeCaseName);

// The accepted "2.57" moves the up-down to position 257. No key filter call comes first, so no
// stored state is needed for an acceptance.
TEST(DecimalEditChangeFilter, AcceptedValueMovesTheUpDown) {
    TEditTimerFilters filters;
    const ChangeResult result = filters.DecimalEditChangeFilter({"2.57", 4, 0}, 0, 60);
    ASSERT_TRUE(result.accepted);
    EXPECT_EQ(result.updown_position, 257);
}

TEST(DecimalEditChangeFilter, RefusalPutsTheCaretBackWhereItWas) {
    TEditTimerFilters filters;
    // Stores "1.5" with the caret at 1. Typing '9' there gives "19.5" with the caret at 2.
    filters.DecimalEditKeyFilter({"1.5", 1, 0}, '9');  // caret after the "1"
    // 19.5 exceeds the maximum of 10, so the edit must return to the stored "1.5", with the caret
    // at its stored position rather than at 2 or at the end.
    const ChangeResult result = filters.DecimalEditChangeFilter({"19.5", 2, 0}, 0, 10);
    EXPECT_FALSE(result.accepted);
    EXPECT_EQ(result.text, "1.5");
    EXPECT_EQ(result.caret, 1);
}

// Caret 3 sits after "012". Dropping the leading zero leaves "12.50" with the caret at 2, still
// just after "12".
TEST(DecimalEditChangeFilter, DroppedZeroMovesTheCaretLeft) {
    TEditTimerFilters filters;
    const ChangeResult result = filters.DecimalEditChangeFilter({"012.50", 3, 0}, 0, 60);
    ASSERT_TRUE(result.accepted);
    EXPECT_EQ(result.text, "12.50");
    EXPECT_EQ(result.caret, 2);
}

// Typing key by key into a 0..10 edit: each key stores the state, each change is judged; the
// refused key leaves the last accepted text.
TEST(DecimalEditTyping, TenPointZeroOneIsRefusedAtItsLastDigit) {
    TEditTimerFilters filters;
    // shown mirrors what the edit displays, including any text the change filter rewrites.
    std::string shown;
    std::string last_accepted;
    // Trace: "1", "10", "10." and "10.0" are each accepted. "10.01" exceeds 10, so the filter
    // returns the text to "10.0".
    for (char key : std::string("10.01")) {
        const EditState before{shown, static_cast<int>(shown.size()), 0};
        // Every key of "10.01" passes the key filter; the range is enforced only by the change
        // filter.
        ASSERT_EQ(filters.DecimalEditKeyFilter(before, key), KeyVerdict::Accept);
        shown += key;
        const ChangeResult result =
            filters.DecimalEditChangeFilter({shown, static_cast<int>(shown.size()), 0}, 0, 10);
        // A rewritten or restored text replaces what was typed, as the edit would show it.
        if (result.text) {
            shown = *result.text;
        }
        // Only an accepted text becomes the one a later refusal falls back to.
        if (result.accepted) {
            last_accepted = shown;
        }
    }
    EXPECT_EQ(shown, "10.0");
    EXPECT_EQ(last_accepted, "10.0");
}

// Expected results of both parsers for one text; nothing means the parser rejects it.
struct ParseCase {
    std::string text;
    std::optional<double> decimal;
    std::optional<long> integer;
};

void PrintTo(const ParseCase& c, std::ostream* os) {
    *os << '"' << c.text << '"';
}

class NumberParsing : public testing::TestWithParam<ParseCase> {};

// Both parsers read the same text, so one row pins down where decimal and integer reading differ.
TEST_P(NumberParsing, ReadsOnlyPlainNumbers) {
    EXPECT_EQ(editfilters::ParseDecimal(GetParam().text), GetParam().decimal);
    EXPECT_EQ(editfilters::ParseInteger(GetParam().text), GetParam().integer);
}

// Leading zeros are read ("007" is 7). Any point makes the integer parser refuse, while the
// decimal parser takes "1." and ".5". Both refuse an empty text, a lone point, two points, a
// leading blank, a sign, an exponent and a hex prefix.
INSTANTIATE_TEST_SUITE_P(EditFilters, NumberParsing,
                         testing::Values(ParseCase{"0", 0.0, 0L}, ParseCase{"42", 42.0, 42L},
                                         ParseCase{"007", 7.0, 7L}, ParseCase{"1.", 1.0, {}},
                                         ParseCase{".5", 0.5, {}}, ParseCase{"2.25", 2.25, {}},
                                         ParseCase{"", {}, {}}, ParseCase{".", {}, {}},
                                         ParseCase{"1.2.3", {}, {}}, ParseCase{" 1", {}, {}},
                                         ParseCase{"-1", {}, {}}, ParseCase{"1e3", {}, {}},
                                         ParseCase{"0x1", {}, {}}));

}  // namespace
