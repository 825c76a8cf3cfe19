// Every encoder operation against a fake link: exact command texts and expect-update flags, the
// only-if-changed comparisons, refused operator texts and the sending switch.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "source/encoder/CommandEncoder.h"
#include "tests/support/CollectedInternalErrors.h"
#include "tests/support/FakeCommandSink.h"
#include "tests/support/FakeMirroredSettings.h"
#include "zir_345/PersistenceBuffer.h"
#include "zir_345/internal_error.h"

namespace {

using MirrorSetup = std::function<void(FakeMirroredSettings&)>;
using Operation = std::function<void(CommandEncoder&)>;

// A single row of the parameterised send test: the mirror state to prepare, the encoder call to
// make, and the exact (text, expect-update) pairs the sink must record, in order.
struct EncoderCase {
    std::string name;
    MirrorSetup mirror;
    Operation operation;
    std::vector<SentCommand> expected;
};

// googletest uses this to print a failing parameter by its case name instead of dumping the
// functions it holds.
void PrintTo(const EncoderCase& c, std::ostream* os) {
    *os << c.name;
}

// Leaves the fake mirror as constructed, for cases whose expected text does not depend on earlier
// values.
void NoMirror(FakeMirroredSettings&) {}

// Builds an expected command that is marked as expecting an update. On the wire, such commands are
// followed by a sequencing command (see the EncoderOnTheWire test).
SentCommand Updating(std::string text) {
    return {std::move(text), true};
}
// Builds an expected command that is not marked as expecting an update, such as the remote-logging
// and ping texts.
SentCommand Quiet(std::string text) {
    return {std::move(text), false};
}

// A copy of one refusal report. The string_views passed to the sink are copied into owned strings
// so the test can check them after the call returns.
struct Refusal {
    std::string operation;
    std::string field;
    std::string reason;
};

// Records every refused operator text, so tests can check that there is exactly one refusal per
// attempt, along with the names it gives.
class RecordingErrorSink : public EncoderErrorSink {
public:
    void ReportRefusedText(std::string_view operation, std::string_view field,
                           std::string_view reason) override {
        refusals.push_back({std::string(operation), std::string(field), std::string(reason)});
    }
    std::vector<Refusal> refusals;
};

// Counts redisplay requests. The network address setters ask for one when they do not send.
class RecordingNetworkDisplay : public NetworkSettingsDisplay {
public:
    void RedisplayNetworkSettings() override { ++redisplays; }
    int redisplays = 0;
};

// Each test gets its own sink, mirror and recorders. The encoder is declared last because members
// are constructed in declaration order, and it takes references to the sink, mirror and buffer.
class EncoderFixture {
protected:
    // The error sink and network display are attached before any test runs. The standalone TEST
    // cases below construct their own encoder without them.
    EncoderFixture() {
        encoder.SetErrorSink(&errors);
        encoder.SetNetworkSettingsDisplay(&network_display);
    }

