// The advanced radio properties window, tab by tab: a redraw from a prepared mirror shows the
// gateway's values and sends nothing; each control sends its exact command text.
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "source/portconfig/ui/RadioPersonalitiesForm.h"
#include "source/portconfig/ui/RxActivityTab.h"
#include "tests/portconfig/AdvancedRadioPropsFixture.h"

namespace {

using Tab = TAdvancedRadioProps::Tab;
using Strings = std::vector<std::string>;
using F = AdvancedRadioPropsFixture;

// --- Redraws ---

struct RedrawCase {
    // Becomes the suffix of the gtest name through the lambda at the end of the instantiation, so
    // it must be unique and hold only letters, digits and underscores.
    std::string name;
    // The tab that Open shows before the check runs.
    Tab tab;
    // Zero-based: index 1 is port 2, which is why the port 2 conditions in the RxActivity case
    // come from index 1.
    int port_index;
    // Runs only assertions. Anything it sends would fail the empty-link expectation that follows
    // it.
    std::function<void(AdvancedRadioPropsFixture&)> check;
};

// Found by gtest through argument-dependent lookup, so a failing case prints its name instead of
// the raw bytes of the std::function it holds.
void PrintTo(const RedrawCase& c, std::ostream* os) {
    *os << c.name;
}

// Holds no state of its own. Each test builds a fresh AdvancedRadioPropsFixture, so cases never
// share a window or a link.
class Redraw : public testing::TestWithParam<RedrawCase> {};

TEST_P(Redraw, ShowsTheMirrorAndSendsNothing) {
    AdvancedRadioPropsFixture f;
    // Draws the chosen tab for the chosen port from the prepared mirror; this is the redraw under
    // test.
    f.Open(GetParam().port_index, GetParam().tab);
    GetParam().check(f);
    // A redraw sets controls programmatically, and none of those changes may turn into a command.
    EXPECT_EQ(f.link.Texts(), Strings{});
    EXPECT_TRUE(f.link.sink.enabled);  // the redraw gave sending back
}

// Reads a line edit by object name; Find has already recorded a failure if the name is absent.
QString Text(AdvancedRadioPropsFixture& f, const char* edit) {
    return f.Find<QLineEdit>(edit)->text();
}
// QAbstractButton covers radio buttons, check boxes and push buttons, so one helper serves the rb,
// cb and b names alike.
bool Checked(AdvancedRadioPropsFixture& f, const char* button) {
    return f.Find<QAbstractButton>(button)->isChecked();
}

// Each case runs as AdvancedRadioProps/Redraw.ShowsTheMirrorAndSendsNothing/<name>. Indices 0 to 5
// stand for ports 1 to 6.
INSTANTIATE_TEST_SUITE_P(
    AdvancedRadioProps, Redraw,
    testing::Values(
        RedrawCase{"PersonalitiesUserSlot", Tab::kPersonalitiesTab, 2,
                   [](F& f) {
                       // Port 3 holds a user personality, and the box shows it with its numbered
                       // prefix.
                       EXPECT_EQ(f.Find<QComboBox>("drpdwnUserPersonality")->currentText(),
                                 "8. Night");
                       // The two personality boxes exclude each other: the one not in use is left
                       // with no line chosen.
                       auto* factory = f.Find<QComboBox>("drpdwnFactoryPersonality");
                       // An index of -1 means no line is chosen, so the placeholder text is what
                       // shows.
                       EXPECT_EQ(factory->currentIndex(), -1);
                       EXPECT_EQ(factory->placeholderText(), "User Personality Selected");
                   }},
        RedrawCase{"PersonalitiesFactory", Tab::kPersonalitiesTab, 3,
                   [](F& f) {
                       EXPECT_EQ(f.Find<QComboBox>("drpdwnFactoryPersonality")->currentText(),
                                 "3. Splx Link");
                       // The mirror of the user-slot case: here the user box is the one emptied
                       // and labelled.
                       auto* user = f.Find<QComboBox>("drpdwnUserPersonality");
                       EXPECT_EQ(user->currentIndex(), -1);
                       EXPECT_EQ(user->placeholderText(), "Factory Personality Selected");
                   }},
        RedrawCase{"RadioName", Tab::kRadioNameTab, 1,
                   [](F& f) {
                       // Port 2's name; the Control cases that type into this field start from
                       // "FIRE".
                       EXPECT_EQ(Text(f, "eRadioName"), "FIRE");
                       EXPECT_EQ(f.Find<QPlainTextEdit>("memoDescription")->toPlainText(),
                                 "North hill");
                   }},
        RedrawCase{"RadioTypeLinkWithHalfDuplexAndEmLoop", Tab::kRadioTypeTab, 1,
                   [](F& f) {
                       // A link-type radio is what shows the link settings group; compare the
                       // repeater case, where the group is hidden.
                       EXPECT_TRUE(Checked(f, "rbTypeLink"));
                       EXPECT_FALSE(f.Find<QGroupBox>("gbLinkPortSettings")->isHidden());
                       EXPECT_TRUE(Checked(f, "cbHalfDuplex"));
                       // The half-duplex time panel is visible only while cbHalfDuplex is checked;
                       // the port 4 case checks the hidden side.
                       EXPECT_FALSE(f.Find<QWidget>("pnlHalfDuplexTime")->isHidden());
                       // Times show with two decimals: 0.25 s is the 25 hundredths that
                       // ForceHalfDuplexIsAQuarterSecond sends.
                       EXPECT_EQ(Text(f, "eHalfDuplexTime"), "0.25");
                       EXPECT_TRUE(Checked(f, "rbPttEmLoop"));
                       // The channel-control dropdown offers three lines on this port.
                       EXPECT_EQ(f.Find<QComboBox>("drpdwnRadioChannelControl")->count(), 3);
                   }},
        RedrawCase{"RadioTypePttDisabledNoHalfDuplex", Tab::kRadioTypeTab, 3,
                   [](F& f) {
                       // Port 4: PTT disabled and half duplex off, so the time panel must be
                       // hidden.
                       EXPECT_TRUE(Checked(f, "rbPttDisabled"));
                       EXPECT_FALSE(Checked(f, "cbHalfDuplex"));
                       EXPECT_TRUE(f.Find<QWidget>("pnlHalfDuplexTime")->isHidden());
                   }},
        RedrawCase{"RepeaterHidesLinkSettings", Tab::kRadioTypeTab, 5,
                   [](F& f) {
                       // Port 6 is a repeater; TypeLink on the same port sends "N002 06 06".
                       EXPECT_TRUE(Checked(f, "rbTypeRepeater"));
                       EXPECT_TRUE(f.Find<QGroupBox>("gbLinkPortSettings")->isHidden());
                   }},
        RedrawCase{"RxActivityConditionsAndLights", Tab::kRxActivityTab, 1,
                   [](F& f) {
                       EXPECT_TRUE(Checked(f, "rbRequireAll"));  // port 2's snr bit clear
                       // Each group box is enabled only while its condition box is checked: COR on
                       // enables gbCorLevel, VOX off disables gbVox.
                       EXPECT_TRUE(Checked(f, "cbCor"));
                       EXPECT_TRUE(Checked(f, "cbCtcss"));
                       EXPECT_FALSE(Checked(f, "cbVox"));
                       EXPECT_TRUE(f.Find<QGroupBox>("gbCorLevel")->isEnabled());
                       EXPECT_FALSE(f.Find<QGroupBox>("gbVox")->isEnabled());
                       EXPECT_TRUE(Checked(f, "rbCorLow"));
                       // The lights show receive activity from the mirror, separately from the
                       // check boxes above.
                       EXPECT_TRUE(f.Find<StatusLight>("lightReceiverActive")->IsLit());
                       EXPECT_TRUE(f.Find<StatusLight>("lightCor")->IsLit());
                       EXPECT_FALSE(f.Find<StatusLight>("lightVox")->IsLit());
                   }},
        RedrawCase{"RxActivityAnyConditionWithVox", Tab::kRxActivityTab, 2,
                   [](F& f) {
                       // Port 3 accepts any condition and has VOX on, so its VOX group is enabled
                       // and filled in.
                       EXPECT_TRUE(Checked(f, "rbAcceptAny"));
                       EXPECT_TRUE(Checked(f, "cbVox"));
                       EXPECT_TRUE(f.Find<QGroupBox>("gbVox")->isEnabled());
                       // The VoxThreshold Control case retypes this same field on the same port.
                       EXPECT_EQ(Text(f, "eVoxThreshold"), "20");
                       EXPECT_EQ(f.Find<QComboBox>("drpdwnVoxResponse")->currentText(), "Med");
                       EXPECT_TRUE(f.Find<StatusLight>("lightVox")->IsLit());
                   }},
        RedrawCase{"AudioLevels", Tab::kAudioLevelsTab, 1,
                   [](F& f) {
                       // The four gains of port 2 show as plain whole numbers.
                       EXPECT_EQ(Text(f, "eTxGain"), "55");
                       EXPECT_EQ(Text(f, "eToneGain"), "30");
                       EXPECT_EQ(Text(f, "eVoiceGain"), "40");
                       EXPECT_EQ(Text(f, "eRxGain"), "50");
                       // The bar counts tenths of a percent: 473 shows in the label as 47.3%.
                       EXPECT_EQ(f.Find<QProgressBar>("pbRxLevel")->value(), 473);
                       EXPECT_EQ(f.Find<QLabel>("lblRxLevelPercent")->text(), "47.3%");
                       EXPECT_EQ(f.Find<QLabel>("lblRxLevel")->text(),
                                 "RX Audio Level (Adjust to 40%) :");
                       // The AGC box is shown but cannot be changed here; its tick shows when the
                       // gateway's bit for the port is clear.
                       EXPECT_FALSE(f.Find<QCheckBox>("cbAgc")->isEnabled());
                       EXPECT_TRUE(f.Find<QCheckBox>("cbAgc")->isChecked());  // bit clear
                   }},
        RedrawCase{"IdMessagesPort1", Tab::kIdMessagesTab, 0,
                   [](F& f) {
                       // Port 1 is the source that other ports can copy, so its own "same as port
                       // 1" box is hidden.
                       EXPECT_TRUE(Checked(f, "cbEnableIds"));
                       EXPECT_EQ(Text(f, "eCwId"), "W1AW");
                       EXPECT_EQ(Text(f, "eVoiceId"), "Fire base");
                       EXPECT_TRUE(f.Find<QCheckBox>("cbCwSameAsPort1")->isHidden());
                       // The test button names its port. The Tovix variant stays hidden unless
                       // voip_streaming is set before Open.
                       EXPECT_EQ(f.Find<QPushButton>("bCwTest")->text(), "TX 1");
                       EXPECT_TRUE(f.Find<QPushButton>("bCwTestTovix")->isHidden());
                   }},
        RedrawCase{"IdMessagesSameAsPort1", Tab::kIdMessagesTab, 1,
                   [](F& f) {
                       // Port 2 copies port 1's CW ID, so the edit shows W1AW but is disabled, and
                       // the advanced button is hidden.
                       EXPECT_TRUE(Checked(f, "cbCwSameAsPort1"));
                       EXPECT_EQ(Text(f, "eCwId"), "W1AW");
                       EXPECT_FALSE(f.Find<QLineEdit>("eCwId")->isEnabled());
                       EXPECT_TRUE(f.Find<QPushButton>("bCwAdvanced")->isHidden());
                       // An empty voice macro: a placeholder, never text that could be sent.
                       EXPECT_EQ(Text(f, "eVoiceId"), "");
                       // A read-only edit with a placeholder is how a voice macro with no plain
                       // text appears.
                       EXPECT_EQ(f.Find<QLineEdit>("eVoiceId")->placeholderText(),
                                 "Advanced Format");
                       EXPECT_TRUE(f.Find<QLineEdit>("eVoiceId")->isReadOnly());
                   }},
        RedrawCase{"IdMessagesDisabledHidesPanel", Tab::kIdMessagesTab, 2,
                   [](F& f) {
                       // With IDs off on port 3, the whole ID panel is hidden and the empty CW
                       // edit only invites a click.
                       EXPECT_FALSE(Checked(f, "cbEnableIds"));
                       EXPECT_TRUE(f.Find<QWidget>("pnlIds")->isHidden());
                       EXPECT_EQ(Text(f, "eCwId"), "");
                       EXPECT_EQ(f.Find<QLineEdit>("eCwId")->placeholderText(),
                                 "Click here to set.");
                   }},
        RedrawCase{"CourtesyBeepBumbleBee", Tab::kCourtesyBeepTab, 0,
                   [](F& f) {
                       // Port 1's beep matches the Bumble Bee preset's three lines. Only the last
                       // line used shows a delete button, so row 2 has none.
                       EXPECT_EQ(f.Find<QComboBox>("drpdwnPreset")->currentText(), "Bumble Bee");
                       EXPECT_EQ(Text(f, "eTone1Row3"), "0660");
                       EXPECT_FALSE(f.Find<QLineEdit>("eTone1Row3")->isHidden());
                       EXPECT_FALSE(f.Find<QPushButton>("bDeleteRow3")->isHidden());
                       EXPECT_TRUE(f.Find<QPushButton>("bDeleteRow2")->isHidden());
                   }},
        RedrawCase{"CourtesyBeepPort3Default", Tab::kCourtesyBeepTab, 2,
                   [](F& f) {
                       // Port 3's single line matches the port default. Tones are padded to four
                       // digits, lengths and pauses to three.
                       EXPECT_EQ(f.Find<QComboBox>("drpdwnPreset")->currentText(),
                                 "Default For Port");
                       EXPECT_EQ(Text(f, "eTone1Row1"), "0700");
                       EXPECT_EQ(Text(f, "eTone2Row1"), "0000");
                       EXPECT_EQ(Text(f, "eLengthRow1"), "020");
                       EXPECT_EQ(Text(f, "ePauseRow1"), "001");
                       EXPECT_TRUE(f.Find<QLineEdit>("eTone1Row2")->isHidden());
                       // With one line in use, row 2's fields are hidden and only its add button
                       // shows.
                       EXPECT_FALSE(f.Find<QPushButton>("bAddRow2")->isHidden());
                   }},
        RedrawCase{"CourtesyBeepCustom", Tab::kCourtesyBeepTab, 1,
                   [](F& f) {
                       // Port 2's two lines match no preset, so the box shows no line and says
                       // Custom.
                       auto* preset = f.Find<QComboBox>("drpdwnPreset");
                       EXPECT_EQ(preset->currentIndex(), -1);
                       EXPECT_EQ(preset->placeholderText(), "Custom");
                       EXPECT_EQ(Text(f, "eTone2Row2"), "0700");
                       EXPECT_EQ(Text(f, "eLengthRow2"), "020");
                       // With two lines in use, row 2 is the last one and carries the delete
                       // button, while row 3 offers add.
                       EXPECT_FALSE(f.Find<QPushButton>("bDeleteRow2")->isHidden());
                       EXPECT_FALSE(f.Find<QPushButton>("bAddRow3")->isHidden());
                   }},
        RedrawCase{"Timers", Tab::kTimersTab, 1,
                   [](F& f) {
                       // Port 2's timers: fractional times with two decimals, the time-out in
                       // whole seconds.
                       EXPECT_EQ(Text(f, "eHalfDuplex"), "0.25");
                       EXPECT_EQ(Text(f, "eTimeOut"), "60");
                       EXPECT_EQ(Text(f, "eMiniHangTime"), "0.00");
                       EXPECT_EQ(Text(f, "eRxAudioDelay"), "0.00");
                   }},
        RedrawCase{"TimersPort1", Tab::kTimersTab, 0,
                   [](F& f) {
                       EXPECT_EQ(Text(f, "eMiniHangTime"), "2.50");
                       // The arrows count hundredths: 2.50 s is position 250. Down from here sends
                       // 249, as MiniHangUpDown expects.
                       EXPECT_EQ(f.Find<UpDownButtons>("UpDownMiniHangTime")->Position(), 250);
                   }}),
    [](const testing::TestParamInfo<RedrawCase>& info) { return info.param.name; });

// --- Controls ---

struct ControlCase {
    // Case label, used as in RedrawCase.
    std::string name;
    Tab tab;
    int port_index;
    // Drives the controls after Open. It may also assert on its own, as the macro-editor case
    // does.
    std::function<void(AdvancedRadioPropsFixture&)> act;
    // The full ordered list of texts sent. An empty list means the input must send nothing at all.
    Strings expected;
};

void PrintTo(const ControlCase& c, std::ostream* os) {
    *os << c.name;
}

class Control : public testing::TestWithParam<ControlCase> {};

// No Take comes between Open and act, so the comparison also proves that opening a tab sends
// nothing.
TEST_P(Control, SendsItsExactCommand) {
    AdvancedRadioPropsFixture f;
    f.Open(GetParam().port_index, GetParam().tab);
    GetParam().act(f);
    EXPECT_EQ(f.link.Texts(), GetParam().expected);
}

// click() acts like a mouse click: it toggles a checkable button and emits clicked, so the same
// handlers run.
void Click(AdvancedRadioPropsFixture& f, const char* name) {
    f.Find<QAbstractButton>(name)->click();
}
// Sends one key at a time. An edit that reacts to each edit sends once per accepted key: "Up" in
// the description sends "U" and then "Up".
void Type(AdvancedRadioPropsFixture& f, const char* edit, const char* keys) {
    QTest::keyClicks(f.Find<QLineEdit>(edit), keys);
}
// Selecting all first makes the first key replace the old text, yet every prefix is still sent.
// "60" into the TX gain sends 6 and then 60, and "1.5" into the half-duplex time sends 100 and 100
// (for "1" and "1.") and then 150.
void Retype(AdvancedRadioPropsFixture& f, const char* edit, const char* keys) {
    f.Find<QLineEdit>(edit)->selectAll();
    Type(f, edit, keys);
}
// Return is what makes the radio name and the CW ID edits send their text.
void Commit(AdvancedRadioPropsFixture& f, const char* edit) {
    QTest::keyClick(f.Find<QLineEdit>(edit), Qt::Key_Return);
}

// A timer box the operator emptied shows the next port's value when the port changes; a box that
// only has the focus follows the gateway, and its arrows step from what it shows.
TEST(TimersFollowTheGateway, AnEmptiedBoxOnAPortChangeAndAFocusedBoxNotTypedIn) {
    AdvancedRadioPropsFixture f;
    f.Open(0, Tab::kTimersTab);
    // Focus only takes effect in an active window, so the window is shown and activated, and the
    // test waits for that before using setFocus.
    f.window.show();
    f.window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f.window));
    auto* mini_hang = f.Find<QLineEdit>("eMiniHangTime");
    mini_hang->setFocus();
    mini_hang->selectAll();
    // Empties the box through the keyboard, so the window sees an operator edit rather than a
    // programmatic change.
    QTest::keyClick(mini_hang, Qt::Key_Backspace);
    ASSERT_EQ(mini_hang->text(), "");
    // Changing port must replace the emptied box with port 2's value rather than keep the empty
    // text.
    f.Open(1, Tab::kTimersTab);
    EXPECT_EQ(mini_hang->text(), "0.00");

    f.Open(0, Tab::kTimersTab);
    // The focus alone, with no typing, must not stop the box from following the gateway.
    mini_hang->setFocus();
    ASSERT_TRUE(mini_hang->hasFocus());
    // Drops whatever came before, so the last Take holds only the arrow's command.
    f.link.Take();
    f.link.Report("[timers]\ni[63]={rst=0x0384}\n");  // the gateway now holds 9.00 s
    // Redraws from the new report even though the box has the focus, because nothing was typed in
    // it.
    f.window.Refresh();
    EXPECT_EQ(mini_hang->text(), "9.00");
    // The step starts from the shown 9.00 s, that is 900 hundredths, and sends 901.
    f.Find<QToolButton>("UpDownMiniHangTimeUp")->click();
    EXPECT_EQ(f.link.Take(), std::vector<std::string>{"N020 063 901"});
}

