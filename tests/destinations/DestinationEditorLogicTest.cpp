// The destination editor's shown values, commands and key rules, and the new page commands.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "source/destinations/DestinationCursor.h"
#include "source/destinations/DestinationEditorLogic.h"
#include "tests/destinations/DestinationsTestData.h"
#include "tests/support/EncoderOverFakeSink.h"
#include "zir_345/macro_parser.h"

namespace {

using namespace destination_editor;
using namespace destinations_test;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Each test starts from the FillSample data; the editor sends through link's encoder, so
// link.Texts() lists exactly what it sent, and the cursor picks which destination its commands act
// on.
class EditorLogic : public testing::Test {
protected:
    EditorLogic() { FillSample(container); }

    void Show(int destination) { cursor.GoToDestination(destination); }

    destination_container_t container;
    EncoderOverFakeSink link;
    DestinationCursor cursor;
    EditorCommands editor{container, link.encoder, cursor};
};

TEST_F(EditorLogic, ViewOfAFrequencyDestination) {
    auto& page = static_cast<destination_radio_freq_t&>(*container.get_destination(6)).page();
    // A macro is added to the page so the view has one page line to render.
    macro_builder_t(&page).append(40, "0200010500");
    const EditorView view = ViewOfDestination(container, kFrequencyDestination);
    EXPECT_EQ(view.caption, "Edit Destination #7");
    // Kind 2 is the frequency kind and kind 1 the channel kind, matching which options LayoutOf
    // shows for them below.
    EXPECT_EQ(view.kind, 2);
    EXPECT_EQ(view.description, "Marine");
    EXPECT_EQ(view.rx_frequency_text, "146.5200");
    EXPECT_EQ(view.tx_frequency_text, "146.0000");
    EXPECT_EQ(view.ctcss_text, "100.0");
    EXPECT_EQ(view.dcs_text, "023");
    EXPECT_EQ(view.ports_text, "1-12");
    EXPECT_EQ(view.signaling, 1);
    EXPECT_EQ(view.power, 1);
    EXPECT_EQ(view.bandwidth, 0);
    EXPECT_THAT(view.page_lines, ElementsAre("Send 0500Hz tone for 0.20S, then pause for 0.01S"));
}

TEST_F(EditorLogic, ViewOfAChannelWithoutPageAndOfAnEmptyDestination) {
    const EditorView channel = ViewOfDestination(container, kChannelDestination);
    EXPECT_EQ(channel.channel_text, "12");
    EXPECT_EQ(channel.ports_text, "1-3");
    // A channel with no page shows "none", while an empty destination shows no page lines at all.
    EXPECT_THAT(channel.page_lines, ElementsAre("none"));
    const EditorView empty = ViewOfDestination(container, kEmptyDestination);
    EXPECT_EQ(empty.kind, 0);
    EXPECT_THAT(empty.page_lines, IsEmpty());
}

// LayoutOf takes the kind and the signalling choice: signalling 2 shows the DCS field and the
// direction, 0 hides the direction, and only the empty kind shows the outer Done button.
TEST(EditorLayout, ByKindAndBySignalling) {
    const EditorLayout empty = LayoutOf(0, 0);
    EXPECT_FALSE(empty.settings_visible);
    EXPECT_TRUE(empty.outer_done_visible);
    const EditorLayout channel = LayoutOf(1, 0);
    EXPECT_TRUE(channel.settings_visible && channel.channel_options_visible);
    EXPECT_FALSE(channel.frequency_options_visible || channel.outer_done_visible);
    const EditorLayout dcs = LayoutOf(2, 2);
    EXPECT_TRUE(dcs.frequency_options_visible && dcs.dcs_visible && dcs.direction_visible);
    EXPECT_FALSE(dcs.ctcss_visible);
    EXPECT_FALSE(LayoutOf(2, 0).direction_visible);
}

// One table row: the destination to show, the edit to make and the exact commands expected, in
// order.
struct EditorEdit {
    const char* name;
    int destination;
    std::function<void(EditorCommands&)> edit;
    std::vector<std::string> sent;
};

// Only the name is printed, so a failure reads as the row's name.
void PrintTo(const EditorEdit& e, std::ostream* os) {
    *os << e.name;
}

class EditorEdits : public EditorLogic, public testing::WithParamInterface<EditorEdit> {};

// link is new for each test, so Texts() holds only what this one edit sent.
TEST_P(EditorEdits, SendTheirCommand) {
    Show(GetParam().destination);
    GetParam().edit(editor);
    EXPECT_EQ(link.Texts(), GetParam().sent);
}

// Destination numbers go out as three digits. Empty fields send a default, not nothing: RX
// frequency and CTCSS as 0.0, DCS as 023. An empty channel sends nothing, as does a description
// edit on destination 6.
INSTANTIATE_TEST_SUITE_P(
    Controls, EditorEdits,
    testing::Values(
        EditorEdit{"Kind", 6, [](auto& e) { e.KindChosen(1); }, {"N225 006 0 \"1\""}},
        EditorEdit{"Description",
                   5,
                   [](auto& e) { e.DescriptionChanged("Fire 2"); },
                   {"N225 005 1 \"Fire 2\""}},
        EditorEdit{
            "DescriptionOfEmptySendsNothing", 6, [](auto& e) { e.DescriptionChanged("x"); }, {}},
        EditorEdit{"Channel", 5, [](auto& e) { e.ChannelChanged("14"); }, {"N226 005 0 14"}},
        EditorEdit{"EmptyChannelSendsNothing", 5, [](auto& e) { e.ChannelChanged(""); }, {}},
        EditorEdit{"RxFrequency",
                   7,
                   [](auto& e) { e.FrequencyCommitted(true, "151.625"); },
                   {"N227 007 0 151.625"}},
        EditorEdit{"EmptyRxFrequency",
                   7,
                   [](auto& e) { e.FrequencyCommitted(true, ""); },
                   {"N227 007 0 0.0"}},
        EditorEdit{"TxFrequency",
                   7,
                   [](auto& e) { e.FrequencyCommitted(false, "151.1"); },
                   {"N227 007 1 151.1"}},
        EditorEdit{"Signalling", 7, [](auto& e) { e.SignalingChosen(2); }, {"N227 007 5 2"}},
        EditorEdit{"EmptyCtcss", 7, [](auto& e) { e.CtcssCommitted(""); }, {"N227 007 7 0.0"}},
        EditorEdit{"EmptyDcs", 7, [](auto& e) { e.DcsCommitted(""); }, {"N227 007 8 023"}},
        EditorEdit{"Direction", 7, [](auto& e) { e.DirectionChosen(0); }, {"N227 007 6 0"}},
        EditorEdit{"Power", 7, [](auto& e) { e.PowerChosen(3); }, {"N227 007 4 3"}},
        EditorEdit{"Bandwidth", 7, [](auto& e) { e.BandwidthChosen(1); }, {"N227 007 3 1"}},
        EditorEdit{
            "Ports", 7, [](auto& e) { e.PortsCommitted("1-3,5"); }, {"N225 007 2 \"1-3,5\""}},
        EditorEdit{"DeletePage", 7, [](auto& e) { e.DeletePage(); }, {"N235 007 0 "}}),
    [](const auto& info) { return std::string(info.param.name); });

// Both sides of each limit: what is accepted is sent, what is refused says why and sends nothing.
struct LimitCase {
    const char* name;
    // edit returns nullopt when the value is accepted or the refusal text otherwise; sent lists
    // the commands expected.
    std::function<std::optional<std::string>(EditorCommands&)> edit;
    std::vector<std::string> sent;
    std::optional<std::string> refusal;
};

void PrintTo(const LimitCase& c, std::ostream* os) {
    *os << c.name;
}

class EditorLimits : public EditorLogic, public testing::WithParamInterface<LimitCase> {};

TEST_P(EditorLimits, AcceptOrExplain) {
    // Every limit is tried on the channel destination.
    Show(kChannelDestination);
    EXPECT_EQ(GetParam().edit(editor), GetParam().refusal);
    EXPECT_EQ(link.Texts(), GetParam().sent);
}

// 65535 is the top; 65536 and an eleven-digit number get the same refusal, so a value past 32 bits
// does not wrap into range. Ports must lie in 1 to 12 and a range needs both ends.
INSTANTIATE_TEST_SUITE_P(
    ChannelAndPorts, EditorLimits,
    testing::Values(LimitCase{"HighestChannel",
                              [](auto& e) { return e.ChannelChanged("65535"); },
                              {"N226 005 0 65535"},
                              std::nullopt},
                    LimitCase{"ChannelAboveSixteenBits",
                              [](auto& e) { return e.ChannelChanged("65536"); },
                              {},
                              "the channel number 65536 is above 65535"},
                    LimitCase{"ChannelBeyondThirtyTwoBits",
                              [](auto& e) { return e.ChannelChanged("99999999999"); },
                              {},
                              "the channel number 99999999999 is above 65535"},
                    LimitCase{"EveryPort",
                              [](auto& e) { return e.PortsCommitted("1-12"); },
                              {"N225 005 2 \"1-12\""},
                              std::nullopt},
                    LimitCase{"PortThirteen",
                              [](auto& e) { return e.PortsCommitted("1-13"); },
                              {},
                              "\"1-13\" is not a list of ports 1 to 12 such as 1-3,5"},
                    LimitCase{"PortZero",
                              [](auto& e) { return e.PortsCommitted("0"); },
                              {},
                              "\"0\" is not a list of ports 1 to 12 such as 1-3,5"},
                    LimitCase{"OpenRange",
                              [](auto& e) { return e.PortsCommitted("3-"); },
                              {},
                              "\"3-\" is not a list of ports 1 to 12 such as 1-3,5"}),
    [](const auto& info) { return std::string(info.param.name); });

// The cursor starts on destination 1; Previous there and Next on 999 return false and leave the
// cursor where it was, while Previous from 999 moves to 998.
TEST_F(EditorLogic, PreviousOnOneAndNextOn999DoNothing) {
    EXPECT_FALSE(editor.Previous());
    EXPECT_EQ(cursor.CurrentDestination(), 1);
    Show(999);
    EXPECT_FALSE(editor.Next());
    EXPECT_EQ(cursor.CurrentDestination(), 999);
    EXPECT_TRUE(editor.Previous());
    EXPECT_EQ(cursor.CurrentDestination(), 998);
}

// GoTo takes only 1 to 999 and refuses empty text and the number already shown, here 1.
TEST_F(EditorLogic, TheNumberBoxIgnoresNumbersOutsideTheRangeAndTheOneShown) {
    EXPECT_FALSE(editor.GoTo("0"));
    EXPECT_FALSE(editor.GoTo("1000"));
    EXPECT_FALSE(editor.GoTo(""));
    EXPECT_FALSE(editor.GoTo("1"));
    EXPECT_TRUE(editor.GoTo("42"));
    EXPECT_EQ(cursor.CurrentDestination(), 42);
}

struct KeyCase {
    KeyRule rule;
    std::string text;
    char key;
    bool accepted;
};

void PrintTo(const KeyCase& k, std::ostream* os) {
    *os << static_cast<int>(k.rule) << " '" << k.text << "' + " << static_cast<int>(k.key);
}

class EditorKeys : public testing::TestWithParam<KeyCase> {};

// KeyAccepted judges a key against the text before it: Decimal allows digits and one point, Digits
// only digits, PortList digits, '-' and ','; backspace passes under Decimal.
TEST_P(EditorKeys, FilterTypedCharacters) {
    EXPECT_EQ(KeyAccepted(GetParam().rule, GetParam().text, GetParam().key), GetParam().accepted);
}

INSTANTIATE_TEST_SUITE_P(Rules, EditorKeys,
                         testing::Values(KeyCase{KeyRule::Decimal, "146", '.', true},
                                         KeyCase{KeyRule::Decimal, "146.5", '.', false},
                                         KeyCase{KeyRule::Decimal, "146.5", '2', true},
                                         KeyCase{KeyRule::Decimal, "146.5", 'a', false},
                                         KeyCase{KeyRule::Decimal, "146.5", '\b', true},
                                         KeyCase{KeyRule::Digits, "12", '.', false},
                                         KeyCase{KeyRule::Digits, "12", '3', true},
                                         KeyCase{KeyRule::Digits, "12", '-', false},
                                         KeyCase{KeyRule::PortList, "1", '-', true},
                                         KeyCase{KeyRule::PortList, "1-3", ',', true},
                                         KeyCase{KeyRule::PortList, "1-3", ' ', false}));

// Semicolon and double quote are always refused; a full 18-character description takes only
// backspace unless text is selected.
TEST(EditorDescriptionKeys, SemicolonAndQuoteRefusedAndEighteenCharactersFull) {
    EXPECT_FALSE(DescriptionKeyAccepted("Fire", false, ';'));
    EXPECT_FALSE(DescriptionKeyAccepted("Fire", false, '"')) << "it would end the field";
    EXPECT_TRUE(DescriptionKeyAccepted("Fire", false, 'x'));
    const std::string full(18, 'a');
    EXPECT_FALSE(DescriptionKeyAccepted(full, false, 'x'));
    EXPECT_TRUE(DescriptionKeyAccepted(full, false, '\b'));
    EXPECT_TRUE(DescriptionKeyAccepted(full, true, 'x')) << "typing replaces the selection";
}

struct PageCase {
    const char* name;
    NewPageInput input;
    std::vector<std::string> sent;
};

void PrintTo(const PageCase& p, std::ostream* os) {
    *os << p.name;
}

class NewPage : public testing::TestWithParam<PageCase> {};

TEST_P(NewPage, DoneSendsThePage) {
    EncoderOverFakeSink link;
    // Destination 12, with a current hang time of 2000 ms. The inputs begin with tone one's
    // frequency and seconds, the pause after it, then tone two's frequency and seconds; the last
    // is the hang time in seconds.
    SendNewPage(link.encoder, 12, GetParam().input, 2000);
    EXPECT_EQ(link.Texts(), GetParam().sent);
}

// Worked numbers: 1000.5 Hz rounds to 1001, 1.0005 s to 1001 ms, 0.25 s to 250 ms. The page is
// cleared only when a tone follows, and tones without durations send nothing, not even the clear.
// Hang time is sent in ms only when it differs from 2000, so 2.0 sends nothing.
INSTANTIATE_TEST_SUITE_P(
    Tones, NewPage,
    testing::Values(
        PageCase{"OnlyToneOne",
                 {"1000", "0.5", "", "", "", "", ""},
                 {"N235 012 0 ", "N235 012 2 1000 0500 0000"}},
        PageCase{"BothTonesRoundedHalfUp",
                 {"1000.5", "1.0005", "0.25", "1500", "2", "", ""},
                 {"N235 012 0 ", "N235 012 2 1001 1001 0250", "N235 012 2 1500 2000 0000"}},
        PageCase{"AToneWithOnlyAPause",
                 {"", "", "0.1", "", "", "", ""},
                 {"N235 012 0 ", "N235 012 2 0000 0000 0100"}},
        PageCase{"NoDurationsNoTones", {"1000", "", "", "1500", "", "", ""}, {}},
        PageCase{"HangTimeChanged", {"", "", "", "", "", "", "2.5"}, {"N235 012 7 2500"}},
        PageCase{"HangTimeUnchanged", {"", "", "", "", "", "", "2.0"}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Milliseconds are shown as seconds with one decimal; 2550 shows as 2.5, not 2.6.
TEST(NewPageHangTime, ShownInSecondsWithOneDecimal) {
    EXPECT_EQ(HangTimeText(2000), "2.0");
    EXPECT_EQ(HangTimeText(2550), "2.5");
}

}  // namespace