    FakeCommandSink sink;
    FakeMirroredSettings mirror;
    RecordingErrorSink errors;
    RecordingNetworkDisplay network_display;
    PersistenceBuffer buffer;
    // The encoder keeps references to the sink, mirror and buffer, which all live as long as the
    // fixture.
    CommandEncoder encoder{sink, mirror, buffer};
};

// Case names become test name suffixes, so each one must be unique within its list and contain
// only characters googletest accepts.
std::string CaseName(const testing::TestParamInfo<EncoderCase>& info) {
    return info.param.name;
}

// --- Every operation: text and flag ---

const std::vector<EncoderCase> kSentCases = {
    {"RemoteLoggingOn", NoMirror, [](auto& e) { e.SetRemoteLogging(1); }, {Quiet("N214 1")}},
    {"RemoteLoggingOff", NoMirror, [](auto& e) { e.SetRemoteLogging(0); }, {Quiet("N214 0")}},
    {"RequestSynchronization",
     NoMirror,
     [](auto& e) { e.RequestSynchronization(); },
     {Updating("N215 ")}},
    {"Ping", NoMirror, [](auto& e) { e.Ping(); }, {Quiet("N223 ")}},

    {"PatchPortOntoGroup",
     NoMirror,
     [](auto& e) { e.Patch(0, 0, 0, 2, "03"); },
     {Updating("N017 0 0 0 02 03 !")}},
    {"PatchConsolePort12",
     NoMirror,
     [](auto& e) { e.Patch(0, 0, 1, 4, "012"); },
     {Updating("N017 0 0 1 04 012 !")}},
    {"PatchOperation4OnGroupForcesTarget1",
     NoMirror,
     [](auto& e) { e.Patch(4, 0, 0, 3, "05"); },
     {Updating("N017 4 0 0 01 05 !")}},
    {"PatchOperation4OnPortKeepsTarget",
     NoMirror,
     [](auto& e) { e.Patch(4, 0, 1, 3, "05"); },
     {Updating("N017 4 0 1 03 05 !")}},
    {"GroupEnabled",
     NoMirror,
     [](auto& e) { e.SetGroupEnabled(2, true); },
     {Updating("N018 0021")}},
    {"GroupDisabled",
     NoMirror,
     [](auto& e) { e.SetGroupEnabled(3, false); },
     {Updating("N018 0030")}},
    {"GroupName",
     [](auto& m) { m.group_name[2] = "South"; },
     [](auto& e) { e.SetGroupName(3, "North"); },
     {Updating("N219 003 \"North\"")}},
    {"ResetPortTimeoutTakes0Based",
     NoMirror,
     [](auto& e) { e.ResetPortTimeout(11); },
     {Updating("N089 12")}},
    {"SelectGroupSet", NoMirror, [](auto& e) { e.SelectGroupSet(4); }, {Updating("N239 0 4")}},
    {"RenameGroupSet",
     NoMirror,
     [](auto& e) { e.RenameGroupSet(2, "Night shift"); },
     {Updating("N239 1 2 \"Night shift\"")}},

    {"RadioNamePort12",
     NoMirror,
     [](auto& e) { e.SetRadioName(12, "Fire"); },
     {Updating("N204 12 \"Fire\"")}},
    {"RadioNameCleared",
     [](auto& m) { m.radio_name[0] = "Fire"; },
     [](auto& e) { e.SetRadioName(1, ""); },
     {Updating("N204 01 \"\"")}},
    {"RadioDescriptionTakes0Based",
     NoMirror,
     [](auto& e) { e.SetRadioDescription(0, "Main repeater"); },
     {Updating("N237 01 \"Main repeater\"")}},
    {"ReceiverAccessCorOrCtcss",
     NoMirror,
     [](auto& e) { e.SetReceiverAccess(2, {.cor = true, .ctcss = true}); },
     {Updating("N005 02 0 0 1 2 ")}},
    {"ReceiverAccessAllConditionsRequired",
     NoMirror,
     [](auto& e) {
         // All seven access flags are set by position. The expected text lists conditions 1 to 5,
         // and the switch-only case below shows that the switch flag adds nothing to the text.
         e.SetReceiverAccess(10, {true, true, true, true, true, true, true});
     },
     {Updating("N005 10 0 1 1 2 3 4 5 ")}},
    {"ReceiverAccessSwitchIsNotEncoded",
     NoMirror,
     [](auto& e) { e.SetReceiverAccess(1, {.switch_input = true}); },
     {Updating("N005 01 0 0 ")}},
    {"ActiveLevels",
     NoMirror,
     [](auto& e) { e.SetActiveLevels(3, true, false); },
     {Updating("N013 03 1 0 ")}},
    {"ActiveLevelsBothLow",
     NoMirror,
     [](auto& e) { e.SetActiveLevels(12, false, false); },
     {Updating("N013 12 0 0 ")}},
    {"RxLevelChanged",
     [](auto& m) { m.rx_agc_enabled = 0x0001; },
     [](auto& e) { e.SetRxLevel(1, true, 40); },
     {Updating("N200 01 0 1 40")}},
    {"RxLevelOnlyAgcFlagChanged",
     [](auto& m) {
         // The mirror already holds level 40 with the AGC bit for port 1 set. Changing only the
         // AGC flag still sends, so the comparison includes the flag as well as the level.
         m.rx_audio_level[0] = 40;
         m.rx_agc_enabled = 0x0001;
     },
     [](auto& e) { e.SetRxLevel(1, false, 40); },
     {Updating("N200 01 0 0 40")}},
    {"TxLevelOnlyLineMicChanged",
     [](auto& m) { m.tx_audio_level[1] = 55; },
     [](auto& e) { e.SetTxLevel(2, true, 55); },
     {Updating("N200 02 1 1 55")}},
    {"TxLevelChanged",
     [](auto& m) { m.tx_line_not_mic_level = 0x0002; },
     [](auto& e) { e.SetTxLevel(2, true, 60); },
     {Updating("N200 02 1 1 60")}},
    {"ToneLevel", NoMirror, [](auto& e) { e.SetToneLevel(4, 30); }, {Updating("N200 04 2 1 30")}},
    {"VoxThreshold",
     NoMirror,
     [](auto& e) { e.SetVoxThreshold(5, 20); },
     {Updating("N200 05 3 1 20")}},
    {"VoiceGain", NoMirror, [](auto& e) { e.SetVoiceGain(6, 70); }, {Updating("N200 06 4 1 70")}},
    {"VoxResponse", NoMirror, [](auto& e) { e.SetVoxResponse(7, 2); }, {Updating("N203 07 2")}},
    {"RxAudioDelayRoundsHalfUp",
     NoMirror,
     [](auto& e) { e.SetRxAudioDelay(8, 0.125); },
     {Updating("N202 1 08 13")}},
    {"PortTypeRadio", NoMirror, [](auto& e) { e.SetPortType(3, false); }, {Updating("N002 03 03")}},
    {"PortTypeRepeater",
     NoMirror,
     [](auto& e) { e.SetPortType(11, true); },
     {Updating("N000 11 11")}},
    {"HalfDuplexOn",
     NoMirror,
     [](auto& e) { e.SetHalfDuplex(2, true); },
     {Updating("N020 103 25")}},
    {"HalfDuplexOff",
     [](auto& m) { m.timers[103] = 25; },
     [](auto& e) { e.SetHalfDuplex(2, false); },
     {Updating("N020 103 0")}},
    {"ResourceTypeTwoBlanks",
     NoMirror,
     [](auto& e) { e.SetResourceType(5, 2); },
     {Updating("N224  05 0 2")}},
    {"PttControlTakes0Based",
     NoMirror,
     [](auto& e) { e.SetPttControl(0, 2); },
     {Updating("N155 01 2")}},
    {"LoadPersonality",
     NoMirror,
     [](auto& e) { e.LoadPersonality(1, 3, 11); },
     {Updating("N205 1 03 12")}},
    {"SavePersonality",
     NoMirror,
     [](auto& e) { e.SavePersonality(4, 2); },
     {Updating("N206 05 02")}},

    {"TimeOut180sPort3",
     NoMirror,
     [](auto& e) { e.SetTimeOutTimer(2, 180); },
     {Updating("N020 198 180")}},
    {"TimeOutWholeSecondsHalfUp",
     NoMirror,
     [](auto& e) { e.SetTimeOutTimer(0, 1.5); },
     {Updating("N020 196 2")}},
    {"HangTime", NoMirror, [](auto& e) { e.SetHangTimer(0, 1.5); }, {Updating("N020 024 150")}},
    {"MiniHangTime",
     NoMirror,
     [](auto& e) { e.SetMiniHangTimer(0, 2.5); },
     {Updating("N020 063 250")}},
    {"KeyupDelay",
     NoMirror,
     [](auto& e) { e.SetKeyupDelayTimer(1, 0.5); },
     {Updating("N020 076 50")}},
    {"InitialId",
     NoMirror,
     [](auto& e) { e.SetInitialIdTimer(11, 600); },
     {Updating("N020 183 60000")}},
    {"ImpoliteId",
     NoMirror,
     [](auto& e) { e.SetImpoliteIdTimer(0, 300); },
     {Updating("N020 160 30000")}},
    {"PendingId", NoMirror, [](auto& e) { e.SetPendingIdTimer(3, 1); }, {Updating("N020 187 100")}},
    {"HalfDuplexTimer",
     NoMirror,
     [](auto& e) { e.SetHalfDuplexTimer(11, 10); },
     {Updating("N020 112 1000")}},
    {"TimerBackToZero",
     [](auto& m) { m.timers[24] = 150; },
     [](auto& e) { e.SetHangTimer(0, 0); },
     {Updating("N020 024 0")}},

    {"CwIdNoBlankBeforeQuote",
     NoMirror,
     [](auto& e) { e.SetCwId(2, "KA1ABC"); },
     {Updating("053 382 118\"KA1ABC\"")}},
    {"CwIdSameAsPort1",
     NoMirror,
     [](auto& e) { e.SetCwIdSameAsPort1(3); },
     {Updating("053 383 380")}},
    {"VoiceId",
     NoMirror,
     [](auto& e) { e.SetVoiceId(1, "Station two"); },
     {Updating("053 321 066 \"[polite:381]Station two\"")}},
    {"VoiceIdSameAsPort1",
     NoMirror,
     [](auto& e) { e.SetVoiceIdSameAsPort1(1); },
     {Updating("053 321 320")}},
    {"IdsEnabledWhileDisabledBitSet",
     [](auto& m) { m.en_disable_ids = 0x0001; },
     [](auto& e) { e.SetIdsEnabled(0); },
     {Updating("085 01 0")}},
    {"IdsEnabledWhileDisabledBitClear",
     [](auto& m) { m.en_disable_ids = 0x0001; },
     [](auto& e) { e.SetIdsEnabled(1); },
     {Updating("085 02 1")}},
    {"CourtesyBeepFirstRow",
     NoMirror,
     [](auto& e) { e.SetCourtesyBeepTone(2, true, 10, 0, 330, 0); },
     {Updating("053 394 040 010 000 0330 0000")}},
    {"CourtesyBeepFurtherRow",
     NoMirror,
     [](auto& e) { e.SetCourtesyBeepTone(11, false, 5, 12, 9999, 880); },
     {Updating("056 403 040 005 012 9999 0880")}},
    {"CourtesyBeepPresetLines",
     NoMirror,
     [](auto& e) {
         // Two calls for the same port: the first-line form starts with 053 and the further-line
         // form starts with 056. Both write macro 392, and both texts are sent as given.
         e.SetCourtesyBeepText(0, true, "01000003300000");
         e.SetCourtesyBeepText(0, false, "01000005000000");
     },
     {Updating("053 392 040 01000003300000"), Updating("056 392 040 01000005000000")}},
    {"DefaultCourtesyBeepPort3",
     NoMirror,
     [](auto& e) { e.SetDefaultCourtesyBeep(2); },
     {Updating("053 394 040 020 001 0700")}},
    {"TestMacroOnConsolePort",
     NoMirror,
     [](auto& e) { e.TestMacro(4, 380); },
     {Updating("N240 1 05 380 ")}},

    {"SelectDestinationTwoBlanks",
     NoMirror,
     [](auto& e) { e.SelectDestination(3, 17); },
     {Updating("N224  03 1 017")}},
    {"DestinationDescription",
     NoMirror,
     [](auto& e) { e.SetDestinationField(5, 1, "Fire"); },
     {Updating("N225 005 1 \"Fire\"")}},
    {"DestinationPorts",
     NoMirror,
     [](auto& e) { e.SetDestinationField(999, 2, "1-3,5"); },
     {Updating("N225 999 2 \"1-3,5\"")}},
    {"ChannelNumber",
     NoMirror,
     [](auto& e) { e.SetChannelNumber(12, 7); },
     {Updating("N226 012 0 7")}},
    {"FrequencyField",
     NoMirror,
     [](auto& e) { e.SetFrequencyField(7, 0, "146.5200"); },
     {Updating("N227 007 0 146.5200")}},
    {"FrequencyFieldDcsDefault",
     NoMirror,
     [](auto& e) { e.SetFrequencyField(7, 8, "023"); },
     {Updating("N227 007 8 023")}},
    {"ApplyDestinationsCapsAt999",
     NoMirror,
     [](auto& e) { e.ApplyDestinations(990, 1005); },
     {Updating("N229 1 990 999 !")}},
    {"ApplyDestinations",
     NoMirror,
     [](auto& e) { e.ApplyDestinations(101, 103); },
     {Updating("N229 1 101 103 !")}},
    {"ClearPage", NoMirror, [](auto& e) { e.EditPageMacro(0, 0, ""); }, {Updating("N235 001 0 ")}},
    {"PageTone",
     NoMirror,
     [](auto& e) { e.EditPageMacro(4, 2, "1000 0500 0000"); },
     {Updating("N235 005 2 1000 0500 0000")}},
    {"PageStartWithConsolePort",
     NoMirror,
     [](auto& e) { e.EditPageMacro(9, 9, "3,5"); },
     {Updating("N235 010 9 3,5")}},

    {"MacroFirstLine",
     NoMirror,
     [](auto& e) { e.WriteMacroLine(true, 320, 66, "hello"); },
     {Updating("053 320 066 \"hello\"")}},
    {"MacroFurtherLine",
     NoMirror,
     [](auto& e) { e.WriteMacroLine(false, 999, 118, "CQ"); },
     {Updating("056 999 118 \"CQ\"")}},
    {"EraseMacro", NoMirror, [](auto& e) { e.EraseMacro(305); }, {Updating("055 305")}},

    {"IpAddress",
     NoMirror,
     [](auto& e) { e.SetIpAddress("10.0.0.7"); },
     {Updating("N201 2 10.0.0.7")}},
    {"IpNetmask",
     [](auto& m) { m.network.netmask = "255.255.0.0"; },
     [](auto& e) { e.SetIpNetmask("255.255.255.0"); },
     {Updating("N201 3 255.255.255.0")}},
    {"IpGateway",
     NoMirror,
     [](auto& e) { e.SetIpGateway("10.0.0.1"); },
     {Updating("N201 4 10.0.0.1")}},
    {"NetworkEnabled", NoMirror, [](auto& e) { e.SetNetworkEnabled(true); }, {Updating("N201 1")}},
    {"NetworkDisabled",
     [](auto& m) { m.network.network_enabled = true; },
     [](auto& e) { e.SetNetworkEnabled(false); },
     {Updating("N201 0")}},
    {"UseDhcp", NoMirror, [](auto& e) { e.SetUseDhcp(true); }, {Updating("N201 6")}},
    {"UseStaticAddress",
     [](auto& m) { m.network.use_dhcp = true; },
     [](auto& e) { e.SetUseDhcp(false); },
     {Updating("N201 5")}},
    {"ProgrammingCodeLonger",
     [](auto& m) { m.programming_entry_code = "123"; },
     [](auto& e) { e.SetProgrammingCode("1234"); },
     {Updating("N010 557 1234")}},
    {"ProgrammingCodeSameLengthOtherDigits",
     [](auto& m) { m.programming_entry_code = "123"; },
     [](auto& e) { e.SetProgrammingCode("124"); },
     {Updating("N010 557 124")}},
    {"RequestNetworkSettings",
     NoMirror,
     [](auto& e) { e.RequestNetworkSettings(); },
     {Updating("201!")}},

    {"AdministratorPassword",
     NoMirror,
     [](auto& e) { e.SetPassword(2, "s3cret"); },
     {Updating("194 038 2 \"s3cret\"")}},
    {"ActionLevelsUserThenAdministrator",
     NoMirror,
     [](auto& e) { e.SetActionLevels(5, 0x80000000u); },
     {Updating("N238 3 5"), Updating("N238 4 2147483648")}},
    {"CommandCode",
     NoMirror,
     [](auto& e) { e.SetCommandCode(35, "*99"); },
     {Updating("N010 035 \"*99\"")}},
    {"CommandSecurityLevel",
     NoMirror,
     [](auto& e) { e.SetCommandSecurityLevel(53, 7); },
     {Updating("N190 053 7")}},
    {"CommandReceivers",
     NoMirror,
     [](auto& e) { e.SetCommandReceivers(53, "1-3,5"); },
     {Updating("N130 00 053 053 \"01-12\""), Updating("N131 00 053 053 \"1-3,5\"")}},

    {"OutputOnTakes0Based", NoMirror, [](auto& e) { e.SetOutputOn(0); }, {Updating("N094 1")}},
    {"OutputOffTakes0Based", NoMirror, [](auto& e) { e.SetOutputOff(7); }, {Updating("N093 8")}},

    {"PttOn", NoMirror, [](auto& e) { e.PttOn(5, 2); }, {Updating("N208 05 1 200")}},
    {"PttOff", NoMirror, [](auto& e) { e.PttOff(12); }, {Updating("N208 12 0")}},
    {"VoipStreamStart",
     NoMirror,
     [](auto& e) { e.SetVoipStream(true, "192.168.1.20"); },
     {Updating("N222 0 2 192.168.1.20")}},
    {"VoipStreamStop",
     NoMirror,
     [](auto& e) { e.SetVoipStream(false, ""); },
     {Updating("N222 0 0")}},
    {"VoipRouteOn", NoMirror, [](auto& e) { e.SetVoipRoute(2, true); }, {Updating("N222 2 1")}},
    {"VoipRouteOff", NoMirror, [](auto& e) { e.SetVoipRoute(5, false); }, {Updating("N222 5 0")}},
    {"VoipRouteAddress",
     NoMirror,
     [](auto& e) { e.SetVoipRouteAddress(3, "10.0.0.7"); },
     {Updating("N222 3 2 10.0.0.7")}},

    {"SaveSettingsTwoBlanks", NoMirror, [](auto& e) { e.SaveSettings(); }, {Updating("N207  1")}},
    {"ResetGateway", NoMirror, [](auto& e) { e.ResetGateway(); }, {Updating("035!")}},
};

// Combines the shared fixture with the parameter interface. Every case in kSentCases runs through
// both tests below.
class EncoderSends : public EncoderFixture, public testing::TestWithParam<EncoderCase> {};

TEST_P(EncoderSends, ExactTextAndExpectUpdateFlag) {
    // The mirror must be prepared before the operation, because several operations compare against
    // it and send nothing when the values match.
    GetParam().mirror(mirror);
    GetParam().operation(encoder);
    // Checks the texts, their order, the number of commands and each expect-update flag all at
    // once, because SentCommand pairs the text with its flag.
    EXPECT_EQ(sink.sent, GetParam().expected);
    // A legitimate value must never be reported as a refused text.
    EXPECT_TRUE(errors.refusals.empty());
}

TEST_P(EncoderSends, NothingWhileSendingIsDisabled) {
    GetParam().mirror(mirror);
    {
        DisableSendingZirCommandsUntilExitScope_t quiet(sink);
        GetParam().operation(encoder);
    }
    EXPECT_TRUE(sink.sent.empty());
    EXPECT_TRUE(sink.wire.empty());
    GetParam().operation(encoder);  // the scope restored sending
    // The second call must produce the full expected list, so nothing from the suppressed call
    // stayed pending, and the mirror was not left in a state that hides the change.
    EXPECT_EQ(sink.sent, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(AllOperations, EncoderSends, testing::ValuesIn(kSentCases), CaseName);

// --- Values equal to the mirror send nothing ---

struct QuietCase {
    std::string name;
    MirrorSetup mirror;
    Operation operation;
};

void PrintTo(const QuietCase& c, std::ostream* os) {
    *os << c.name;
}

// Every case here must send nothing. HalfDuplexOff with the mirror left as constructed sends
// nothing, while the HalfDuplexOff send case needs timers[103] set to 25 before "N020 103 0" goes
// out. The TxAudioDelay, Trunking and empty command code cases send nothing whatever the mirror
// holds.
const std::vector<QuietCase> kUnchangedCases = {
    {"RadioName", [](auto& m) { m.radio_name[11] = "Fire"; },
     [](auto& e) { e.SetRadioName(12, "Fire"); }},
    {"GroupName", [](auto& m) { m.group_name[1] = "North"; },
     [](auto& e) { e.SetGroupName(2, "North"); }},
    {"RadioDescription", [](auto& m) { m.radio_description[3] = "Hill site"; },
     [](auto& e) { e.SetRadioDescription(3, "Hill site"); }},
    {"RxLevelAndAgc",
     [](auto& m) {
         // Both the level and the AGC bit match, so unlike RxLevelOnlyAgcFlagChanged, nothing goes
         // out.
         m.rx_audio_level[0] = 40;
         m.rx_agc_enabled = 0x0001;
     },
     [](auto& e) { e.SetRxLevel(1, true, 40); }},
    {"TxLevelAndLineMic",
     [](auto& m) {
         // Port 5 maps to index 4 and bit 0x0010 (bit port minus one), matching the port 1 cases,
         // which use index 0 and bit 0x0001.
         m.tx_audio_level[4] = 55;
         m.tx_line_not_mic_level = 0x0010;
     },
     [](auto& e) { e.SetTxLevel(5, true, 55); }},
    {"ToneLevel", [](auto& m) { m.tone_level0[3] = 30; }, [](auto& e) { e.SetToneLevel(4, 30); }},
    {"VoxThreshold", [](auto& m) { m.vox_threshold[4] = 20; },
     [](auto& e) { e.SetVoxThreshold(5, 20); }},
    {"VoiceGain", [](auto& m) { m.voice_gain[5] = 70; }, [](auto& e) { e.SetVoiceGain(6, 70); }},
    {"VoxResponse", [](auto& m) { m.vox_response[6] = 2; },
     [](auto& e) { e.SetVoxResponse(7, 2); }},
    {"RxAudioDelay", [](auto& m) { m.rx_audio_delay[7] = 13; },
     [](auto& e) { e.SetRxAudioDelay(8, 0.125); }},
    {"HangTimer", [](auto& m) { m.timers[24] = 150; }, [](auto& e) { e.SetHangTimer(0, 1.5); }},
    {"TimeOutTimerAfterRounding", [](auto& m) { m.timers[196] = 2; },
     [](auto& e) { e.SetTimeOutTimer(0, 1.5); }},
    {"HalfDuplexOff", NoMirror, [](auto& e) { e.SetHalfDuplex(0, false); }},
    {"NetworkEnabled", [](auto& m) { m.network.network_enabled = true; },
     [](auto& e) { e.SetNetworkEnabled(true); }},
    {"UseDhcp", [](auto& m) { m.network.use_dhcp = true; }, [](auto& e) { e.SetUseDhcp(true); }},
    {"ProgrammingCode", [](auto& m) { m.programming_entry_code = "123"; },
     [](auto& e) { e.SetProgrammingCode("123"); }},
    {"TxAudioDelayHasNoCommand", NoMirror, [](auto& e) { e.SetTxAudioDelay(1, 0.5); }},
    {"TrunkingOnHasNoCommand", NoMirror, [](auto& e) { e.SetTrunking(1, true); }},
    {"TrunkingOffHasNoCommand", NoMirror, [](auto& e) { e.SetTrunking(1, false); }},
    {"EmptyCommandCode", NoMirror, [](auto& e) { e.SetCommandCode(35, ""); }},
};

// Shares the fixture with the send tests, so each quiet case starts with a fresh, empty sink.
class EncoderStaysQuiet : public EncoderFixture, public testing::TestWithParam<QuietCase> {};

// sent is empty whenever the encoder made no call, including any call that the sending switch
// would have suppressed.
TEST_P(EncoderStaysQuiet, WhenTheValueEqualsTheMirror) {
    GetParam().mirror(mirror);
    GetParam().operation(encoder);
    EXPECT_TRUE(sink.sent.empty());
}

// The names must be unique among the quiet cases only; they are in a separate instantiation from
// the send cases that have the same names.
INSTANTIATE_TEST_SUITE_P(Unchanged, EncoderStaysQuiet, testing::ValuesIn(kUnchangedCases),
                         [](const auto& info) { return info.param.name; });

// --- Network addresses: invalid or unchanged texts redisplay the window instead ---

struct AddressCase {
    std::string name;
    std::string mirrored;
    std::string entered;
    bool sent;
};

void PrintTo(const AddressCase& c, std::ostream* os) {
    *os << c.name;
}

// Each case enters the same text into all three address setters, so one row covers the address,
// the netmask and the gateway.
class NetworkAddress : public EncoderFixture, public testing::TestWithParam<AddressCase> {};

TEST_P(NetworkAddress, SentOnlyWhenValidAndChangedElseRedisplayed) {
    // All three mirrored addresses are set to the same text, so "Unchanged" really does match for
    // each setter.
    mirror.network = {GetParam().mirrored, GetParam().mirrored, GetParam().mirrored, true, false};
    encoder.SetIpAddress(GetParam().entered);
    encoder.SetIpNetmask(GetParam().entered);
    encoder.SetIpGateway(GetParam().entered);
    if (GetParam().sent) {
        const std::vector<SentCommand> expected = {Updating("N201 2 " + GetParam().entered),
                                                   Updating("N201 3 " + GetParam().entered),
                                                   Updating("N201 4 " + GetParam().entered)};
        EXPECT_EQ(sink.sent, expected);
        EXPECT_EQ(network_display.redisplays, 0);
    } else {
        EXPECT_TRUE(sink.sent.empty());
        EXPECT_EQ(network_display.redisplays, 3);
    }
}

// The invalid cases cover an octet above 255, a single piece, five pieces, and a valid address
// followed by frame characters. The mirror is left empty in those cases, so only validity decides.
INSTANTIATE_TEST_SUITE_P(Addresses, NetworkAddress,
                         testing::Values(AddressCase{"Changed", "10.0.0.6", "10.0.0.7", true},
                                         AddressCase{"Unchanged", "10.0.0.7", "10.0.0.7", false},
                                         AddressCase{"OctetAbove255", "", "10.0.0.256", false},
                                         AddressCase{"NoDot", "", "10", false},
                                         AddressCase{"FifthPiece", "", "10.0.0.7.1", false},
                                         AddressCase{"FrameEnd", "", "10.0.0.7!035", false}),
                         [](const auto& info) { return info.param.name; });

// --- Operator texts that would end their field or the command are refused ---

struct RefusedCase {
    // Each operation takes the operator text as its last argument. operation_name and field must
    // match what the encoder reports in the refusal.
    std::string name;
    std::function<void(CommandEncoder&, const std::string&)> operation;
    std::string operation_name;
    std::string field;  // as the operator's message names it
};

void PrintTo(const RefusedCase& c, std::ostream* os) {
    *os << c.name;
}

// The list holds quoted fields, free-text fields and code fields. Every entry must refuse every
// text in kSmugglingTexts and accept the ordinary text.
const std::vector<RefusedCase> kRefusedOperations = {
    {"RadioName", [](auto& e, const auto& t) { e.SetRadioName(1, t); }, "SetRadioName",
     "radio name"},
    {"GroupName", [](auto& e, const auto& t) { e.SetGroupName(1, t); }, "SetGroupName",
     "group name"},
    {"RadioDescription", [](auto& e, const auto& t) { e.SetRadioDescription(0, t); },
     "SetRadioDescription", "radio description"},
    {"GroupSetName", [](auto& e, const auto& t) { e.RenameGroupSet(1, t); }, "RenameGroupSet",
     "group set name"},
    {"PatchPortText", [](auto& e, const auto& t) { e.Patch(0, 0, 0, 2, t); }, "Patch", "port text"},
    {"CwId", [](auto& e, const auto& t) { e.SetCwId(0, t); }, "SetCwId", "call sign"},
    {"VoiceId", [](auto& e, const auto& t) { e.SetVoiceId(0, t); }, "SetVoiceId",
     "voice identification text"},
    {"CourtesyBeepText", [](auto& e, const auto& t) { e.SetCourtesyBeepText(0, true, t); },
     "SetCourtesyBeepText", "courtesy beep tone"},
    {"DestinationDescription", [](auto& e, const auto& t) { e.SetDestinationField(1, 1, t); },
     "SetDestinationField", "destination description"},
    {"FrequencyField", [](auto& e, const auto& t) { e.SetFrequencyField(1, 0, t); },
     "SetFrequencyField", "frequency field"},
    {"PageText", [](auto& e, const auto& t) { e.EditPageMacro(0, 2, t); }, "EditPageMacro",
     "page text"},
    {"MacroLine", [](auto& e, const auto& t) { e.WriteMacroLine(true, 320, 66, t); },
     "WriteMacroLine", "macro line"},
    {"Password", [](auto& e, const auto& t) { e.SetPassword(1, t); }, "SetPassword", "password"},
    {"CommandCode", [](auto& e, const auto& t) { e.SetCommandCode(35, t); }, "SetCommandCode",
     "command code"},
    {"ProgrammingCode", [](auto& e, const auto& t) { e.SetProgrammingCode(t); },
     "SetProgrammingCode", "programming code"},
    {"VoipAddress", [](auto& e, const auto& t) { e.SetVoipStream(true, t); }, "SetVoipStream",
     "VoIP address"},
    {"VoipRouteAddress", [](auto& e, const auto& t) { e.SetVoipRouteAddress(1, t); },
     "SetVoipRouteAddress", "VoIP route address"},
};

// The NUL entry is built with an explicit length of 5. A plain literal would end at the NUL and
// drop "cd".
const std::vector<std::string> kSmugglingTexts = {
    "ab\"!035!",  // closes the quote and starts a reset
    "ab!035",     // ends the frame
    "ab\r\n035",  // ends the line on the gateway's console
    "ab\"",       // closes the quote
    std::string("ab\0cd", 5),
    "tab\there",
    "del\x7f",
    // Texts a connection state acts on when the gateway reports them back.
    "x RemoteCRC 0x1",
    "x Clear Remote CRC",
    "x {Start Remote Logging}",
    "x {End Remote Logging}",
    "x ZORA>",
    "x root:",
    "x bfin>",
    "x blackfin login:",
    "x Password:",
    "x Login incorrect",
    "x Save Complete.",
    "x Burn Complete.",
    "x (telnet 2).",
};

// A parameterised test over kRefusedOperations. Each case loops over all the refused texts itself.
class RefusedText : public EncoderFixture, public testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedText, NothingSentAndTheOperatorIsTold) {
    // The refusal list is cleared on each pass, but the wire is not. A single send for any text
    // fails every later pass too.
    for (const auto& text : kSmugglingTexts) {
        SCOPED_TRACE(testing::PrintToString(text));
        errors.refusals.clear();
        GetParam().operation(encoder, text);
        EXPECT_TRUE(sink.wire.empty());
        // ASSERT stops this parameter's test at the first miss, so the checks below never read
        // refusals[0] from an empty vector.
        ASSERT_EQ(errors.refusals.size(), 1u);
        EXPECT_EQ(errors.refusals[0].operation, GetParam().operation_name);
        EXPECT_EQ(errors.refusals[0].field, GetParam().field);
        EXPECT_FALSE(errors.refusals[0].reason.empty());
        // The reason must not echo the text, so the log never repeats an operator text that was
        // refused.
        EXPECT_EQ(errors.refusals[0].reason.find(text), std::string::npos);
    }
}

// "+" is an ordinary character; it matters to the link only while old firmware is flashed.
TEST_P(RefusedText, OrdinaryTextWithBlanksSemicolonsPlusAndHighBytesIsSent) {
    // The text holds a blank, a semicolon, a plus and the byte 0xE9. Each operation must send
    // exactly one command and report no refusal, which shows that the filter targets only the
    // refused patterns.
    GetParam().operation(encoder, "A b;c+1 \xE9");
    EXPECT_EQ(sink.sent.size(), 1u);
    EXPECT_TRUE(errors.refusals.empty());
}

INSTANTIATE_TEST_SUITE_P(QuotedAndFreeTexts, RefusedText, testing::ValuesIn(kRefusedOperations),
                         [](const auto& info) { return info.param.name; });

// The block-all and the unblock go only as a pair the gateway takes: a list with a port outside
// 1 to 12, or that is no list, sends neither (the command would stay blocked everywhere).
class CommandReceivers : public EncoderFixture, public testing::Test {};

// SetCommandReceivers returns false for each refused list: port 99 or 0 outside 1 to 12, a letter,
// an open range, free text, and an embedded quote.
TEST_F(CommandReceivers, GoOnlyAsAPairTheGatewayTakes) {
    for (const char* refused : {"1,99", "0", "x", "1-", "A b;c", "1,\"2"}) {
        EXPECT_FALSE(encoder.SetCommandReceivers(35, refused)) << refused;
    }
    // The wire stays empty after all six refusals, so neither half of the pair went out for any of
    // them.
    EXPECT_TRUE(sink.wire.empty());
    // Leading zeros and a blank after the comma are accepted. Both halves of the pair are sent, so
    // the sink holds exactly two commands.
    EXPECT_TRUE(encoder.SetCommandReceivers(35, "01-03, 12"));
    EXPECT_EQ(sink.sent.size(), 2u);
}

// --- What reaches the wire ---

TEST(EncoderOnTheWire, FramedOnceAndSequencedOnlyWhenAnUpdateIsExpected) {
    // No error sink or network display is attached here, so only the sink's framing is under test.
    FakeCommandSink sink;
    FakeMirroredSettings mirror;
    PersistenceBuffer buffer;
    CommandEncoder encoder(sink, mirror, buffer);
    encoder.Patch(0, 0, 0, 2, "03");
    encoder.Ping();
    encoder.SetRemoteLogging(1);
    encoder.ResetGateway();
    encoder.SetRadioName(3, "Fire");
    encoder.ApplyDestinations(1, 3);
    // Each text is preceded by "!" and gets one more "!" only when it does not already end in one.
    // The commands marked as expecting an update are followed by "N236 n!", where n counts 1, 2,
    // 3, 4. Ping and remote logging do not advance n, so ResetGateway gets 2. ApplyDestinations(1,
    // 3) is written as 001 and 003.
    EXPECT_EQ(sink.wire,
              "!N017 0 0 0 02 03 !N236 1!"
              "!N223 !"
              "!N214 1!"
              "!035!N236 2!"
              "!N204 03 \"Fire\"!N236 3!"
              "!N229 1 001 003 !N236 4!");
}

// Checks that each scope restores the state it found when it started, rather than simply turning
// sending back on.
TEST(EncoderSendingScope, NestedScopesRestoreWhatTheyFound) {
    FakeCommandSink sink;
    FakeMirroredSettings mirror;
    PersistenceBuffer buffer;
    CommandEncoder encoder(sink, mirror, buffer);
    {
        DisableSendingZirCommandsUntilExitScope_t outer(sink);
        {
            DisableSendingZirCommandsUntilExitScope_t inner(sink);
            // Leaving the inner scope must not turn sending back on while the outer scope is still
            // active.
            encoder.SaveSettings();
        }
        encoder.SaveSettings();  // still inside the outer scope
        EXPECT_FALSE(sink.SendingEnabled());
    }
    // Neither SaveSettings call inside the scopes was recorded, and after the outer scope ends,
    // the next call goes out once.
    EXPECT_TRUE(sink.sent.empty());
    encoder.SaveSettings();
    EXPECT_EQ(sink.sent, std::vector<SentCommand>{Updating("N207  1")});
}

// Each call below uses a port outside the range its operation accepts. Some operations take ports
// 1 to 12 (0 and 13 are refused), others take 0 to 11 (12 and -1 are refused).
TEST(EncoderPortChecks, OutOfRangePortsAreInternalErrorsAndSendNothing) {
    CollectedInternalErrors internal_errors;
    FakeCommandSink sink;
    FakeMirroredSettings mirror;
    PersistenceBuffer buffer;
    CommandEncoder encoder(sink, mirror, buffer);
    encoder.SetRadioName(0, "Fire");
    encoder.SetRadioName(13, "Fire");
    encoder.SetRadioDescription(12, "x");
    encoder.SetGroupName(13, "x");
    encoder.SetRxLevel(0, true, 1);
    encoder.SetHangTimer(-1, 1.0);
    encoder.SetIdsEnabled(12);
    // Port 12 as an index would reach the next port's macros (392 + 12 is not a beep macro).
    encoder.SetCwId(12, "KA1ABC");
    encoder.SetCwIdSameAsPort1(-1);
    encoder.SetVoiceId(12, "Station");
    encoder.SetVoiceIdSameAsPort1(12);
    encoder.SetCourtesyBeepTone(12, true, 10, 0, 330, 0);
    encoder.SetCourtesyBeepText(12, true, "01000003300000");
    encoder.SetDefaultCourtesyBeep(12);
    encoder.TestMacro(12, 380);
    encoder.TestMacro(-1, 380);
    EXPECT_TRUE(sink.sent.empty());
    // There are 16 calls above, and each must record exactly one internal error and send nothing.
    EXPECT_EQ(internal_errors.rules.size(), 16u);
}

// --- Passwords: what the gateway keeps, and nothing of the password in the reason ---

struct PasswordCase {
    std::string name;
    std::string password;
    bool sent;
};

void PrintTo(const PasswordCase& c, std::ostream* os) {
    *os << c.name;
}

class PasswordRefusal : public EncoderFixture, public testing::TestWithParam<PasswordCase> {};

// A password is sent only when the gateway would keep it as given. That means up to
// kMaxPasswordLength characters, with eight-bit bytes allowed, and none of the refused characters
// or prompt texts.
TEST_P(PasswordRefusal, SentOnlyWhenTheGatewayKeepsItUnchanged) {
    encoder.SetPassword(2, GetParam().password);
    // The counts tie the two outcomes together: a sent password has no refusal, and a refused one
    // sends nothing.
    EXPECT_EQ(sink.sent.size(), GetParam().sent ? 1u : 0u);
    ASSERT_EQ(errors.refusals.size(), GetParam().sent ? 0u : 1u);
    if (!GetParam().sent) {
        EXPECT_EQ(errors.refusals[0].field, "password");
        EXPECT_EQ(errors.refusals[0].reason.find(GetParam().password), std::string::npos);
        // Which character it was is not told either: the log must not narrow a password down.
        if (GetParam().password.size() <= zircommands::kMaxPasswordLength) {
            EXPECT_EQ(errors.refusals[0].reason, *zircommands::RefusalReasonForPassword("\x01"));
        }
    }
}

// Fifteen characters are accepted and sixteen are refused, which pins the length boundary. The
// other refused cases each contain one refused character or prompt text in an otherwise short
// password.
INSTANTIATE_TEST_SUITE_P(
    Passwords, PasswordRefusal,
    testing::Values(PasswordCase{"FifteenCharacters", "abcdefghijklmno", true},
                    PasswordCase{"EightBit", "p\xE4ss", true}, PasswordCase{"Empty", "", true},
                    PasswordCase{"SixteenCharacters", "abcdefghijklmnop", false},
                    PasswordCase{"GreaterThan", "a>b", false}, PasswordCase{"Quote", "a\"b", false},
                    PasswordCase{"Bang", "a!b", false}, PasswordCase{"LineBreak", "a\rb", false},
                    PasswordCase{"Prompt", "root:x", false}),
    [](const auto& info) { return info.param.name; });

}  // namespace