// Levels a gateway reports outside 0..100 show as they are, marked; an arrow never moves such a
// value the wrong way (up from 65535 sends nothing; down goes to 100).
TEST(AudioLevelsOutOfRange, ShowAsReportedAndArrowsNeverMoveTheWrongWay) {
    AdvancedRadioPropsFixture f;
    // Reported before Open, so the first draw already sees the values; they are the largest 16-bit
    // and 32-bit unsigned numbers.
    f.link.Report("[tx_audio_level]\ni[0]=65535\n[rx_audio_level]\ni[0]=4294967295\n");
    f.Open(0, Tab::kAudioLevelsTab);
    // Clears anything the opening sent, so the checks below see only the arrow clicks.
    f.link.Take();
    EXPECT_EQ(Text(f, "eTxGain"), "65535 (out of range)");
    EXPECT_EQ(Text(f, "eRxGain"), "4294967295 (out of range)");
    // Stepping up from a value already above 100 would move it further out of range, so both
    // clicks must send nothing.
    f.Find<QToolButton>("UpDownTxGainUp")->click();
    f.Find<QToolButton>("UpDownRxGainUp")->click();
    EXPECT_TRUE(f.link.Take().empty());
    // Stepping down from above the range clamps to 100. Only the prefix and the final value are
    // checked.
    f.Find<QToolButton>("UpDownTxGainDown")->click();
    const std::vector<std::string> sent = f.link.Take();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_TRUE(sent[0].starts_with("N200 01 1 ") && sent[0].ends_with(" 100")) << sent[0];
}

