// The jitter buffer of the gateway's audio: a looping 2048-byte output buffer of 16 chunk slots.
// The network side places each received chunk a little ahead of the play position; the sound
// device takes bytes from the play position on, looping, for as long as playback runs. The play
// position is the ring's read cursor: the next byte the sound device takes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "source/audio/VoipAudioFormat.h"

// The six diagnostic counters of the VoIP window, cleared together.
struct VoipCounters {
    std::int32_t underflow = 0;
    std::int32_t overflow = 0;
    std::int32_t encroach = 0;
    std::int32_t lock = 0;
    std::int32_t fragment = 0;
    std::int32_t address = 0;

    bool operator==(const VoipCounters&) const = default;
};

// The sound device that plays the ring: started and stopped with playback.
class PlaybackOutput {
public:
    virtual ~PlaybackOutput() = default;
    virtual void StartOutput() = 0;
    virtual void StopOutput() = 0;
};

// The positions one placement saw ("Current", "Last", "Fill" of the window).
struct RingCursors {
    int current = 0;
    int last = 0;
    int fill = 0;
};

class PlaybackRing {
public:
    enum class Placement { Normal, Underflow, Overflow };

    explicit PlaybackRing(VoipCounters& counters) : counters_(counters) {}

    void SetOutput(PlaybackOutput* output) { output_ = output; }
    // Lp: after an underflow the writer restarts this many slots ahead of the play position.
    void SetLatency(int chunks) { latency_ = chunks; }
    int Latency() const { return latency_; }

    // Streaming starts: the next chunk goes to slot 0 and playback waits for it.
    void ResetWriter() { write_slot_ = 0; }

    // Places one chunk (host byte order) by the position of the writer against the play position.
    Placement Place(const std::uint8_t* chunk);
    // The positions the last placement classified with.
    const RingCursors& LastCursors() const { return cursors_; }

    void Play();  // looping playback from the current play position
    void Stop();
    bool Playing() const { return playing_; }
    int PlayPosition() const { return play_position_; }
    void SetPlayPosition(int offset) { play_position_ = offset & (voip::kRingBytes - 1); }
    int WriteSlot() const { return write_slot_; }
    int LastPlayPosition() const { return last_play_position_; }

    // The sound device takes `count` bytes from the play position on, looping; nothing while
    // stopped. Returns the number of bytes copied.
    std::size_t Read(std::uint8_t* out, std::size_t count);
    // Advances the play position as a device would, without copying (tests, benchmarks).
    void Advance(std::size_t count);

    // Silence: every slot to zero; playback goes on.
    void Silence() { samples_.fill(0); }
    const std::uint8_t* Bytes() const { return samples_.data(); }

private:
    void WriteSlot(int slot, const std::uint8_t* chunk);
    void WriteChunk(const std::uint8_t* chunk);

    VoipCounters& counters_;
    PlaybackOutput* output_ = nullptr;
    std::array<std::uint8_t, voip::kRingBytes> samples_{};
    int latency_ = voip::kDefaultLatency;
    int write_slot_ = 0;
    int play_position_ = 0;
    int last_play_position_ = 0;
    bool playing_ = false;
    RingCursors cursors_;
};
