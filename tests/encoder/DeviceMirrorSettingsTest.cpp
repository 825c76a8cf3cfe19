// The encoder reading the real device state mirror: equal values stay quiet, different ones go.
#include <cstring>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "source/encoder/CommandEncoder.h"
#include "source/encoder/DeviceMirrorSettings.h"
#include "source/mirror/DeviceMirror.h"
#include "tests/support/FakeCommandSink.h"
#include "zir_345/PersistenceBuffer.h"

namespace {

// One case seeds the real DeviceMirror, calls one encoder setter and gives the exact text
// expected, keyed by a name used as the test suffix.
struct MirrorCase {
    std::string name;
    std::function<void(DeviceMirror&)> mirror;
    std::function<void(CommandEncoder&)> operation;
    std::string sent;  // empty: the value equals the mirror
};

void PrintTo(const MirrorCase& c, std::ostream* os) {
    *os << c.name;
}

// The members are built in declaration order, so mirror exists before settings binds to it, and
// sink, settings and buffer exist before the encoder takes them.
class EncoderOnDeviceMirror : public testing::TestWithParam<MirrorCase> {
protected:
    FakeCommandSink sink;
    DeviceMirror mirror;
    DeviceMirrorSettings settings{mirror};
    PersistenceBuffer buffer;
    CommandEncoder encoder{sink, settings, buffer};
};

TEST_P(EncoderOnDeviceMirror, ComparesWithTheMirroredVariable) {
    // The mirror is seeded before the setter runs, so the encoder compares against the seeded
    // value and not a default.
    GetParam().mirror(mirror);
    GetParam().operation(encoder);
    if (GetParam().sent.empty()) {
        EXPECT_TRUE(sink.sent.empty());
    } else {
        // This is an assertion so that sent[0] is never read when nothing was sent.
        ASSERT_EQ(sink.sent.size(), 1u);
        EXPECT_EQ(sink.sent[0].text, GetParam().sent);
    }
}

// Setter numbers are one-based against zero-based arrays: SetRadioName(3) reads radio_name[2] and
// SetToneLevel(4) reads tone_level0[3], though SetRadioDescription(0) reads radio_description[0].
// Times go through tick conversion: a 0.25 s delay equals 25, and a 1.5 s hang time equals
// timers[24].rst 150. A name array filled to its end with no terminator still counts as different
// from a nine-character name. Setting IDs enabled on port 2 while bit 0x0004 is set sends "085 03
// 0".
INSTANTIATE_TEST_SUITE_P(
    Variables, EncoderOnDeviceMirror,
    testing::Values(
        MirrorCase{"RadioNameEqual", [](auto& m) { std::strcpy(m.radio_name[2], "Fire"); },
                   [](auto& e) { e.SetRadioName(3, "Fire"); }, ""},
        MirrorCase{"RadioNameFullArray", [](auto& m) { std::memset(m.radio_name[0], 'A', 10); },
                   [](auto& e) { e.SetRadioName(1, "AAAAAAAAA"); }, "N204 01 \"AAAAAAAAA\""},
        MirrorCase{"GroupNameEqual", [](auto& m) { std::strcpy(m.group_name[1], "North"); },
                   [](auto& e) { e.SetGroupName(2, "North"); }, ""},
        MirrorCase{"DescriptionEqual", [](auto& m) { std::strcpy(m.radio_description[0], "Hill"); },
                   [](auto& e) { e.SetRadioDescription(0, "Hill"); }, ""},
        MirrorCase{"RxLevelEqualAgcBitSet", [](auto& m) { m.rx_audio_level[0] = 40; },
                   [](auto& e) { e.SetRxLevel(1, true, 40); }, ""},
        MirrorCase{"TxLevelLineBit",
                   [](auto& m) {
                       // The level equals the requested 55, so only the line-or-mic choice can
                       // make this case send.
                       m.tx_audio_level[1] = 55;
                       // Bit 0x0002 marks port 2 as line, which differs from the requested false,
                       // so the command goes out.
                       m.tx_line_not_mic_level = 0x0002;
                   },
                   [](auto& e) { e.SetTxLevel(2, false, 55); }, "N200 02 1 0 55"},
        MirrorCase{"ToneLevelEqual", [](auto& m) { m.tone_level0[3] = 30; },
                   [](auto& e) { e.SetToneLevel(4, 30); }, ""},
        MirrorCase{"VoiceGainEqual", [](auto& m) { m.voice_gain[3] = 30; },
                   [](auto& e) { e.SetVoiceGain(4, 30); }, ""},
        MirrorCase{"VoxThresholdEqual", [](auto& m) { m.vox_threshold[3] = 30; },
                   [](auto& e) { e.SetVoxThreshold(4, 30); }, ""},
        MirrorCase{"VoxResponseEqual", [](auto& m) { m.vox_response[3] = VOX_RESPONSE_FAST; },
                   [](auto& e) { e.SetVoxResponse(4, 2); }, ""},
        MirrorCase{"RxAudioDelayEqual", [](auto& m) { m.rx_audio_delay[3] = 25; },
                   [](auto& e) { e.SetRxAudioDelay(4, 0.25); }, ""},
        MirrorCase{"TimerSettingIsTheSecondHalf",
                   [](auto& m) {
                       // count already equals 180 but is not what the encoder compares.
                       m.timers[198].count = 180;
                       // rst holds 120, so the 180 s time-out differs and "N020 198 180" is sent:
                       // the comparison uses rst, the second half.
                       m.timers[198].rst = 120;
                   },
                   [](auto& e) { e.SetTimeOutTimer(2, 180); }, "N020 198 180"},
        MirrorCase{"TimerEqual", [](auto& m) { m.timers[24].rst = 150; },
                   [](auto& e) { e.SetHangTimer(0, 1.5); }, ""},
        MirrorCase{"IdsDisabledBit", [](auto& m) { m.en_disable_ids = 0x0004; },
                   [](auto& e) { e.SetIdsEnabled(2); }, "085 03 0"},
        MirrorCase{"PendingAddressEqual",
                   [](auto& m) { std::strcpy(m.NetworkConfigStruct.ipa, "10.0.0.7"); },
                   [](auto& e) { e.SetIpAddress("10.0.0.7"); }, ""},
        MirrorCase{"PendingGatewayDiffers",
                   [](auto& m) { std::strcpy(m.NetworkConfigStruct.gat, "10.0.0.1"); },
                   [](auto& e) { e.SetIpGateway("10.0.0.254"); }, "N201 4 10.0.0.254"},
        MirrorCase{"NetworkEnabledEqual", [](auto& m) { m.NetworkConfigStruct.en = 1; },
                   [](auto& e) { e.SetNetworkEnabled(true); }, ""},
        MirrorCase{"DhcpEqual", [](auto& m) { m.NetworkConfigStruct.dhcp = 1; },
                   [](auto& e) { e.SetUseDhcp(true); }, ""},
        MirrorCase{"ProgrammingCodeEqual",
                   [](auto& m) {
                       // Only the first nl characters count, so the stored code reads as "123".
                       m.commands[557].nl = 3;
                       // The bytes past the length ("456") are ignored, so "123" equals it and
                       // nothing is sent.
                       std::memcpy(m.commands[557].nm, "123456", 6);
                   },
                   [](auto& e) { e.SetProgrammingCode("123"); }, ""},
        MirrorCase{"ProgrammingCodeLengthDiffers",
                   [](auto& m) {
                       // The stored length of 3 differs from the four-digit code, so the command
                       // goes out even though "1234" is a prefix of the bytes.
                       m.commands[557].nl = 3;
                       std::memcpy(m.commands[557].nm, "123456", 6);
                   },
                   [](auto& e) { e.SetProgrammingCode("1234"); }, "N010 557 1234"}),
    [](const auto& info) { return info.param.name; });

}  // namespace