// Each case runs as AdvancedRadioProps/Control.SendsItsExactCommand/<name>. The port appears in
// commands as a two-digit number one above the index: index 3 becomes 04 in "N205 0 02 04".
INSTANTIATE_TEST_SUITE_P(
    AdvancedRadioProps, Control,
    testing::Values(
        ControlCase{"LoadFactoryPersonalitySplxLinkOnPort4",
                    Tab::kPersonalitiesTab,
                    3,
                    [](F& f) { f.Choose("drpdwnFactoryPersonality", 2); },
                    {"N205 0 02 04"}},
        ControlCase{"LoadUserPersonality",
                    Tab::kPersonalitiesTab,
                    3,
                    [](F& f) { f.Choose("drpdwnUserPersonality", 5); },
                    {"N205 1 05 04"}},
        ControlCase{"RadioNameTyped",
                    Tab::kRadioNameTab,
                    1,
                    [](F& f) {
                        // Appends to the mirrored name "FIRE"; the edit sends only on Return, so a
                        // single command results.
                        Type(f, "eRadioName", "2");
                        // Return commits "FIRE2" for port 2, and the port appears as 02.
                        QTest::keyClick(f.Find<QLineEdit>("eRadioName"), Qt::Key_Return);
                    },
                    {"N204 02 \"FIRE2\""}},
        ControlCase{"RadioNameRefusesSemicolon",
                    Tab::kRadioNameTab,
                    1,
                    [](F& f) { Type(f, "eRadioName", ";"); },
                    {}},
        ControlCase{"Description",
                    Tab::kRadioNameTab,
                    1,
                    [](F& f) { QTest::keyClicks(f.Find<QPlainTextEdit>("memoDescription"), "!"); },
                    {}},  // "!" would end the frame: the encoder refuses it
        ControlCase{"DescriptionTyped",
                    Tab::kRadioNameTab,
                    0,
                    [](F& f) { QTest::keyClicks(f.Find<QPlainTextEdit>("memoDescription"), "Up"); },
                    {"N237 01 \"U\"", "N237 01 \"Up\""}},
        ControlCase{"TypeRepeater",
                    Tab::kRadioTypeTab,
                    1,
                    [](F& f) { Click(f, "rbTypeRepeater"); },
                    {"N000 02 02"}},
        ControlCase{"TypeLink",
                    Tab::kRadioTypeTab,
                    5,
                    [](F& f) { Click(f, "rbTypeLink"); },
                    {"N002 06 06"}},
        ControlCase{"ForceHalfDuplexIsAQuarterSecond",
                    Tab::kRadioTypeTab,
                    0,
                    [](F& f) { Click(f, "cbHalfDuplex"); },
                    {"N020 101 25"}},
        ControlCase{"HalfDuplexOff",
                    Tab::kRadioTypeTab,
                    1,
                    [](F& f) { Click(f, "cbHalfDuplex"); },
                    {"N020 102 0"}},
        ControlCase{"HalfDuplexTimeTyped",
                    Tab::kRadioTypeTab,
                    1,
                    [](F& f) { Retype(f, "eHalfDuplexTime", "1.5"); },
                    // "1." is accepted as 1 s too; the gateway has not answered the first yet.
                    {"N020 102 100", "N020 102 100", "N020 102 150"}},
        ControlCase{"HalfDuplexTimeAboveTenRefused",
                    Tab::kRadioTypeTab,
                    1,
                    [](F& f) { Type(f, "eHalfDuplexTime", "9"); },
                    {}},
        ControlCase{"HalfDuplexUpDown",
                    Tab::kRadioTypeTab,
                    1,
                    [](F& f) { f.Find<QToolButton>("UpDownHalfDuplexTimeUp")->click(); },
                    {"N020 102 26"}},
        ControlCase{"PttEnabled",
                    Tab::kRadioTypeTab,
                    3,
                    [](F& f) { Click(f, "rbPttEnabled"); },
                    {"N155 04 1"}},
        ControlCase{"PttEmLoop",
                    Tab::kRadioTypeTab,
                    3,
                    [](F& f) { Click(f, "rbPttEmLoop"); },
                    {"N155 04 2"}},
        ControlCase{"TxAudioDelaySendsNothing",
                    Tab::kRadioTypeTab,
                    3,
                    [](F& f) { Retype(f, "eAudioDelay", "1"); },
                    {}},
        ControlCase{"RadioChannelControl",
                    Tab::kRadioTypeTab,
                    0,
                    [](F& f) { f.Choose("drpdwnRadioChannelControl", 1); },
                    {"N224  01 0 1"}},
        ControlCase{"AccessAddsVox",
                    Tab::kRxActivityTab,
                    1,
                    [](F& f) { Click(f, "cbVox"); },
                    {"N005 02 0 1 1 2 3 "}},
        ControlCase{"AccessAnyCondition",
                    Tab::kRxActivityTab,
                    1,
                    [](F& f) { Click(f, "rbAcceptAny"); },
                    {"N005 02 0 0 1 2 "}},
        ControlCase{"AccessTwoClicksKeepBoth",
                    Tab::kRxActivityTab,
                    1,
                    [](F& f) {
                        // Each access command carries the whole condition list. The port 2
                        // conditions 1 and 2 stay, and this click adds 4.
                        Click(f, "cbDtmf");
                        // The second command keeps the 4 from the first and adds 5. Without the
                        // first change being kept, the list would lose it.
                        Click(f, "cbVoip");
                    },
                    {"N005 02 0 1 1 2 4 ", "N005 02 0 1 1 2 4 5 "}},
        ControlCase{"CorActiveHigh",
                    Tab::kRxActivityTab,
                    1,
                    [](F& f) { Click(f, "rbCorHigh"); },
                    {"N013 02 1 0 "}},
        ControlCase{"VoxThreshold",
                    Tab::kRxActivityTab,
                    2,
                    [](F& f) { Retype(f, "eVoxThreshold", "35"); },
                    {"N200 03 3 1 3", "N200 03 3 1 35"}},
        ControlCase{"VoxThresholdAbove100Refused",
                    Tab::kRxActivityTab,
                    2,
                    [](F& f) { Type(f, "eVoxThreshold", "5"); },
                    {}},
        ControlCase{"VoxResponseFast",
                    Tab::kRxActivityTab,
                    2,
                    [](F& f) { f.Choose("drpdwnVoxResponse", 2); },
                    {"N203 03 2"}},
        ControlCase{"TxGain",
                    Tab::kAudioLevelsTab,
                    1,
                    [](F& f) { Retype(f, "eTxGain", "60"); },
                    {"N200 02 1 0 6", "N200 02 1 0 60"}},
        ControlCase{"TxGainAbove100Refused",
                    Tab::kAudioLevelsTab,
                    1,
                    [](F& f) { Type(f, "eTxGain", "5"); },
                    {}},
        ControlCase{"ToneGainUpDown",
                    Tab::kAudioLevelsTab,
                    1,
                    [](F& f) { f.Find<QToolButton>("UpDownToneGainUp")->click(); },
                    {"N200 02 2 1 31"}},
        ControlCase{"VoiceGain",
                    Tab::kAudioLevelsTab,
                    1,
                    [](F& f) { Retype(f, "eVoiceGain", "9"); },
                    {"N200 02 4 1 9"}},
        ControlCase{"RxGain",
                    Tab::kAudioLevelsTab,
                    1,
                    [](F& f) { Retype(f, "eRxGain", "4"); },
                    {"N200 02 0 0 4"}},
        ControlCase{"RxGainKeepsTheGatewaysAgcFlag",
                    Tab::kAudioLevelsTab,
                    1,
                    [](F& f) {
                        // The reported bit 1 belongs to port 2 (index 1), so the flag in the RX
                        // gain command becomes 1 instead of the 0 that the RxGain case sends.
                        f.link.Report("<rx_agc_enabled=0x0002>\n");
                        // The window takes up the new flag only when it redraws.
                        f.window.Refresh();
                        // Replaces "50" with "4", giving one command that carries the gateway's
                        // flag.
                        Retype(f, "eRxGain", "4");
                    },
                    {"N200 02 0 1 4"}},
        ControlCase{"RxGainUnchangedSendsNothing",
                    Tab::kAudioLevelsTab,
                    1,
                    [](F& f) { emit f.Find<QLineEdit>("eRxGain")->textEdited("50"); },
                    {}},
        ControlCase{"EmptiedLevelSendsNothing",
                    Tab::kAudioLevelsTab,
                    1,
                    [](F& f) {
                        // Emptying the level leaves no number to send, so the backspace must send
                        // nothing.
                        f.Find<QLineEdit>("eRxGain")->selectAll();
                        QTest::keyClick(f.Find<QLineEdit>("eRxGain"), Qt::Key_Backspace);
                    },
                    {}},
        ControlCase{"DisableIds",
                    Tab::kIdMessagesTab,
                    0,
                    [](F& f) { Click(f, "cbEnableIds"); },
                    {"085 01 0"}},
        ControlCase{"CwIdTyped",
                    Tab::kIdMessagesTab,
                    0,
                    [](F& f) {
                        // The CW edit appends to W1AW and waits for Return.
                        Type(f, "eCwId", "X");
                        // The sent line names port 1's CW macro, 380, as also seen in "053 382
                        // 380".
                        Commit(f, "eCwId");
                    },
                    {"053 380 118\"W1AWX\""}},
        ControlCase{
            "VoiceIdTyped", Tab::kIdMessagesTab, 0, [](F& f) { Type(f, "eVoiceId", "!"); }, {}},
        ControlCase{"VoiceIdText",
                    Tab::kIdMessagesTab,
                    0,
                    [](F& f) {
                        // Replaces the voice text, then commits it with Return.
                        Retype(f, "eVoiceId", "Hi");
                        // The text is sent prefixed with "[polite:380]", the CW macro number that
                        // port 1's CW commands use.
                        Commit(f, "eVoiceId");
                    },
                    {"053 320 066 \"[polite:380]Hi\""}},
        ControlCase{"CwSameAsPort1",
                    Tab::kIdMessagesTab,
                    2,
                    [](F& f) { Click(f, "cbCwSameAsPort1"); },
                    {"053 382 380"}},
        ControlCase{"CwNoLongerSameAsPort1",
                    Tab::kIdMessagesTab,
                    1,
                    [](F& f) { Click(f, "cbCwSameAsPort1"); },
                    {"053 381 118\"W1AW\""}},
        ControlCase{"VoiceSameAsPort1",
                    Tab::kIdMessagesTab,
                    2,
                    [](F& f) { Click(f, "cbVoiceSameAsPort1"); },
                    {"053 322 320"}},
        ControlCase{"TestCwId",
                    Tab::kIdMessagesTab,
                    2,
                    [](F& f) { Click(f, "bCwTest"); },
                    {"N240 1 03 382 "}},
        ControlCase{"TestVoiceIdOnTovix",
                    Tab::kIdMessagesTab,
                    2,
                    [](F& f) { Click(f, "bVoiceTestTovix"); },
                    {"N240 1 05 322 "}},
        ControlCase{"PresetBumbleBee",
                    Tab::kCourtesyBeepTab,
                    2,
                    [](F& f) { f.Choose("drpdwnPreset", 1); },
                    {"053 394 040 01000003300000", "056 394 040 01000005000000",
                     "056 394 040 01000006600000"}},
        ControlCase{"PresetDefaultForPort3",
                    Tab::kCourtesyBeepTab,
                    2,
                    [](F& f) { f.Choose("drpdwnPreset", 0); },
                    {"053 394 040 020 001 0700"}},
        ControlCase{"PresetAudibleRingTone",
                    Tab::kCourtesyBeepTab,
                    0,
                    [](F& f) { f.Choose("drpdwnPreset", 11); },
                    {"053 392 040 04004004400480", "056 392 040 00000000000000",
                     "056 392 040 00000000000000"}},
        ControlCase{"CustomToneTyped",
                    Tab::kCourtesyBeepTab,
                    2,
                    [](F& f) {
                        // Switches to custom first, so the tone edit is typed into a custom line.
                        Click(f, "rbCustom");
                        // A lone "9" is sent padded to four digits as 0009.
                        Retype(f, "eTone2Row1", "9");
                    },
                    {"053 394 040 020 001 0700 0009"}},
        ControlCase{"CustomLengthDropsTheLeadingZero",
                    Tab::kCourtesyBeepTab,
                    2,
                    [](F& f) {
                        // Type appends, so "020" becomes "0205"; keeping three digits drops the
                        // leading zero and sends 205.
                        Click(f, "rbCustom");
                        // Pause and tone are sent unchanged, with the second tone as 0000.
                        Type(f, "eLengthRow1", "5");
                    },
                    {"053 394 040 205 001 0700 0000"}},
        ControlCase{"CustomLengthAboveRangeRefused",
                    Tab::kCourtesyBeepTab,
                    2,
                    [](F& f) {
                        // Retyping sends each prefix as it is accepted: 1 becomes 001, then 010,
                        // then 100.
                        Click(f, "rbCustom");
                        // The fourth key would exceed three digits, so "1000" sends nothing beyond
                        // the three lines already sent.
                        Retype(f, "eLengthRow1", "1000");
                    },
                    {"053 394 040 001 001 0700 0000", "053 394 040 010 001 0700 0000",
                     "053 394 040 100 001 0700 0000"}},
        ControlCase{"DeleteRow2LeavesOneLine",
                    Tab::kCourtesyBeepTab,
                    1,
                    [](F& f) {
                        // Custom mode is needed before rows can be deleted.
                        Click(f, "rbCustom");
                        // Removing port 2's last line rewrites the macro with only row 1, under
                        // port 2's beep macro 393.
                        Click(f, "bDeleteRow2");
                    },
                    {"053 393 040 010 000 0500 0000"}},
        ControlCase{"AddRow2",
                    Tab::kCourtesyBeepTab,
                    2,
                    [](F& f) {
                        // Custom mode makes the row buttons usable.
                        Click(f, "rbCustom");
                        // The macro is rewritten from the top: row 1 starts it with 053, and the
                        // new row is appended with 056 and default values.
                        Click(f, "bAddRow2");
                    },
                    {"053 394 040 020 001 0700 0000", "056 394 040 010 000 0500 0000"}},
        ControlCase{"BeepAdvancedOpensTheMacroEditor",
                    Tab::kCourtesyBeepTab,
                    3,
                    [](F& f) {
                        // The advanced button opens the editor on port 4's beep macro and sends
                        // nothing itself.
                        Click(f, "bBeepAdvanced");
                        // macros_opened records every macro number the window asks to edit, in
                        // click order.
                        EXPECT_EQ(f.macros_opened, std::vector<int>{395});
                    },
                    {}},
        ControlCase{"TestBeep",
                    Tab::kCourtesyBeepTab,
                    3,
                    [](F& f) { Click(f, "bBeepTest"); },
                    {"N240 1 04 395 "}},
        ControlCase{"MiniHangTyped",
                    Tab::kTimersTab,
                    0,
                    [](F& f) { Retype(f, "eMiniHangTime", "3"); },
                    {"N020 063 300"}},
        ControlCase{"MiniHangAboveSixtyRefused",
                    Tab::kTimersTab,
                    0,
                    [](F& f) { Retype(f, "eMiniHangTime", "61"); },
                    {"N020 063 600"}},
        ControlCase{
            "TimeOutWholeSeconds", Tab::kTimersTab, 1, [](F& f) { Type(f, "eTimeOut", "."); }, {}},
        ControlCase{"TimeOutUpDown",
                    Tab::kTimersTab,
                    1,
                    [](F& f) { f.Find<QToolButton>("UpDownTimeOutUp")->click(); },
                    {"N020 197 61"}},
        ControlCase{"MiniHangUpDown",
                    Tab::kTimersTab,
                    0,
                    [](F& f) { f.Find<QToolButton>("UpDownMiniHangTimeDown")->click(); },
                    {"N020 063 249"}},
        ControlCase{"ImpoliteId",
                    Tab::kTimersTab,
                    2,
                    [](F& f) { Retype(f, "eImpoliteId", "30"); },
                    {"N020 162 300", "N020 162 3000"}},
        ControlCase{"RxAudioDelay",
                    Tab::kTimersTab,
                    2,
                    [](F& f) { Retype(f, "eRxAudioDelay", "0.2"); },
                    {"N202 1 03 20"}},
        ControlCase{"RxAudioDelayAboveQuarterRefused",
                    Tab::kTimersTab,
                    2,
                    [](F& f) { Retype(f, "eRxAudioDelay", "0.3"); },
                    {}}),
    [](const testing::TestParamInfo<ControlCase>& info) { return info.param.name; });

