// Editing destinations, macros, pages and names: each edit is sent through the encoder, and once
// the gateway has caught up the mirror holds the edited value and agrees with the gateway as a
// whole.
#include <array>

#include "tests/integration/SimulatorFixture.h"
#include "zir_345/macro_parser.h"

namespace integration {
namespace {

using ::testing::IsEmpty;

struct Edit {
    const char* name;
    std::function<void(CommandEncoder&)> send;
    std::function<void(const DeviceMirror&)> expect;
};

void PrintTo(const Edit& edit, std::ostream* out) {
    *out << edit.name;
}

const destination_t& Destination(const DeviceMirror& mirror, int number) {
    return *mirror.destination_container.get_destination(number - 1);
}

const destination_radio_freq_t& Frequency(const DeviceMirror& mirror, int number) {
    static const destination_radio_freq_t none;
    const auto* frequency =
        dynamic_cast<const destination_radio_freq_t*>(&Destination(mirror, number));
    EXPECT_NE(frequency, nullptr) << "destination " << number << " is a frequency";
    return frequency != nullptr ? *frequency : none;
}

std::vector<std::string> Lines(const macro_storage_t& macro) {
    std::vector<std::string> lines;
    for (macro_parser_t parser(macro); !parser.finished(); parser.next()) {
        lines.push_back(std::to_string(parser.command()) + " " + std::string(parser.data_text()));
    }
    return lines;
}

const macro_storage_t& Macro(const DeviceMirror& mirror, int number) {
    return mirror.macro_storage[number - FIRST_MACRO_NUMBER];
}

// Grid row of a destination: number, type, ports, channel, rx, tx, signalling, direction, CTCSS,
// DCS, power, bandwidth, description.
std::vector<std::string> Row(std::initializer_list<const char*> cells) {
    return std::vector<std::string>(cells.begin(), cells.end());
}

const std::vector<std::string> kMarineRow =
    Row({"45", "Direct Frequency Entry", "1-3,9", "", "156.8000", "156.3000", "DCS", "RX and TX",
         "", "244", "Low", "Narrow", "Marine 16"});

const Edit kEdits[] = {
    {"ChannelNumber", [](CommandEncoder& e) { e.SetChannelNumber(2, 42); },
     [](const DeviceMirror& m) {
         EXPECT_EQ(static_cast<const destination_radio_channel_t&>(Destination(m, 2))
                       .get_channel_number(),
                   42);
     }},
    {"ReceiveFrequency", [](CommandEncoder& e) { e.SetFrequencyField(102, 0, "151.1500"); },
     [](const DeviceMirror& m) { EXPECT_EQ(Frequency(m, 102).get_rx_frequency(), 151150000u); }},
    {"CtcssTone", [](CommandEncoder& e) { e.SetFrequencyField(102, 7, "100.0"); },
     [](const DeviceMirror& m) { EXPECT_EQ(Frequency(m, 102).get_ctcss_frequency(), 1000u); }},
    {"DcsCode", [](CommandEncoder& e) { e.SetFrequencyField(102, 8, "155"); },
     [](const DeviceMirror& m) { EXPECT_STREQ(Frequency(m, 102).get_dcs_code(), "155"); }},
    {"PowerAndBandwidth",
     [](CommandEncoder& e) {
         e.SetFrequencyField(102, 4, "0");
         e.SetFrequencyField(102, 3, "0");
     },
     [](const DeviceMirror& m) {
         EXPECT_EQ(Frequency(m, 102).get_rf_pwr(), RF_PWR_VERY_LOW);
         EXPECT_EQ(Frequency(m, 102).get_bandwidth(), BANDWIDTH_NARROW);
     }},
    {"Description", [](CommandEncoder& e) { e.SetDestinationField(3, 1, "Tac Three"); },
     [](const DeviceMirror& m) { EXPECT_STREQ(Destination(m, 3).get_description(), "Tac Three"); }},
    {"PortsEnabled", [](CommandEncoder& e) { e.SetDestinationField(3, 2, "1-3,5"); },
     [](const DeviceMirror& m) { EXPECT_EQ(Destination(m, 3).get_ports_enabled_mask(), 0x0017); }},
    {"EmptySlotBecomesAChannel", [](CommandEncoder& e) { e.SetDestinationField(40, 0, "1"); },
     [](const DeviceMirror& m) {
         EXPECT_EQ(Destination(m, 40).get_destination_type(),
                   destination_t::DESTINATION_RADIO_CHANNEL_T);
     }},
    {"StoredFrequencyDestination",
     [](CommandEncoder& e) { e.StoreDestination(45, kMarineRow, true); },
     [](const DeviceMirror& m) {
         const destination_radio_freq_t& marine = Frequency(m, 45);
         EXPECT_STREQ(marine.get_description(), "Marine 16");
         EXPECT_EQ(marine.get_ports_enabled_mask(), 0x0107);
         EXPECT_EQ(marine.get_rx_frequency(), 156800000u);
         EXPECT_EQ(marine.get_tx_frequency(), 156300000u);
         EXPECT_EQ(marine.get_subaudible_signaling_type(), SUBAUDIBLE_SIGNALING_DCS);
         EXPECT_STREQ(marine.get_dcs_code(), "244");
         EXPECT_EQ(marine.get_rf_pwr(), RF_PWR_LOW);
     }},
    {"StagedDestinationsTakeEffectWhenApplied",
     [](CommandEncoder& e) {
         e.StoreDestination(45, kMarineRow, false);
         e.StoreDestination(
             46, Row({"46", "Channel", "4", "77", "", "", "", "", "", "", "", "", "Harbor Ch"}),
             false);
         e.ApplyDestinations(45, 46);
     },
     [](const DeviceMirror& m) {
         EXPECT_STREQ(Frequency(m, 45).get_description(), "Marine 16");
         EXPECT_STREQ(Destination(m, 46).get_description(), "Harbor Ch");
     }},
    {"StoredEmptyDestination",
     [](CommandEncoder& e) {
         e.StoreDestination(101, Row({"101", "Empty"}), true);
     },
     [](const DeviceMirror& m) {
         EXPECT_EQ(Destination(m, 101).get_destination_type(), destination_t::DESTINATION_EMPTY_T);
     }},
    {"PageToneLine", [](CommandEncoder& e) { e.EditPageMacro(1, 2, "1000 500 200"); },
     [](const DeviceMirror& m) {
         const auto& paged =
             static_cast<const destination_with_send_page_macro_t&>(Destination(m, 2));
         EXPECT_EQ(Lines(paged.get_page()), std::vector<std::string>{"40 0500201000"});
     }},
    {"MacroWrittenLineByLine",
     [](CommandEncoder& e) {
         e.WriteMacroLine(true, 500, MACRO_COMMAND_SPEAK_TEXT, "Hello there");
         e.WriteMacroLine(false, 500, MACRO_COMMAND_SEND_TONE, "0500000440");
     },
     [](const DeviceMirror& m) {
         EXPECT_EQ(Lines(Macro(m, 500)),
                   (std::vector<std::string>{"66 Hello there", "40 0500000440"}));
     }},
    {"MacroErased", [](CommandEncoder& e) { e.EraseMacro(320); },
     [](const DeviceMirror& m) { EXPECT_TRUE(Macro(m, 320).is_empty()); }},
    {"GroupName", [](CommandEncoder& e) { e.SetGroupName(4, "Ops"); },
     [](const DeviceMirror& m) { EXPECT_STREQ(m.group_name[3], "Ops"); }},
    {"GroupSetDescription", [](CommandEncoder& e) { e.RenameGroupSet(3, "Storm Plan"); },
     [](const DeviceMirror& m) { EXPECT_STREQ(m.group_set_descriptions[3], "Storm Plan"); }},
    {"RadioNameWithAnEightBitCharacter",
     [](CommandEncoder& e) {
         e.SetRadioName(4,
                        "Stra\xDF"
                        "e");
     },
     [](const DeviceMirror& m) {
         EXPECT_STREQ(m.radio_name[3],
                      "Stra\xDF"
                      "e");
     }},
};

class Editing : public SimulatorFixture, public ::testing::WithParamInterface<Edit> {
protected:
    void SetUp() override {
        SimulatorFixture::SetUp();
        if (!HasFatalFailure()) {
            ConnectAndSynchronise();
        }
    }
};

TEST_P(Editing, ComesBackThroughTheMirror) {
    ASSERT_TRUE(SendAndWaitForUpdate([this] { GetParam().send(console->encoder); }));

    GetParam().expect(*console->mirror);
    EXPECT_THAT(MirrorDifferencesFromGateway(), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Edits, Editing, ::testing::ValuesIn(kEdits),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace integration
