// The keypad's append rule and commit as a table, and the keypad window sending the timer.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "source/portconfig/TimerKeypad.h"
#include "source/portconfig/ui/TimerEntryForm.h"
#include "tests/portconfig/MirrorWindowFixture.h"

namespace {

using timervalues::TimerKind;

// One row of the typing table: the timer kind and tick count the keypad opens with, the keys
// pressed, and the text expected at the end.
struct KeypadCase {
    std::string name;
    TimerKind kind;
    int current_ticks;
    // 'F' selects just the first character. Any other character is handed to Append as it is.
    std::string keys;  // typed after opening; 'S' selects nothing first, 'B' Backspace, 'C' Clear
    std::string shown;
};

void PrintTo(const KeypadCase& c, std::ostream* os) {
    *os << c.name;
}

class KeypadTyping : public testing::TestWithParam<KeypadCase> {};

TEST_P(KeypadTyping, AppendsOnlyWhatTheRuleAllows) {
    const KeypadCase& c = GetParam();
    TimerKeypad keypad;
    // Open shows the current setting with all of it selected, so the first appended key replaces
    // it unless a selection key comes first.
    keypad.Open(c.kind, static_cast<std::uint16_t>(c.current_ticks));
    for (char key : c.keys) {
        if (key == 'S') {
            keypad.SetSelection(0, 0);
        } else if (key == 'F') {
            keypad.SetSelection(0, 1);
        } else if (key == 'B') {
            keypad.Backspace();
        } else if (key == 'C') {
            keypad.Clear();
        } else {
            keypad.Append(key);
        }
    }
    EXPECT_EQ(keypad.Text(), c.shown);
}

// Refusals follow each kind's keypad maximum: 300 for the time-out timer, 30 for the keyup delay
// and 10 for half duplex. That is why 301, 31 and 10.01 lose their last key. In
// AppendAfterDeselect the '0' would give 2.500, a third decimal, so 2.50 stays.
INSTANTIATE_TEST_SUITE_P(
    TimerKeypad, KeypadTyping,
    testing::Values(
        KeypadCase{"OpeningShowsTheSetting", TimerKind::MiniHang, 250, "", "2.50"},
        KeypadCase{"OpeningTimeOutWholeSeconds", TimerKind::TimeOut, 120, "", "120"},
        KeypadCase{"FirstDigitReplacesTheSelection", TimerKind::Hang, 250, "7", "7"},
        KeypadCase{"SelectionReplaced", TimerKind::TimeOut, 300, "9", "9"},
        // The text made by typing over a selection is checked as a whole: "1" of "100" made 9
        // would be 900 s.
        KeypadCase{"SelectionReplacementIsRangeChecked", TimerKind::TimeOut, 100, "F9", "100"},
        KeypadCase{"SelectionReplacementKeepsOnePoint", TimerKind::MiniHang, 250, "F.", "2.50"},
        KeypadCase{"TimeOutRefusesPoint", TimerKind::TimeOut, 0, "C30.", "30"},
        KeypadCase{"TimeOut300Accepted", TimerKind::TimeOut, 0, "C300", "300"},
        KeypadCase{"TimeOut301Refused", TimerKind::TimeOut, 0, "C301", "30"},
        KeypadCase{"HalfDuplexRefuses10Point01", TimerKind::HalfDuplex, 0, "C10.01", "10.0"},
        KeypadCase{"HalfDuplexAccepts10", TimerKind::HalfDuplex, 0, "C10", "10"},
        KeypadCase{"ThirdDecimalRefused", TimerKind::MiniHang, 0, "C12.345", "12.34"},
        KeypadCase{"SecondPointRefused", TimerKind::MiniHang, 0, "C1.2.", "1.2"},
        KeypadCase{"InitialDelayMax30", TimerKind::KeyupDelay, 0, "C31", "3"},
        KeypadCase{"AppendAfterDeselect", TimerKind::MiniHang, 250, "S0", "2.50"},
        KeypadCase{"BackspaceRemovesLast", TimerKind::MiniHang, 250, "B", "2.5"},
        KeypadCase{"ClearEmpties", TimerKind::MiniHang, 250, "C", ""}),
    [](const testing::TestParamInfo<KeypadCase>& info) { return info.param.name; });

// An empty result means nothing is to be sent. Both an empty text and a point on its own give it.
TEST(TimerKeypad, EmptyTextCommitsNothing) {
    TimerKeypad keypad;
    keypad.Open(TimerKind::Hang, 100);
    keypad.Clear();
    EXPECT_FALSE(keypad.CommitSeconds());
    keypad.Append('.');
    EXPECT_FALSE(keypad.CommitSeconds());  // a lone "." is no number
}

// A unit button reads the number in its unit; seconds outside the timer's range commit nothing.
TEST(TimerKeypad, UnitsScaleTheNumberAndTheRangeHolds) {
    // seconds is what CommitSeconds should give, or nullopt where the scaled value is refused.
    struct Row {
        TimerKind kind;
        const char* typed;
        KeypadUnit unit;
        std::optional<double> seconds;
    };
    // 1 min is 60 s, inside the time-out timer's 300. 6 min (360 s) and 3 min (180 s) exceed the
    // 300 and 30 s limits. 50 msec is 0.05 s. One msec is refused for the time-out timer.
    for (const Row& row : {Row{TimerKind::TimeOut, "1", KeypadUnit::Min, 60.0},
                           Row{TimerKind::TimeOut, "6", KeypadUnit::Min, std::nullopt},
                           Row{TimerKind::KeyupDelay, "3", KeypadUnit::Min, std::nullopt},
                           Row{TimerKind::MiniHang, "50", KeypadUnit::Msec, 0.05},
                           Row{TimerKind::MiniHang, "2.5", KeypadUnit::Sec, 2.5},
                           Row{TimerKind::TimeOut, "1", KeypadUnit::Msec, std::nullopt}}) {
        TimerKeypad keypad;
        keypad.Open(row.kind, 0);
        // Open selected the current text. Clearing starts every row from an empty text, so only
        // row.typed is read.
        keypad.Clear();
        for (const char* key = row.typed; *key != '\0'; ++key) {
            keypad.Append(*key);
        }
        keypad.SetUnit(row.unit);
        EXPECT_EQ(keypad.CommitSeconds(), row.seconds)
            << row.typed << " " << KeypadUnitCaption(row.unit);
    }
}

// The caption keeps the tick count given to Open even after the text is cleared: 25 hundredths
// show as 0.25 sec.
TEST(TimerKeypad, CaptionNamesTheOpeningValue) {
    TimerKeypad keypad;
    keypad.Open(TimerKind::HalfDuplex, 25);
    keypad.Clear();
    EXPECT_EQ(keypad.CurrentTimeCaption(), "Current Time: 0.25 sec");
}

// --- The window ---

class TimerEntryFormTest : public testing::Test {
protected:
    // The gateway reports timer 63 at 0x00FA, which is 250 hundredths, and timer 198 at 0x003C,
    // which is 60 whole seconds. The tests below open on these values.
    void SetUp() override { link.Report("[timers]\ni[63]={rst=0x00FA}\ni[198]={rst=0x003C}"); }