// --- Edge cases ---

class AdvancedRadioPropsTest : public testing::Test, public AdvancedRadioPropsFixture {};

// Ports change through the arrows on every tab in turn, and no tab may send anything while
// redrawing.
TEST_F(AdvancedRadioPropsTest, SwitchingPortsRedrawsAndSendsNothing) {
    for (int tab = 0; tab < TAdvancedRadioProps::kTabCount; ++tab) {
        Open(0, static_cast<Tab>(tab));
        // Twelve clicks up from index 0 stop at index 11. The single click down then leaves index
        // 10, which is what the test checks afterwards.
        for (int step = 0; step < 12; ++step) {
            Find<QToolButton>("UpDownPortBoxUp")->click();
        }
        Find<QToolButton>("UpDownPortBoxDown")->click();
    }
    // Checked after the last tab's steps. Had the top not stopped at index 11, this would be 11.
    EXPECT_EQ(window.PortIndex(), 10);
    EXPECT_EQ(link.Texts(), Strings{});
    // Reopening port 2 shows its mirrored name, so port changes sent no renames.
    Open(1, Tab::kRadioNameTab);
    EXPECT_EQ(Find<QLineEdit>("eRadioName")->text(), "FIRE");
}

TEST_F(AdvancedRadioPropsTest, PortSelectorDoesNotStepBelowTheFirstLine) {
    Open(0, Tab::kRadioNameTab);
    // At index 0 a click down must keep the index at 0.
    Find<QToolButton>("UpDownPortBoxDown")->click();
    EXPECT_EQ(window.PortIndex(), 0);
}

