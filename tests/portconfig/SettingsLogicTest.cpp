// The rules of the group properties, IO settings, network settings and macro editor windows as
// tables, with the real encoder over a fake link where commands come out.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "source/portconfig/GroupPropsLogic.h"
#include "source/portconfig/IoSettingsLogic.h"
#include "source/portconfig/MacroEditorLogic.h"
#include "source/portconfig/NetworkSettingsLogic.h"
#include "tests/support/EncoderOverFakeSink.h"
#include "zir_345/macro_parser.h"

namespace {

// ---- group properties ------------------------------------------------------------------------

TEST(GroupCaption, NamesTheGroupNumber) {
    // Caption writes the group number as given.
    EXPECT_EQ(group_props::Caption(3), "Group 3 Properties");
}

// ---- IO settings -------------------------------------------------------------------------------

using io_settings::LineState;

// One expected row: for a mask and a row, the text states of that row's output and digital input.
// Row 0 reads bit 0x01 and row 7 reads bit 0x80.
struct IoRowCase {
    std::uint8_t mask;
    int row;
    LineState output;
    LineState input;
};

// gtest finds PrintTo by argument lookup, so a failing case is named by its mask and row instead
// of raw bytes.
void PrintTo(const IoRowCase& c, std::ostream* out) {
    *out << "mask " << int(c.mask) << " row " << c.row;
}

class IoRows : public ::testing::TestWithParam<IoRowCase> {};

// A set bit shows the output Low and the input High; a clear bit shows the reverse. For example,
// 0x7F at row 7 has bit 0x80 clear, so the output is High and the input Low. Rows 8 and up find no
// bit even in 0xFF and show as clear.
TEST_P(IoRows, ShowTheMaskBit) {
    const IoRowCase& c = GetParam();
    EXPECT_EQ(io_settings::OutputState(c.mask, c.row), c.output);
    EXPECT_EQ(io_settings::DigitalInputState(c.mask, c.row), c.input);
}

INSTANTIATE_TEST_SUITE_P(Masks, IoRows,
                         ::testing::Values(IoRowCase{0x00, 0, LineState::High, LineState::Low},
                                           IoRowCase{0x01, 0, LineState::Low, LineState::High},
                                           IoRowCase{0x80, 7, LineState::Low, LineState::High},
                                           IoRowCase{0x7F, 7, LineState::High, LineState::Low},
                                           // Rows 9 to 16 are beyond the 8-bit masks.
                                           IoRowCase{0xFF, 8, LineState::High, LineState::Low},
                                           IoRowCase{0xFF, 15, LineState::High, LineState::Low}));

// An integer reading and how many of its last digits fall after the decimal point.
struct AnalogCase {
    int value;
    int decimals;
    const char* text;
};

void PrintTo(const AnalogCase& c, std::ostream* out) {
    *out << c.value << " with " << c.decimals << " decimals";
}

class AnalogText : public ::testing::TestWithParam<AnalogCase> {};

// The text has exactly `decimals` digits after the point, so 1005 with 2 gives "10.05" and 0 with
// 3 gives "0.000". A negative value whose whole part is zero keeps its sign, as with -5 and 1
// giving "-0.5". Zeros are padded in front when the count exceeds the digits, as with 5 and 12.
TEST_P(AnalogText, WritesTheDecimals) {
    EXPECT_EQ(io_settings::AnalogValueText(GetParam().value, GetParam().decimals), GetParam().text);
}

// The minimum int is written as -2147483647 - 1 because 2147483648 does not fit an int literal;
// that case checks it prints in full without overflow when negated.
INSTANTIATE_TEST_SUITE_P(
    Values, AnalogText,
    ::testing::Values(AnalogCase{1234, 2, "12.34"}, AnalogCase{-5, 1, "-0.5"},
                      AnalogCase{0, 3, "0.000"}, AnalogCase{7, 0, "7"},
                      AnalogCase{-1205, 3, "-1.205"}, AnalogCase{1005, 2, "10.05"},
                      AnalogCase{42, -2, "42"},  // a negative count shows no decimals
                      AnalogCase{-2147483647 - 1, 0, "-2147483648"},
                      AnalogCase{5, 12, "0.000000000005"}));

// Row to toggle, the state shown before the toggle, the one command expected, and the state
// expected back.
struct ToggleCase {
    const char* name;
    int row;
    LineState shown;
    const char* command;
    LineState after;
};

void PrintTo(const ToggleCase& c, std::ostream* out) {
    *out << c.name;
}

class OutputToggle : public ::testing::TestWithParam<ToggleCase> {};

// The window sends the opposite of what it shows and gets the new state back at once, without
// waiting for the gateway. A shown High sends "N093" and becomes Low; a shown Low sends "N094" and
// becomes High. The output number in the command counts from one, so row 7 is "8".
TEST_P(OutputToggle, SendsTheOppositeAndFlipsAtOnce) {
    EncoderOverFakeSink link;
    EXPECT_EQ(io_settings::ToggleOutput(link.encoder, GetParam().row, GetParam().shown),
              GetParam().after);
    EXPECT_EQ(link.Texts(), std::vector<std::string>{GetParam().command});
}

// The name lambda turns each case's name field into the test name, so those fields must be valid
// gtest identifiers.
INSTANTIATE_TEST_SUITE_P(Rows, OutputToggle,
                         ::testing::Values(ToggleCase{"HighOutput1GoesOff", 0, LineState::High,
                                                      "N093 1", LineState::Low},
                                           ToggleCase{"LowOutput1GoesOn", 0, LineState::Low,
                                                      "N094 1", LineState::High},
                                           ToggleCase{"HighOutput8GoesOff", 7, LineState::High,
                                                      "N093 8", LineState::Low}),
                         [](const auto& info) { return std::string(info.param.name); });

// Rows 9 to 16 address no output of the gateway: nothing is sent and no state is claimed.
TEST(OutputToggle, RowsPastTheGatewaysOutputsSendNothing) {
    EncoderOverFakeSink link;
    for (int row : {-1, 8, 15}) {
        // Rows outside 0 to 7, including -1, return no state.
        EXPECT_FALSE(io_settings::ToggleOutput(link.encoder, row, LineState::High)) << row;
    }
    EXPECT_TRUE(link.Texts().empty());
}

// ---- network settings --------------------------------------------------------------------------

using network_settings::AddressChoice;
using network_settings::PendingPanel;
using network_settings::WizardPage;

NetworkConfigStructType Settings(const char* address, const char* netmask, const char* gateway,
                                 int enabled, int dhcp) {
    // Value-initialised, and each strncpy copies at most size - 1 bytes, so every string stays
    // terminated even when the text is too long.
    NetworkConfigStructType settings{};
    std::strncpy(settings.ipa, address, sizeof settings.ipa - 1);
    std::strncpy(settings.ipn, netmask, sizeof settings.ipn - 1);
    std::strncpy(settings.gat, gateway, sizeof settings.gat - 1);
    settings.en = enabled;
    settings.dhcp = dhcp;
    return settings;
}

// Current settings: enabled, static, with three valid addresses.
const NetworkConfigStructType kCurrent = Settings("10.0.0.5", "255.255.255.0", "10.0.0.1", 1, 0);

TEST(NetworkSettingsView, NoPendingChangeHidesTheResetAndSaysSo) {
    // The third argument says whether a change is pending. Here it is false with identical
    // settings, so the reset button is hidden and the NoChanges panel shows.
    const auto view = network_settings::SettingsViewOf(kCurrent, kCurrent, false);
    EXPECT_FALSE(view.reset_now_visible);
    EXPECT_EQ(view.panel, PendingPanel::NoChanges);
    EXPECT_TRUE(view.network_enabled);
    EXPECT_FALSE(view.using_dhcp);
    EXPECT_EQ(view.current.address, "10.0.0.5");
    EXPECT_EQ(view.current.netmask, "255.255.255.0");
    EXPECT_EQ(view.current.gateway, "10.0.0.1");
}

TEST(NetworkSettingsView, PendingDhcpShowsTheDhcpPanelEvenWithPendingAddresses) {
    const auto pending = Settings("10.0.0.9", "255.255.0.0", "10.0.0.2", 1, 1);
    // DHCP in the pending settings chooses the Dhcp panel even though pending addresses are also
    // set.
    const auto view = network_settings::SettingsViewOf(kCurrent, pending, true);
    EXPECT_TRUE(view.reset_now_visible);
    EXPECT_EQ(view.panel, PendingPanel::Dhcp);
}

TEST(NetworkSettingsView, PendingStaticAddressesAreShownWhenValid) {
    const auto pending = Settings("10.0.0.9", "bad", "10.0.0.2", 1, 0);
    const auto view = network_settings::SettingsViewOf(kCurrent, pending, true);
    EXPECT_EQ(view.panel, PendingPanel::StaticAddresses);
    EXPECT_EQ(view.pending.address, "10.0.0.9");
    EXPECT_EQ(view.pending.netmask, std::nullopt);  // the field keeps what it showed
    EXPECT_EQ(view.pending.gateway, "10.0.0.2");
}

TEST(NetworkSettingsView, CurrentFlagsAndInvalidAddresses) {
    const auto current = Settings("", "300.1.1.1", "10.0.0.1", 0, 1);
    const auto view = network_settings::SettingsViewOf(current, current, false);
    EXPECT_FALSE(view.network_enabled);
    EXPECT_TRUE(view.using_dhcp);
    EXPECT_EQ(view.current.address, std::nullopt);
    EXPECT_EQ(view.current.netmask, std::nullopt);
    EXPECT_EQ(view.current.gateway, "10.0.0.1");
}

// A wizard page, the address choice made on it, and the page Next leads to.
struct PageCase {
    WizardPage page;
    AddressChoice choice;
    WizardPage next;
};

void PrintTo(const PageCase& c, std::ostream* out) {
    *out << "page " << int(c.page) << " choice " << int(c.choice);
}

class WizardNext : public ::testing::TestWithParam<PageCase> {};

TEST_P(WizardNext, FollowsThePageRules) {
    // With no choice, Welcome stays where it is. Dynamic skips straight to Finished; Static goes
    // through StaticAddress first.
    EXPECT_EQ(network_settings::NextPage(GetParam().page, GetParam().choice), GetParam().next);
}

INSTANTIATE_TEST_SUITE_P(
    Pages, WizardNext,
    ::testing::Values(
        PageCase{WizardPage::Welcome, AddressChoice::None, WizardPage::Welcome},
        PageCase{WizardPage::Welcome, AddressChoice::Dynamic, WizardPage::Finished},
        PageCase{WizardPage::Welcome, AddressChoice::Static, WizardPage::StaticAddress},
        PageCase{WizardPage::StaticAddress, AddressChoice::Static, WizardPage::Finished}));

TEST(WizardButtons, NextOnTheFirstTwoPagesApplyOnTheLast) {
    for (WizardPage page : {WizardPage::Welcome, WizardPage::StaticAddress}) {
        const auto buttons = network_settings::ButtonsOf(page);
        EXPECT_TRUE(buttons.next);
        EXPECT_FALSE(buttons.apply_later);
        EXPECT_FALSE(buttons.apply_now);
    }
    const auto last = network_settings::ButtonsOf(WizardPage::Finished);
    EXPECT_FALSE(last.next);
    EXPECT_TRUE(last.apply_later);
    EXPECT_TRUE(last.apply_now);
}

class WizardApply : public ::testing::Test {
protected:
    WizardApply() {
        // The mirrored network starts on static addresses with both flags false.
        link.mirrored.network = {"10.0.0.5", "255.255.255.0", "10.0.0.1", false, false};
    }
    EncoderOverFakeSink link;
};

TEST_F(WizardApply, DhcpSendsNoAddresses) {
    // The dynamic choice ignores the addresses given. An empty result means no field was named
    // invalid.
    EXPECT_TRUE(network_settings::ApplyWizard(link.encoder, AddressChoice::Dynamic,
                                              {"1.2.3.4", "255.0.0.0", "1.2.3.1"})
                    .empty());
    // Going by the three apply tests, "N201 1" is sent only while the mirrored network is not
    // enabled, and "N201 6" selects dynamic addressing.
    EXPECT_EQ(link.Texts(), (std::vector<std::string>{"N201 1", "N201 6"}));
}

TEST_F(WizardApply, StaticSendsTheAddressesThatChanged) {
    EXPECT_TRUE(network_settings::ApplyWizard(link.encoder, AddressChoice::Static,
                                              {"10.0.0.7", "255.255.255.0", "10.0.0.254"})
                    .empty());
    // Already static in the pending settings, and the netmask is unchanged.
    EXPECT_EQ(link.Texts(),
              (std::vector<std::string>{"N201 1", "N201 2 10.0.0.7", "N201 4 10.0.0.254"}));
}

TEST_F(WizardApply, InvalidAddressesAreNotSentAndNamed) {
    // With DHCP on and the network enabled, "N201 1" is not needed; "N201 5" is the only command,
    // going by the table.
    link.mirrored.network.use_dhcp = true;
    link.mirrored.network.network_enabled = true;
    const auto not_sent = network_settings::ApplyWizard(link.encoder, AddressChoice::Static,
                                                        {"10.0.0.300", "255.255.255.0", "x"});
    // Invalid fields are named in field order and left unsent. The netmask is valid but unchanged,
    // so it is neither sent nor named.
    EXPECT_EQ(not_sent, (std::vector<std::string>{"New IP Address", "New IP Gateway"}));
    EXPECT_EQ(link.Texts(), std::vector<std::string>{"N201 5"});
}

// ---- macro editor ------------------------------------------------------------------------------

using macro_editor::LineTexts;
using macro_editor::SendOutcome;

TEST(MacroLines, ComeFromTheStorageInOrder) {
    // Lines come back in the order they were appended; an empty storage gives no lines.
    macro_storage_t macro{};
    macro_builder_t builder(&macro);
    builder.append(118, "KD0ABC");
    builder.append(66, "station one");
    EXPECT_EQ(macro_editor::LinesOf(macro),
              (std::vector<macro_editor::MacroLine>{{118, "KD0ABC"}, {66, "station one"}}));
    EXPECT_TRUE(macro_editor::LinesOf(macro_storage_t{}).empty());
}

struct CommandNumberCase {
    const char* text;
    std::optional<int> number;
};

void PrintTo(const CommandNumberCase& c, std::ostream* out) {
    *out << '"' << c.text << '"';
}

class MacroCommandNumber : public ::testing::TestWithParam<CommandNumberCase> {};

// Only plain digits from 0 to 999 are accepted, and leading zeros are allowed, as with "040". A
// sign, a space, a letter, the empty text and 1000 all give nullopt.
TEST_P(MacroCommandNumber, IsZeroTo999InDigits) {
    EXPECT_EQ(macro_editor::ParseCommandNumber(GetParam().text), GetParam().number);
}

INSTANTIATE_TEST_SUITE_P(Texts, MacroCommandNumber,
                         ::testing::Values(CommandNumberCase{"040", 40}, CommandNumberCase{"0", 0},
                                           CommandNumberCase{"999", 999},
                                           CommandNumberCase{"1000", std::nullopt},
                                           CommandNumberCase{"", std::nullopt},
                                           CommandNumberCase{"4a", std::nullopt},
                                           CommandNumberCase{"-1", std::nullopt},
                                           CommandNumberCase{" 40", std::nullopt}));

TEST(MacroCommandText, HasThreeDigits) {
    // Numbers are zero-padded to three digits.
    EXPECT_EQ(macro_editor::CommandText(40), "040");
    EXPECT_EQ(macro_editor::CommandText(118), "118");
}

// The macro number, the command and data texts of each line, the expected outcome, and the exact
// commands expected.
struct SendCase {
    const char* name;
    std::optional<int> macro;
    std::vector<LineTexts> lines;
    SendOutcome outcome;
    std::vector<std::string> sent;
};

void PrintTo(const SendCase& c, std::ostream* out) {
    *out << c.name;
}

class MacroSend : public ::testing::TestWithParam<SendCase> {};

TEST_P(MacroSend, FollowsTheSendRule) {
    EncoderOverFakeSink link;
    const auto result = macro_editor::SendMacro(link.encoder, GetParam().macro, GetParam().lines);
    EXPECT_EQ(result.outcome, GetParam().outcome) << result.reason;
    // A reason is given exactly when the outcome is Refused.
    EXPECT_EQ(result.reason.empty(), result.outcome != SendOutcome::Refused);
    EXPECT_EQ(link.Texts(), GetParam().sent);
}

// The two data lengths sum to 95 bytes; that case expects the macro refused whole, with nothing
// sent.
const std::string k60Bytes(60, 'x');
const std::string k35Bytes(35, 'y');

// The first line goes out as "053" and each later line as "056", with the command zero-padded, so
// "66" becomes "066", and the data in quotes. Below 300 or without a number, nothing is editable.
// An empty command or one above 999 blocks the send even when earlier lines are complete. A quote
// anywhere in the data refuses every line.
INSTANTIATE_TEST_SUITE_P(
    Lines, MacroSend,
    ::testing::Values(
        SendCase{"Macro320Line2SendsBothLines",
                 320,
                 {{"118", "KD0ABC"}, {"66", "station one"}},
                 SendOutcome::Sent,
                 {"053 320 118 \"KD0ABC\"", "056 320 066 \"station one\""}},
        SendCase{"EmptyDataIsALine", 999, {{"040", ""}}, SendOutcome::Sent, {"053 999 040 \"\""}},
        SendCase{"BelowThe300sNothing", 299, {{"040", "1"}}, SendOutcome::NotEditable, {}},
        SendCase{"NoNumberNothing", std::nullopt, {{"040", "1"}}, SendOutcome::NotEditable, {}},
        SendCase{"EmptyCommandEditBlocks",
                 320,
                 {{"040", "1"}, {"", "2"}},
                 SendOutcome::IncompleteLine,
                 {}},
        SendCase{"CommandAbove999Blocks", 320, {{"1000", "1"}}, SendOutcome::IncompleteLine, {}},
        SendCase{"QuoteInDataRefusesTheWholeMacro",
                 320,
                 {{"066", "fine"}, {"066", "say \"hi\""}},
                 SendOutcome::Refused,
                 {}},
        SendCase{"LinesThatDoNotFitAreRefusedWhole",
                 320,
                 {{"066", k60Bytes}, {"066", k35Bytes}},
                 SendOutcome::Refused,
                 {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MacroDelete, TheOnlyLineOfMacro350GoneErasesIt) {
    EncoderOverFakeSink link;
    // With no lines left, the single command "055" followed by the macro number erases the macro.
    EXPECT_EQ(macro_editor::SendAfterDelete(link.encoder, 350, {}).outcome, SendOutcome::Sent);
    EXPECT_EQ(link.Texts(), std::vector<std::string>{"055 350"});
}

TEST(MacroDelete, RemainingLinesAreSentAgain) {
    EncoderOverFakeSink link;
    // The remaining line is sent again as a first line, with "053".
    const std::vector<LineTexts> remaining{{"040", "0200010500"}};
    EXPECT_EQ(macro_editor::SendAfterDelete(link.encoder, 392, remaining).outcome,
              SendOutcome::Sent);
    EXPECT_EQ(link.Texts(), std::vector<std::string>{"053 392 040 \"0200010500\""});
}

TEST(MacroDelete, NoMacroNumberErasesNothing) {
    EncoderOverFakeSink link;
    // Without a macro number, nothing is sent and the outcome is NotEditable.
    EXPECT_EQ(macro_editor::SendAfterDelete(link.encoder, std::nullopt, {}).outcome,
              SendOutcome::NotEditable);
    EXPECT_TRUE(link.Texts().empty());
}

}  // namespace