    QPushButton* Button(const char* name) { return form.findChild<QPushButton*>(name); }
    QLineEdit* Value() { return form.findChild<QLineEdit*>("eTimerValue"); }

    // link is declared before form so that it is built first. form is handed link's mirror and
    // encoder.
    MirrorAndEncoder link;
    TTimerEntryForm form{link.mirror, link.encoder};
};

TEST_F(TimerEntryFormTest, OpensOnThePortsSettingSelected) {
    // Port index 0 with the mini hang timer is timer 63, so the 250 from SetUp shows as 2.50.
    form.Prepare(0, TimerKind::MiniHang);
    EXPECT_EQ(Value()->text(), "2.50");
    EXPECT_EQ(Value()->selectedText(), "2.50");
    EXPECT_EQ(form.findChild<QLabel*>("lblCurrentTime")->text(), "Current Time: 2.50 sec");
    EXPECT_EQ(form.findChild<QLineEdit*>("eTimerUnits")->text(), "sec");
}

TEST_F(TimerEntryFormTest, ButtonsEnterAndSendTheTimer) {
    form.Prepare(2, TimerKind::Hang);  // port 3: timer 26
    for (const char* name : {"b1", "bPoint", "b2", "b5"}) {
        Button(name)->click();
    }
    EXPECT_EQ(Value()->text(), "1.25");
    Button("bEnter")->click();
    // The ticks are 125 hundredths, and the timer number is written with three digits.
    EXPECT_EQ(link.Texts(), std::vector<std::string>{"N020 026 125"});
}

TEST_F(TimerEntryFormTest, TypedDigitsFollowTheRuleAndOtherKeysAreIgnored) {
    form.Prepare(2, TimerKind::TimeOut);  // port 3: timer 198, 60 s
    EXPECT_EQ(Value()->text(), "60");
    // "3" replaces the selection; "x", "." (whole seconds), "1" (301 > 300) and Backspace are not
    // taken.
    QTest::keyClicks(Value(), "3x0.1");
    QTest::keyClick(Value(), Qt::Key_Backspace);
    EXPECT_EQ(Value()->text(), "30");
    // Return commits just as the Enter button does. The time-out timer's ticks are whole seconds,
    // so 30 is sent unchanged.
    QTest::keyClick(Value(), Qt::Key_Return);
    EXPECT_EQ(link.Texts(), std::vector<std::string>{"N020 198 30"});
}

// "3" "min" is three minutes, beyond this timer's 30 s: refused with the reason, nothing sent;
// "20" "msec" is 0.02 s.
TEST_F(TimerEntryFormTest, UnitButtonsScaleByTheirUnitAndARefusalSaysWhy) {
    form.Prepare(0, TimerKind::KeyupDelay);
    Button("b3")->click();
    // Clicking a unit button both sets the unit and tries to commit, without Enter. Port index 0
    // here is timer 75.
    Button("bMin")->click();
    EXPECT_EQ(form.findChild<QLineEdit*>("eTimerUnits")->text(), "min");
    EXPECT_EQ(form.Keypad().Unit(), KeypadUnit::Min);
    EXPECT_TRUE(link.Texts().empty());
    auto* refused = form.findChild<QLabel*>("lblRefused");
    ASSERT_NE(refused, nullptr);
    EXPECT_FALSE(refused->isHidden());
    EXPECT_TRUE(refused->text().startsWith("3 min is not a time this timer takes"));
    // Clear empties the text. Then 20 msec commits at once as 2 hundredths.
    Button("bClear")->click();
    Button("b2")->click();
    Button("b0")->click();
    Button("bMsec")->click();
    EXPECT_EQ(link.Texts(), std::vector<std::string>{"N020 075 2"});
}

TEST_F(TimerEntryFormTest, TheGatewaysOwnValueAndAnEmptyTextSendNothing) {
    form.Prepare(0, TimerKind::MiniHang);
    Button("bEnter")->click();  // 2.50 is what the gateway has
    form.Prepare(0, TimerKind::MiniHang);
    Button("bClear")->click();
    Button("bEnter")->click();
    // Neither Enter sent anything: the first matched the mirrored 250, and the second had no
    // number.
    EXPECT_TRUE(link.Texts().empty());
}

}  // namespace
