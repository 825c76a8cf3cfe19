// The jitter buffer's edge cases as one table: each row streams datagrams and waits on a fake
// clock through the VoIP manager, then checks the counters, where the writer stands, what the
// ring holds and what was sent.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/audio/VoipFakes.h"

namespace {

// Foreign also uses `value` as its sample value; for PushToTalk, a nonzero value holds the button
// and 0 releases it.
struct Step {
    enum Kind { Chunk, Sized, Foreign, Wait, PushToTalk, Record } kind;
    int value = 0;  // Chunk: sample value; Sized: bytes; Wait: ms; Record: chunks to record
};

// Empty optionals are not checked, but `counters` and `playing` are always compared, so their
// defaults (zero counters, not playing) are expectations too.
struct RingCase {
    std::string name;
    int playback_latency = 7;
    int capture_latency = 7;
    std::vector<Step> steps;
    VoipCounters counters;
    bool playing = false;
    std::optional<int> write_slot;
    // A slot and the sample value it must hold.
    std::optional<std::pair<int, int>> slot_value;
    std::optional<int> sent_datagrams;
    // The sample value of the last datagram sent (all its samples carry the slot's number + 1).
    std::optional<int> last_sent_value;
};

// Lets gtest name a failing row by its case name rather than dumping its bytes.
void PrintTo(const RingCase& c, std::ostream* os) {
    *os << c.name;
}

Step Chunk(int value = 1) {
    return {Step::Chunk, value};
}
Step Sized(int bytes) {
    return {Step::Sized, bytes};
}
Step Wait(int ms) {
    return {Step::Wait, ms};
}
// Values run 1..count, so the sample found in a slot tells which chunk landed there.
std::vector<Step> Chunks(int count) {
    std::vector<Step> steps;
    for (int i = 1; i <= count; ++i) {
        steps.push_back(Chunk(i));
    }
    return steps;
}

// Traces at playback latency 7: the first chunk goes to slot 8 and the writer moves to 9.
// Chunks(7) fill slots 8 to 14 and leave the writer at 15. An eighth chunk counts as overflow, so
// slot 15 stays 0 and the writer does not move. With 8 ms waits, one chunk is played per arrival,
// and chunks 1 to 4 fill slots 8 to 11. Record(8) fills capture slots 0 to 7 with values 1 to 8:
// latency 1 last sends 8, and latency 7 last sends 2.
const RingCase kCases[] = {
    {.name = "FirstChunkCountsAsUnderflowAndLandsInSlotLpPlusOne",
     .steps = {Chunk(5)},
     .counters = {.underflow = 1},
     .playing = true,
     .write_slot = 9,
     .slot_value = {{8, 5}}},
    {.name = "FirstChunkWithLatency3LandsInSlot4",
     .playback_latency = 3,
     .steps = {Chunk(5)},
     .counters = {.underflow = 1},
     .playing = true,
     .write_slot = 5,
     .slot_value = {{4, 5}}},
    {.name = "WriterFourteenSlotsAheadIsNormal",
     .steps = Chunks(7),
     .counters = {.underflow = 1},
     .playing = true,
     .write_slot = 15,
     .slot_value = {{14, 7}}},
    {.name = "WriterFifteenSlotsAheadDropsTheChunk",
     .steps = Chunks(8),
     .counters = {.underflow = 1, .overflow = 1},
     .playing = true,
     .write_slot = 15,
     .slot_value = {{15, 0}}},
    {.name = "HundredByteDatagramIsAFragmentAndNotPlayed",
     .steps = {Sized(100)},
     .counters = {.fragment = 1},
     .playing = false,
     .write_slot = 0},
    {.name = "TwoHundredByteDatagramIsAFragmentAndNotPlayed",
     .steps = {Sized(200)},
     .counters = {.fragment = 1},
     .playing = false,
     .write_slot = 0},
    {.name = "ChunkFromAnotherHostOnlyRaisesTheAddressCounter",
     .steps = {{Step::Foreign, 9}},
     .counters = {.address = 1},
     .playing = false,
     .write_slot = 0,
     .slot_value = {{8, 0}}},
    {.name = "StarvedWriterRestartsLpPlusOneSlotsAheadOfThePlayPosition",
     // 200 ms play 3200 bytes: the play position is at 1152, slot 9, past the writer.
     .steps = {Chunk(1), Wait(200), Chunk(2)},
     .counters = {.underflow = 2},
     .playing = true,
     .write_slot = 2,
     .slot_value = {{1, 2}}},
    {.name = "SteadyStreamAtTheChunkRateStaysNormal",
     .steps = {Chunk(1), Wait(8), Chunk(2), Wait(8), Chunk(3), Wait(8), Chunk(4)},
     .counters = {.underflow = 1},
     .playing = true,
     .write_slot = 12,
     .slot_value = {{11, 4}}},
    {.name = "QuarterSecondWithoutDatagramsSilencesTheRing",
     .steps = {Chunk(5), Wait(260)},
     .counters = {.underflow = 1},
     .playing = true,
     .slot_value = {{8, 0}}},
    {.name = "CaptureLatency1SendsTheChunkJustCompleted",
     .capture_latency = 1,
     .steps = {{Step::PushToTalk, 1}, {Step::Record, 8}},
     .sent_datagrams = 8,
     .last_sent_value = 8},
    {.name = "CaptureLatency7SendsTheChunkSevenSlotsBehindTheCapturePosition",
     .capture_latency = 7,
     .steps = {{Step::PushToTalk, 1}, {Step::Record, 8}},
     .sent_datagrams = 8,
     .last_sent_value = 2},
    {.name = "NothingIsSentWithoutPushToTalk", .steps = {{Step::Record, 8}}, .sent_datagrams = 0},
    {.name = "NothingIsSentAfterPushToTalkIsReleased",
     .capture_latency = 1,
     .steps = {{Step::PushToTalk, 1}, {Step::Record, 2}, {Step::PushToTalk, 0}, {Step::Record, 4}},
     .sent_datagrams = 2,
     .last_sent_value = 2},
};

// Every row gets a fresh VoipRig, so counters and ring state never carry over from one case to the
// next.
class VoipRing : public testing::TestWithParam<RingCase> {
protected:
    // Records `count` chunks whose samples carry their slot number + 1, as the microphone would.
    void Record(int count) {
        for (int i = 0; i < count; ++i) {
            // The slot is read before writing, so the first chunk is written to slot 0 carrying 1,
            // the next to slot 1 carrying 2, and so on.
            const int slot = rig.manager.Capture().CapturePosition() / voip::kChunkBytes;
            // kChunkSamples samples fill exactly one chunk, the number of bytes sizeof passes to
            // Write, written in host order.
            std::int16_t samples[voip::kChunkSamples];
            for (auto& sample : samples) {
                sample = static_cast<std::int16_t>(slot + 1);
            }
            rig.manager.Capture().Write(reinterpret_cast<const std::uint8_t*>(samples),
                                        sizeof samples);
        }
    }

