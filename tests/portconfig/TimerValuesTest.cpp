// The timer table, the tick conversions, and that every timer reaches the gateway as
// "N020 <timer number> <ticks>" through the encoder.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "source/portconfig/TimerValues.h"
#include "tests/support/EncoderOverFakeSink.h"

namespace {

using timervalues::TimerKind;

// keypad_kind is -1 and keypad_max is 0 for the three timers the keypad does not offer.
// ticks_of_seven_seconds is 700 hundredths, or 7 for the time-out timer.
struct TimerRow {
    const char* name;
    TimerKind kind;
    int keypad_kind;
    int timer_number_port1;
    double keypad_max;
    int ticks_of_seven_seconds;
};

void PrintTo(const TimerRow& row, std::ostream* os) {
    *os << row.name;
}

class TimerTable : public testing::TestWithParam<TimerRow> {};

TEST_P(TimerTable, NumbersKindsAndLimits) {
    const TimerRow& row = GetParam();
    // Timer numbers run on by port: port index p uses the port-1 number plus p. This is checked at
    // index 0 and at index 11.
    EXPECT_EQ(timervalues::GatewayTimerNumber(row.kind, 0), row.timer_number_port1);
    EXPECT_EQ(timervalues::GatewayTimerNumber(row.kind, 11), row.timer_number_port1 + 11);
    EXPECT_EQ(timervalues::TimerOf(row.kind).keypad_kind, row.keypad_kind);
    // The comparison is exact. The maxima in the table are whole numbers, so no rounding enters.
    EXPECT_EQ(timervalues::TimerOf(row.kind).keypad_max_seconds, row.keypad_max);
    // KeypadTimer must map each keypad kind back to its timer. Rows with -1 have no keypad slot to
    // check.
    if (row.keypad_kind >= 0) {
        EXPECT_EQ(timervalues::KeypadTimer(row.keypad_kind), row.kind);
    }
}

// Every timer sent through the encoder: the table's number and its ticks (hundredths of a
// second, whole seconds for the time-out timer).
TEST_P(TimerTable, EncoderSendsTheTablesNumberAndTicks) {
    const TimerRow& row = GetParam();
    EncoderOverFakeSink link;
    // Port index 2 and 7 seconds. For the mini hang timer that is timer 65 with 700 ticks, sent as
    // N020 065 700.
    link.encoder.SetTimer(row.kind, 2, 7);
    char expected[32];
    // The timer number is zero-padded to three digits, while the ticks are written unpadded.
    std::snprintf(expected, sizeof expected, "N020 %03d %d", row.timer_number_port1 + 2,
                  row.ticks_of_seven_seconds);
    EXPECT_EQ(link.Texts(), std::vector<std::string>{expected});
}

INSTANTIATE_TEST_SUITE_P(
    TimerValues, TimerTable,
    testing::Values(TimerRow{"MiniHang", TimerKind::MiniHang, 0, 63, 60, 700},
                    TimerRow{"Hang", TimerKind::Hang, 1, 24, 60, 700},
                    TimerRow{"TimeOut", TimerKind::TimeOut, 2, 196, 300, 7},
                    TimerRow{"KeyupDelay", TimerKind::KeyupDelay, 3, 75, 30, 700},
                    TimerRow{"HalfDuplex", TimerKind::HalfDuplex, 4, 101, 10, 700},
                    TimerRow{"InitialId", TimerKind::InitialId, -1, 172, 0, 700},
                    TimerRow{"PendingId", TimerKind::PendingId, -1, 184, 0, 700},
                    TimerRow{"ImpoliteId", TimerKind::ImpoliteId, -1, 160, 0, 700}),
    [](const testing::TestParamInfo<TimerRow>& info) { return std::string(info.param.name); });

// Valid keypad kinds are 0 to 4, matching the five timers with a keypad slot. All eight timers of
// the table are listed.
TEST(TimerValues, OnlyKeypadKindsZeroToFourExist) {
    EXPECT_FALSE(timervalues::KeypadTimer(-1));
    EXPECT_FALSE(timervalues::KeypadTimer(5));
    EXPECT_EQ(timervalues::AllTimers().size(), 8U);
}

struct ConversionRow {
    const char* name;
    TimerKind kind;
    double seconds;
    int ticks;
};

void PrintTo(const ConversionRow& row, std::ostream* os) {
    *os << row.name;
}

class SecondsToTicks : public testing::TestWithParam<ConversionRow> {};

// Ticks round half up. 0.125 s is 12.5 hundredths and becomes 13, 0.124 s becomes 12, and the
// time-out timer's 2.5 s becomes 3 whole seconds. Results are held to 0..65535, so 9999 s gives
// 65535 and -3 s gives 0.
TEST_P(SecondsToTicks, RoundsHalvesUp) {
    EXPECT_EQ(timervalues::SecondsToTicks(GetParam().kind, GetParam().seconds), GetParam().ticks);
}

INSTANTIATE_TEST_SUITE_P(
    TimerValues, SecondsToTicks,
    testing::Values(ConversionRow{"TwoAndAHalfSeconds", TimerKind::MiniHang, 2.5, 250},
                    ConversionRow{"HalfTickGoesUp", TimerKind::Hang, 0.125, 13},
                    ConversionRow{"BelowHalfTickGoesDown", TimerKind::Hang, 0.124, 12},
                    ConversionRow{"QuarterSecondHalfDuplex", TimerKind::HalfDuplex, 0.25, 25},
                    ConversionRow{"HalfSecondKeyupDelay", TimerKind::KeyupDelay, 0.5, 50},
                    ConversionRow{"TimeOutInWholeSeconds", TimerKind::TimeOut, 120, 120},
                    ConversionRow{"TimeOutHalfSecondGoesUp", TimerKind::TimeOut, 2.5, 3},
                    ConversionRow{"LongestIdTime", TimerKind::InitialId, 655.35, 65535},
                    ConversionRow{"BeyondSixteenBitsHeld", TimerKind::PendingId, 9999, 65535},
                    ConversionRow{"NegativeHeldAtZero", TimerKind::ImpoliteId, -3, 0}),
    [](const testing::TestParamInfo<ConversionRow>& info) { return std::string(info.param.name); });

struct TextRow {
    const char* name;
    TimerKind kind;
    int ticks;
    const char* text;
};

void PrintTo(const TextRow& row, std::ostream* os) {
    *os << row.name;
}

class SecondsText : public testing::TestWithParam<TextRow> {};

// Hundredths are shown with two decimals, so 125 becomes 1.25 and 0 becomes 0.00. The time-out
// timer's ticks are whole seconds and are shown without a point.
TEST_P(SecondsText, ShowsTheTicksAsSeconds) {
    EXPECT_EQ(timervalues::SecondsText(GetParam().kind, GetParam().ticks), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    TimerValues, SecondsText,
    testing::Values(TextRow{"HundredthsWithTwoDecimals", TimerKind::MiniHang, 250, "2.50"},
                    TextRow{"Zero", TimerKind::KeyupDelay, 0, "0.00"},
                    TextRow{"QuarterSecond", TimerKind::HalfDuplex, 25, "0.25"},
                    TextRow{"OddHundredths", TimerKind::Hang, 125, "1.25"},
                    TextRow{"TimeOutWholeSeconds", TimerKind::TimeOut, 180, "180"},
                    TextRow{"IdTime", TimerKind::ImpoliteId, 60000, "600.00"}),
    [](const testing::TestParamInfo<TextRow>& info) { return std::string(info.param.name); });

TEST(TimerValues, MiniHangTwoAndAHalfSecondsOnPort1) {
    EncoderOverFakeSink link;
    // Port index 0 is timer 63, and 2.5 s is 250 hundredths.
    link.encoder.SetMiniHangTimer(0, 2.5);
    EXPECT_EQ(link.Texts(), std::vector<std::string>{"N020 063 250"});
}

TEST(TimerValues, TheGatewaysOwnValueSendsNothing) {
    EncoderOverFakeSink link;
    // The mirror already holds 250 for timer 63, so sending that same value is skipped.
    link.mirrored.timers[63] = 250;
    link.encoder.SetMiniHangTimer(0, 2.5);
    EXPECT_TRUE(link.Texts().empty());
}

}  // namespace