TEST_F(AdvancedRadioPropsTest, BumbleBeeRoundTrip) {
    Open(2, Tab::kCourtesyBeepTab);
    Choose("drpdwnPreset", 1);
    ASSERT_EQ(link.Take().size(), 3U);
    // The gateway stores the three lines and reports the macro back.
    link.Report(
        "[macro_storage]\ni[94]={i[0]={cmd=0x28,data=\"01000003300000\"},"
        "i[1]={cmd=0x28,data=\"01000005000000\"},i[2]={cmd=0x28,data=\"01000006600000\"}}\n");
    // Shows and sends the port default first, so the later redraw has to choose Bumble Bee from
    // the report and not from the earlier choice.
    Choose("drpdwnPreset", 0);  // something else shown first
    // Discards the default preset's commands, so the last expectation covers the refresh alone.
    link.Take();
    // The refresh must match the reported macro to Bumble Bee without sending anything.
    window.Refresh();
    EXPECT_EQ(Find<QComboBox>("drpdwnPreset")->currentText(), "Bumble Bee");
    EXPECT_EQ(link.Texts(), Strings{});
}

TEST_F(AdvancedRadioPropsTest, AnEditWithTheFocusIsNotOverwrittenWhileTyping) {
    Open(1, Tab::kRadioNameTab);
    QLineEdit* name = Find<QLineEdit>("eRadioName");
    // setFocus only takes effect in the active window.
    QApplication::setActiveWindow(&window);
    name->setFocus();
    ASSERT_TRUE(name->hasFocus());
    // Radio name edits send only on Return, so typing alone queues nothing.
    QTest::keyClicks(name, "X");  // not finished: nothing sent yet
    // A refresh must leave the focused edit's typed text in place.
    window.Refresh();
    EXPECT_EQ(name->text(), "FIREX");
    EXPECT_EQ(link.Texts(), Strings{});
    // Another port: the name typed for port 2 goes to port 2, then the new port's name shows.
    Find<QToolButton>("UpDownPortBoxUp")->click();
    EXPECT_EQ(link.Texts(), Strings{"N204 02 \"FIREX\""});
    EXPECT_EQ(name->text(), "POLICE");
}