    VoipRig rig;
};

TEST_P(VoipRing, CountersPlacementAndSending) {
    const RingCase& c = GetParam();
    // Latencies are set before Start, so the first chunk's placement and the sending offset
    // already use them.
    rig.manager.SetPlaybackLatency(c.playback_latency);
    rig.manager.SetCaptureLatency(c.capture_latency);
    // Registers the manager as the capture ring's listener: this is how Record's completed chunks
    // reach the manager to be sent.
    rig.manager.Capture().SetListener(&rig.manager);
    rig.Start();
    for (const Step& step : c.steps) {
        switch (step.kind) {
            case Step::Chunk:
                rig.Datagram(voip::kChunkBytes, static_cast<std::int16_t>(step.value));
                break;
            case Step::Sized:
                rig.Datagram(static_cast<std::size_t>(step.value));
                break;
            case Step::Foreign:
                rig.Datagram(voip::kChunkBytes, static_cast<std::int16_t>(step.value),
                             kOtherAddress);
                break;
            case Step::Wait:
                rig.Wait(step.value);
                break;
            case Step::PushToTalk:
                rig.manager.SetTransmitting(step.value != 0);
                break;
            case Step::Record:
                Record(step.value);
                break;
        }
    }

    // VoipCounters is compared as a whole, so any counter that was not expected to move must still
    // be zero.
    EXPECT_EQ(rig.manager.Counters(), c.counters);
    EXPECT_EQ(rig.manager.Playback().Playing(), c.playing);
    if (c.write_slot) {
        EXPECT_EQ(rig.manager.Playback().WriteSlot(), *c.write_slot);
    }
    if (c.slot_value) {
        EXPECT_EQ(rig.SlotSample(c.slot_value->first), c.slot_value->second);
    }
    if (c.sent_datagrams) {
        EXPECT_EQ(static_cast<int>(rig.socket.sent.size()), *c.sent_datagrams);
    }
    if (c.last_sent_value) {
        ASSERT_FALSE(rig.socket.sent.empty());
        const auto& last = rig.socket.sent.back();
        // Each sent datagram must be exactly one chunk long.
        ASSERT_EQ(last.size(), std::size_t(voip::kChunkBytes));
        // Network order: high byte first.
        EXPECT_EQ((last[0] << 8) | last[1], *c.last_sent_value);
    }
}

// The name generator uses each row's name, so names must stay unique and valid as identifiers.
INSTANTIATE_TEST_SUITE_P(EdgeCases, VoipRing, testing::ValuesIn(kCases),
                         [](const auto& info) { return info.param.name; });

}  // namespace
