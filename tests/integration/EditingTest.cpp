// Editing destinations, macros, pages and names: each edit is sent through the encoder, and once
// the gateway has caught up the mirror holds the edited value and agrees with the gateway as a
// whole.
#include <gtest/gtest-spi.h>

#include <array>

#include "tests/integration/SimulatorFixture.h"
#include "zir_345/macro_parser.h"

namespace integration {
namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

// A row's expected end state must not hold before its edit: either it differs from the
// installation (or from what `prepare` makes of it on the gateway), or the row names the exact
// commands the edit sends (sequence requests and pings left out).
struct Edit {
    // Used as the test name suffix through kEditName, so it must be unique within its table and
    // hold only letters, digits or underscores, as gtest requires.
    const char* name;
    // Runs inside SendAndWaitForUpdate; several encoder calls in one lambda count as one edit.
    std::function<void(CommandEncoder&)> send;
    // Checked twice: once through Holds before the edit, where it must fail unless commands is
    // set, and once for real afterwards.
    std::function<void(const DeviceMirror&)> expect;
    // Changes the gateway directly before the edit; the test then waits until the expectation
    // stops holding in the mirror.
    std::function<void(GatewaySimulator&)> prepare = {};
    // When set, the pre-check is skipped and the sent commands must equal this list exactly, in
    // order.
    std::vector<std::string> commands = {};
};

// Whether the expectation holds now, without reporting its failures.
bool Holds(const std::function<void(const DeviceMirror&)>& expect, const DeviceMirror& mirror) {
    ::testing::TestPartResultArray failures;
    {
        ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        // Failures inside expect are intercepted on this thread and only counted. An ASSERT in
        // expect ends the lambda early but still counts as a failure.
        expect(mirror);
    }
    // Any intercepted failure, including one from Frequency's type check, means the state does not
    // hold.
    return failures.size() == 0;
}

// Lets gtest print the row by its name instead of dumping the struct's bytes.
void PrintTo(const Edit& edit, std::ostream* out) {
    *out << edit.name;
}

// Destination numbers are 1-based here; destination 1 is container slot 0.
const destination_t& Destination(const DeviceMirror& mirror, int number) {
    // The pointer is dereferenced unchecked, so the number must name an existing slot.
    return *mirror.destination_container.get_destination(number - 1);
}

// Returns a static default object when the destination is not a frequency, so callers can still
// read fields after the failed check instead of dereferencing null.
const destination_radio_freq_t& Frequency(const DeviceMirror& mirror, int number) {
    static const destination_radio_freq_t none;
    const auto* frequency =
        dynamic_cast<const destination_radio_freq_t*>(&Destination(mirror, number));
    // Inside Holds this failure is intercepted, so a non-frequency destination simply counts as
    // not holding.
    EXPECT_NE(frequency, nullptr) << "destination " << number << " is a frequency";
    return frequency != nullptr ? *frequency : none;
}

// Renders each macro line as "<command number> <data text>", so the expected strings read like "40
// 0500000440".
std::vector<std::string> Lines(const macro_storage_t& macro) {
    std::vector<std::string> lines;
    // The parser walks the stored lines until finished(); an empty macro yields an empty vector.
    for (macro_parser_t parser(macro); !parser.finished(); parser.next()) {
        lines.push_back(std::to_string(parser.command()) + " " + std::string(parser.data_text()));
    }
    return lines;
}

// Macro numbers are offset by FIRST_MACRO_NUMBER, so macro 500 is storage slot 500 -
// FIRST_MACRO_NUMBER.
const macro_storage_t& Macro(const DeviceMirror& mirror, int number) {
    return mirror.macro_storage[number - FIRST_MACRO_NUMBER];
}

// Grid row of a destination: number, type, ports, channel, rx, tx, signalling, direction, CTCSS,
// DCS, power, bandwidth, description.
std::vector<std::string> Row(std::initializer_list<const char*> cells) {
    // Rows may be shorter than the full grid, as the two-cell "Empty" row shows.
    return std::vector<std::string>(cells.begin(), cells.end());
}

// Ports "1-3,9" come back as mask 0x0107: bits 0, 1, 2 and 8, where bit n is port n+1.
std::vector<std::string> MarineRow(const char* number) {
    return Row({number, "Direct Frequency Entry", "1-3,9", "", "156.8000", "156.3000", "DCS",
                "RX and TX", "", "244", "Low", "Narrow", "Marine 16"});
}

// Each row's number arguments follow the encoder method's own numbering, which is not uniform:
// SetGroupName(4) lands in group_name[3], but RenameGroupSet(3) lands in
// group_set_descriptions[3].
const Edit kEdits[] = {
    {"ChannelNumber", [](CommandEncoder& e) { e.SetChannelNumber(2, 42); },
     [](const DeviceMirror& m) {
         // The cast is unchecked, unlike Frequency, so destination 2 must already be a channel in
         // the installation.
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
         // Field 4 and field 3 both set to "0"; together they must give very low power and narrow
         // bandwidth.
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
         // Writing "1" to field 0 of slot 40 turns the empty slot into a radio channel.
         EXPECT_EQ(Destination(m, 40).get_destination_type(),
                   destination_t::DESTINATION_RADIO_CHANNEL_T);
     }},
    {"StoredFrequencyDestination",
     [](CommandEncoder& e) { e.StoreDestination(45, MarineRow("45"), true); },
     [](const DeviceMirror& m) {
         // Frequency also checks that slot 45 became a frequency destination and not some other
         // type.
         const destination_radio_freq_t& marine = Frequency(m, 45);
         EXPECT_STREQ(marine.get_description(), "Marine 16");
         EXPECT_EQ(marine.get_ports_enabled_mask(), 0x0107);
         EXPECT_EQ(marine.get_rx_frequency(), 156800000u);
         EXPECT_EQ(marine.get_tx_frequency(), 156300000u);
         EXPECT_EQ(marine.get_subaudible_signaling_type(), SUBAUDIBLE_SIGNALING_DCS);
         EXPECT_STREQ(marine.get_dcs_code(), "244");
         EXPECT_EQ(marine.get_rf_pwr(), RF_PWR_LOW);
     }},
    // Destinations 47 and 48 are empty in the installation and no other row writes them.
    {"StagedDestinationsTakeEffectWhenApplied",
     [](CommandEncoder& e) {
         // Stored with false, then applied together as the range 47 to 48; the row checks that
         // both arrive.
         e.StoreDestination(47, MarineRow("47"), false);
         e.StoreDestination(
             48, Row({"48", "Channel", "4", "77", "", "", "", "", "", "", "", "", "Harbor Ch"}),
             false);
         e.ApplyDestinations(47, 48);
     },
     [](const DeviceMirror& m) {
         EXPECT_STREQ(Destination(m, 47).get_description(), "Marine 16");
         EXPECT_EQ(Destination(m, 47).get_destination_type(),
                   destination_t::DESTINATION_RADIO_FREQ_T);
         EXPECT_STREQ(Destination(m, 48).get_description(), "Harbor Ch");
     }},
    {"StoredEmptyDestination",
     [](CommandEncoder& e) {
         // A two-cell row is enough to clear slot 101.
         e.StoreDestination(101, Row({"101", "Empty"}), true);
     },
     [](const DeviceMirror& m) {
         EXPECT_EQ(Destination(m, 101).get_destination_type(), destination_t::DESTINATION_EMPTY_T);
     }},
    {"PageToneLine", [](CommandEncoder& e) { e.EditPageMacro(1, 2, "1000 500 200"); },
     [](const DeviceMirror& m) {
         // Unchecked cast: destination 2 must be a type that carries a page macro.
         const auto& paged =
             static_cast<const destination_with_send_page_macro_t&>(Destination(m, 2));
         // The three numbers are sent as one tone line with command 40, reordered and padded as
         // shown in the expected string.
         EXPECT_EQ(Lines(paged.get_page()), std::vector<std::string>{"40 0500201000"});
     }},
    {"MacroWrittenLineByLine",
     [](CommandEncoder& e) {
         // The first call passes true and the second false; the test expects both lines in that
         // order, speech first.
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
    {"GroupSetDescriptionInLatin1",
     [](CommandEncoder& e) {
         // The eight-bit bytes must come back byte for byte, through both the encoder and the
         // mirror.
         e.RenameGroupSet(5,
                          "B\xFCrgerfunk "
                          "\xE9");
     },
     [](const DeviceMirror& m) {
         EXPECT_STREQ(m.group_set_descriptions[5],
                      "B\xFCrgerfunk "
                      "\xE9");
     }},
    {"RadioNameWithAnEightBitCharacter",
     [](CommandEncoder& e) {
         // Radio 4 is index 3 in radio_name; the eight-bit byte must survive unchanged.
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

// Port numbers are 1-based: port 1 is bit 0. For example mask 0x0017 with port 5 gives 0x17 >> 4 =
// 1, so true.
bool PortBit(std::uint16_t mask, int port) {
    return ((mask >> (port - 1)) & 1u) != 0;
}

const Edit kPortSettingEdits[] = {
    {"RxLevelWithoutAgc", [](CommandEncoder& e) { e.SetRxLevel(1, false, 60); },
     [](const DeviceMirror& m) {
         // Port 1 lands at index 0, with the AGC bit cleared.
         EXPECT_EQ(m.rx_audio_level[0], 60u);
         EXPECT_FALSE(PortBit(m.rx_agc_enabled, 1));
     }},
    {"TxLevelAtLineLevel", [](CommandEncoder& e) { e.SetTxLevel(2, true, 70); },
     [](const DeviceMirror& m) {
         EXPECT_EQ(m.tx_audio_level[1], 70u);
         EXPECT_TRUE(PortBit(m.tx_line_not_mic_level, 2));
     }},
    {"ToneVoxAndVoiceLevels",
     [](CommandEncoder& e) {
         // The three calls on port 3 all land at index 2.
         e.SetToneLevel(3, 45);
         e.SetVoxThreshold(3, 20);
         e.SetVoiceGain(3, 55);
     },
     [](const DeviceMirror& m) {
         EXPECT_EQ(m.tone_level0[2], 45);
         EXPECT_EQ(m.vox_threshold[2], 20u);
         EXPECT_EQ(m.voice_gain[2], 55);
     }},
    {"VoxResponse", [](CommandEncoder& e) { e.SetVoxResponse(4, 2); },
     [](const DeviceMirror& m) { EXPECT_EQ(m.vox_response[3], 2); }},
    {"RxAudioDelay", [](CommandEncoder& e) { e.SetRxAudioDelay(5, 0.25); },
     [](const DeviceMirror& m) { EXPECT_EQ(m.rx_audio_delay[4], 25u); }},
    {"RepeaterPort", [](CommandEncoder& e) { e.SetPortType(6, true); },
     [](const DeviceMirror& m) { EXPECT_TRUE(PortBit(m.xpt_private[5], 6)); }},
    {"ResourceType", [](CommandEncoder& e) { e.SetResourceType(7, 1); },
     [](const DeviceMirror& m) {
         // Resource type 1 on port 7 reads back as a Tait radio at index 6.
         EXPECT_EQ(m.resource_manager.get_resource_type(6), resource_t::RESOURCE_TAIT_RADIO_T);
     }},
    {"PttControlWithLoopback", [](CommandEncoder& e) { e.SetPttControl(0, 2); },
     [](const DeviceMirror& m) {
         // SetPttControl takes a 0-based port, so argument 0 checks port bit 1.
         EXPECT_TRUE(PortBit(m.supervisory_ptt_enable, 1));
         EXPECT_TRUE(PortBit(m.cor_ptt_loopback_portmask, 1));
     }},
    {"ReceiverAccessByCor",
     [](CommandEncoder& e) {
         // Only require_all and cor are set, so SNR and PL access must end up cleared for port 2.
         zircommands::ReceiverAccessConditions conditions;
         conditions.require_all = true;
         conditions.cor = true;
         e.SetReceiverAccess(2, conditions);
     },
     [](const DeviceMirror& m) {
         EXPECT_FALSE(PortBit(m.rx_access_mask.snr, 2));
         EXPECT_TRUE(PortBit(m.rx_access_mask.cor, 2));
         EXPECT_FALSE(PortBit(m.rx_access_mask.pl, 2));
     }},
    // The installation has every input active high.
    {"ActiveLevels", [](CommandEncoder& e) { e.SetActiveLevels(2, false, false); },
     [](const DeviceMirror& m) {
         // Both inputs of port 2 go from active high to active low.
         EXPECT_FALSE(PortBit(m.cor_active_high, 2));
         EXPECT_FALSE(PortBit(m.pl_active_high, 2));
     }},
    {"RadioDescription",
     [](CommandEncoder& e) { e.SetRadioDescription(0, "Fire dispatch, north"); },
     [](const DeviceMirror& m) { EXPECT_STREQ(m.radio_description[0], "Fire dispatch, north"); }},
    {"UserPersonalityLoaded", [](CommandEncoder& e) { e.LoadPersonality(1, 0, 3); },
     [](const DeviceMirror& m) {
         // Personality slot 3 must point at table 1, entry 0.
         EXPECT_EQ(m.personality_index[3].t, 1);
         EXPECT_EQ(m.personality_index[3].i, 0);
     }},
    {"UserPersonalitySaved", [](CommandEncoder& e) { e.SavePersonality(2, 5); },
     [](const DeviceMirror& m) { EXPECT_STREQ(m.user_personalities[5].name, "EMS"); }},
    {"HangTimer", [](CommandEncoder& e) { e.SetHangTimer(0, 2.5); },
     [](const DeviceMirror& m) {
         // A 2.5 s hang timer is stored as 250 hundredths and must appear both in the general
         // timers array and in the hang-timer subset.
         EXPECT_EQ(m.timers[24].rst, 250);
         EXPECT_EQ(m.hang_timer_subset[0].rst, 250);
     }},
    {"TimeOutTimer", [](CommandEncoder& e) { e.SetTimeOutTimer(1, 90); },
     [](const DeviceMirror& m) { EXPECT_EQ(m.time_out_timer_subset[1].rst, 90); }},
    {"CwIdentification", [](CommandEncoder& e) { e.SetCwId(0, "WQZX999"); },
     [](const DeviceMirror& m) {
         // The CW ID of the first port (argument 0) lives in macro 380 as a single command-118
         // line.
         EXPECT_EQ(Lines(Macro(m, 380)), std::vector<std::string>{"118 WQZX999"});
     }},
    {"VoiceIdentification", [](CommandEncoder& e) { e.SetVoiceId(1, "Police two"); },
     [](const DeviceMirror& m) {
         // The voice ID of argument 1 lands in macro 321 as one speech line with a prefix.
         EXPECT_EQ(Lines(Macro(m, 321)), std::vector<std::string>{"66 [polite:381]Police two"});
     }},
    {"IdentificationToggled", [](CommandEncoder& e) { e.SetIdsEnabled(2); },
     [](const DeviceMirror& m) { EXPECT_TRUE(PortBit(m.en_disable_ids, 3)); }},
    {"EveryTimerKind",
     [](CommandEncoder& e) {
         // Timer values are in hundredths: 0.8 gives 80, 300 gives 30000, 120 gives 12000 and 30
         // gives 3000.
         e.SetMiniHangTimer(5, 0.8);
         e.SetKeyupDelayTimer(1, 0.5);
         e.SetInitialIdTimer(2, 300);
         e.SetImpoliteIdTimer(3, 120);
         e.SetPendingIdTimer(4, 30);
         e.SetHalfDuplex(0, true);
     },
     [](const DeviceMirror& m) {
         EXPECT_EQ(m.mini_hang_timer_subset[5].rst, 80);
         EXPECT_EQ(m.keyup_delay_timer_subset[1].rst, 50);
         EXPECT_EQ(m.initial_id_timer_subset[2].rst, 30000);
         EXPECT_EQ(m.impolite_id_timer_subset[3].rst, 12000);
         EXPECT_EQ(m.pending_id_timer_subset[4].rst, 3000);
         EXPECT_EQ(m.rx_force_half_duplex_timer_subset[0].rst, 25);
     }},
    {"IdentificationsSameAsPortOne",
     [](CommandEncoder& e) {
         e.SetCwIdSameAsPort1(1);
         e.SetVoiceIdSameAsPort1(2);
     },
     [](const DeviceMirror& m) {
         // Copying port 1's ID leaves one line that starts with port 1's macro number: 381 refers
         // to 380, 322 to 320.
         ASSERT_EQ(Lines(Macro(m, 381)).size(), 1u);
         EXPECT_THAT(Lines(Macro(m, 381))[0], ::testing::StartsWith("380"));
         ASSERT_EQ(Lines(Macro(m, 322)).size(), 1u);
         EXPECT_THAT(Lines(Macro(m, 322))[0], ::testing::StartsWith("320"));
     }},
    {"CourtesyBeepAsText",
     [](CommandEncoder& e) { e.SetCourtesyBeepText(0, true, "020 001 0700"); },
     [](const DeviceMirror& m) {
         // The spaced text becomes a single command-40 line with the spaces dropped.
         EXPECT_EQ(Lines(Macro(m, 392)), std::vector<std::string>{"40 0200010700"});
     }},
    {"PortTimeOutReset", [](CommandEncoder& e) { e.ResetPortTimeout(2); },
     [](const DeviceMirror& m) { EXPECT_FALSE(PortBit(m.rx_timed_out, 3)); },
     [](GatewaySimulator& g) {
         // Times port 3 out on the gateway first, so the reset has something to clear.
         g.Request({{"cmd", "timeout"}, {"port", 3}});
     }},
    {"CourtesyBeepBackToDefault",
     [](CommandEncoder& e) {
         // A custom tone is set first and then replaced by the default, so the row checks that the
         // default wins over a recent change.
         e.SetCourtesyBeepTone(4, true, 30, 2, 1200, 0);
         e.SetDefaultCourtesyBeep(4);
     },
     [](const DeviceMirror& m) {
         EXPECT_EQ(Lines(Macro(m, 396)), std::vector<std::string>{"40 0200010900"});
     },
     // Port 5's beep starts as another tone, so the default has to come back.
     [](GatewaySimulator& g) {
         // Seeds macro 396 with a different tone line so that the expected default cannot already
         // hold.
         g.Set("macro_storage", 396 - FIRST_MACRO_NUMBER, QJsonArray{QJsonArray{40, "0300021200"}});
     }},
};

// These edits change gateway-wide settings rather than per-port values.
const Edit kGatewaySettingEdits[] = {
    {"GroupEnabled", [](CommandEncoder& e) { e.SetGroupEnabled(5, true); },
     [](const DeviceMirror& m) { EXPECT_TRUE(m.port_group_enabled[4]); }},
    {"ProgrammingCode", [](CommandEncoder& e) { e.SetProgrammingCode("*99"); },
     [](const DeviceMirror& m) {
         // Command names are stored with an explicit length in nl, not as terminated strings, so
         // the string is built from nm and nl.
         EXPECT_EQ(std::string(m.commands[557].nm, m.commands[557].nl), "*99");
     }},
    {"CommandCodeAndLevel",
     [](CommandEncoder& e) {
         e.SetCommandCode(12, "4321");
         e.SetCommandSecurityLevel(12, 5);
     },
     [](const DeviceMirror& m) {
         // Both the code and its security level of command 12 must change.
         EXPECT_EQ(std::string(m.commands[12].nm, m.commands[12].nl), "4321");
         EXPECT_EQ(m.commands[12].ul, 5);
     }},
    {"CommandReceivers", [](CommandEncoder& e) { e.SetCommandReceivers(12, "01-03"); },
     [](const DeviceMirror& m) { EXPECT_EQ(m.commands[12].eb, 0x0FF8); }},
    {"ActionLevelsWithTheTopBit", [](CommandEncoder& e) { e.SetActionLevels(0x80000001u, 7); },
     [](const DeviceMirror& m) {
         // The top bit checks that all 32 bits of the mask round-trip.
         EXPECT_EQ(m.user_actions, 0x80000001u);
         EXPECT_EQ(m.admin_actions, 7u);
     }},
    {"UserPassword", [](CommandEncoder& e) { e.SetPassword(1, "newuser"); },
     [](const DeviceMirror& m) { EXPECT_STREQ(m.user_password, "newuser"); }},
    {"PendingNetworkAddress", [](CommandEncoder& e) { e.SetIpAddress("10.1.2.3"); },
     [](const DeviceMirror& m) {
         // The new address waits in the pending configuration while the current one keeps the
         // installation's address, with the change flag raised.
         EXPECT_STREQ(m.NetworkConfigStruct.ipa, "10.1.2.3");
         EXPECT_STREQ(m.CurrentNetworkConfig.ipa, "192.168.10.20");
         EXPECT_TRUE(m.NetworkConfigurationChanged);
     }},
    {"PendingNetmaskGatewayAndDisabled",
     [](CommandEncoder& e) {
         // Three pending changes in one edit; none of them takes effect in the current
         // configuration.
         e.SetIpNetmask("255.255.0.0");
         e.SetIpGateway("10.1.0.1");
         e.SetNetworkEnabled(false);
     },
     [](const DeviceMirror& m) {
         EXPECT_STREQ(m.NetworkConfigStruct.ipn, "255.255.0.0");
         EXPECT_STREQ(m.NetworkConfigStruct.gat, "10.1.0.1");
         EXPECT_EQ(m.NetworkConfigStruct.en, 0);
     }},
    {"NetworkSettingsReported",
     [](CommandEncoder& e) { e.RequestNetworkSettings(); },
     [](const DeviceMirror& m) { EXPECT_STREQ(m.CurrentNetworkConfig.ipa, "192.168.10.20"); },
     {},
     {"201"}},
    {"AdministratorPassword", [](CommandEncoder& e) { e.SetPassword(2, "newadmin"); },
     [](const DeviceMirror& m) { EXPECT_STREQ(m.admin_password, "newadmin"); }},
    // No port is receiving, so no audio flows; the route is switched off again.
    {"VoipStreamOnAndOff",
     [](CommandEncoder& e) {
         // The mirror check is empty; only the two commands sent prove the edit.
         e.SetVoipStream(true, "127.0.0.1");
         e.SetVoipStream(false, "");
     },
     [](const DeviceMirror&) {},
     {},
     {"N222 0 2 127.0.0.1", "N222 0 0"}},
    {"PendingDhcp", [](CommandEncoder& e) { e.SetUseDhcp(true); },
     [](const DeviceMirror& m) { EXPECT_EQ(m.NetworkConfigStruct.dhcp, 1); }},
    {"OutputLineOff", [](CommandEncoder& e) { e.SetOutputOff(2); },
     [](const DeviceMirror& m) { EXPECT_EQ(m.output_line_mirror, 0x04); }},
    {"OutputLineOffAndOnAgain",
     [](CommandEncoder& e) {
         // Off and then on again must clear bit 3 and send exactly the two commands listed.
         e.SetOutputOff(3);
         e.SetOutputOn(3);
     },
     [](const DeviceMirror& m) { EXPECT_EQ(m.output_line_mirror & 0x08, 0); },
     {},
     {"N093 4", "N094 4"}},
    {"ConsolePushToTalkKeyedAndReleased",
     [](CommandEncoder& e) {
         // Keyed and released at once, so port 3 must end up inactive.
         e.PttOn(3, 5);
         e.PttOff(3);
     },
     [](const DeviceMirror& m) { EXPECT_FALSE(PortBit(m.port_active, 3)); },
     {},
     {"N208 03 1 500", "N208 03 0"}},
    {"SettingsSaved",
     [](CommandEncoder& e) { e.SaveSettings(); },
     [](const DeviceMirror& m) {
         // After saving, the build stamp recorded with the saved settings matches the running
         // build.
         EXPECT_STREQ(m.BuildDateTimeLastSavedWith, m.BuildDateTimeCurrent);
     },
     {},
     {"N207  1"}},
};

// The edits share one connection, as an operator's session would; each leaves the mirror
// agreeing with the gateway.
class Editing : public SimulatorFixture, public ::testing::WithParamInterface<Edit> {
protected:
    // All fixtures of a suite share one static session, so the connection persists from test to
    // test.
    Editing() : SimulatorFixture(SharedSession()) {}

    static SimulatorSession* SharedSession() {
        if (shared_session_ == nullptr) {
            shared_session_ = std::make_unique<SimulatorSession>();
        }
        return shared_session_.get();
    }
    // gtest treats each INSTANTIATE_TEST_SUITE_P as its own test suite, so the session is dropped
    // after each table and the next table opens a new one.
    static void TearDownTestSuite() { shared_session_.reset(); }

    // Connects only when console was null before the base SetUp and no fatal failure happened
    // there. Every test then requires the connection to still be up, so once the shared connection
    // is lost each later test fails with the same message instead of reconnecting.
    void SetUp() override {
        const bool first = console == nullptr;
        SimulatorFixture::SetUp();
        if (first && !HasFatalFailure()) {
            ASSERT_NO_FATAL_FAILURE(ConnectAndSynchronise());
        }
        ASSERT_TRUE(console != nullptr && console->IsConnected())
            << "the shared connection is lost";
    }

private:
    static inline std::unique_ptr<SimulatorSession> shared_session_;
};

TEST_P(Editing, ComesBackThroughTheMirror) {
    const Edit& edit = GetParam();
    if (edit.prepare) {
        edit.prepare(gateway);
        // Waits until the gateway change has reached the mirror, proven by the expectation no
        // longer holding.
        ASSERT_TRUE(Eventually([&] { return !Holds(edit.expect, console->mirror); },
                               "the row's starting state in the mirror"));
    }
    if (edit.commands.empty()) {
        ASSERT_FALSE(Holds(edit.expect, console->mirror))
            << "the expected state holds before the edit, so the row cannot fail";
    }
    // Drains earlier commands and received text so that the checks below see only this edit.
    TakeConsoleCommands();
    console->view.TakeReceived();
    ASSERT_TRUE(SendAndWaitForUpdate([&] { edit.send(console->encoder); }));

    EXPECT_THAT(console->view.TakeReceived(), Not(HasSubstr("[ERROR")))
        << "the gateway refused a command";
    if (!edit.commands.empty()) {
        std::vector<std::string> sent;
        for (const std::string& text : TakeConsoleCommands()) {
            // A starts-with test on the two prefixes, which drops the sequence requests and pings
            // the struct comment excludes.
            if (text.rfind("N236 ", 0) != 0 && text.rfind("N223", 0) != 0) {
                sent.push_back(text);
            }
        }
        EXPECT_EQ(sent, edit.commands);
    }
    edit.expect(console->mirror);
    // Beyond the edited value, the whole mirror must still agree with the gateway.
    EXPECT_THAT(MirrorDifferencesFromGateway(), IsEmpty());
}

// Names each test after its row, e.g.
// Destinations/Editing.ComesBackThroughTheMirror/ChannelNumber.
const auto kEditName = [](const auto& info) { return std::string(info.param.name); };
INSTANTIATE_TEST_SUITE_P(Destinations, Editing, ::testing::ValuesIn(kEdits), kEditName);
INSTANTIATE_TEST_SUITE_P(PortSettings, Editing, ::testing::ValuesIn(kPortSettingEdits), kEditName);
INSTANTIATE_TEST_SUITE_P(GatewaySettings, Editing, ::testing::ValuesIn(kGatewaySettingEdits),
                         kEditName);

}  // namespace
}  // namespace integration