TEST_F(AdvancedRadioPropsTest, RefreshWhileHiddenDoesNothing) {
    Open(1, Tab::kRadioNameTab);
    // While hidden, Refresh must leave every field as it was.
    window.hide();
    // Reports a new name for port 2 (index 1).
    link.Report("[radio_name]\ni[1]=\"RESCUE\"\n");
    window.Refresh();
    EXPECT_EQ(Find<QLineEdit>("eRadioName")->text(), "FIRE");
    // Showing the window again redraws from the latest report.
    window.show();
    EXPECT_EQ(Find<QLineEdit>("eRadioName")->text(), "RESCUE");
}

TEST_F(AdvancedRadioPropsTest, SaveButtonOpensThePersonalitiesWindowOnTheWindowPort) {
    Open(2, Tab::kPersonalitiesTab);
    // The personalities window opens on the port that this window shows.
    Find<QPushButton>("bSavePersonality")->click();
    EXPECT_TRUE(window.PersonalitiesWindow().isVisible());
    EXPECT_EQ(window.PersonalitiesWindow().PortIndex(), 2);
    // Hidden again so the test leaves no visible window behind.
    window.PersonalitiesWindow().hide();
}

TEST_F(AdvancedRadioPropsTest, TovixTestButtonsFollowVoipStreaming) {
    // Set before Open because the Tovix buttons are shown or hidden when the tab is drawn.
    voip_streaming = true;
    Open(0, Tab::kIdMessagesTab);
    EXPECT_FALSE(Find<QPushButton>("bCwTestTovix")->isHidden());
}

TEST_F(AdvancedRadioPropsTest, IdAdvancedOpensTheMacroEditor) {
    Open(2, Tab::kIdMessagesTab);
    // Port 3's voice macro, 322, is opened first, then its CW macro, 382, so the recorded order
    // follows the clicks.
    Find<QPushButton>("bVoiceAdvanced")->click();
    Find<QPushButton>("bCwAdvanced")->click();
    EXPECT_EQ(macros_opened, (std::vector<int>{322, 382}));
}

}  // namespace
