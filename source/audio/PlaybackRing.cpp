// Placement of received chunks in the playback ring, with 11-bit wrap-around arithmetic.
#include "source/audio/PlaybackRing.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int kRingMask = voip::kRingBytes - 1;
constexpr int kOverflowAhead = voip::kRingBytes - voip::kChunkBytes;  // 15 slots

int Distance(int from, int to) {
    return static_cast<std::uint16_t>(to - from) & kRingMask;
}

}  // namespace

PlaybackRing::Placement PlaybackRing::Place(const std::uint8_t* chunk) {
    const int play = play_position_;
    const int write = write_slot_ * voip::kChunkBytes;
    cursors_ = {play, last_play_position_, write};
    const int ahead = Distance(play, write);
    const int since_last = Distance(last_play_position_, write);

    // Lp is added as bytes, not slots: the writer may come within one chunk and Lp bytes of the
    // play position before it counts as caught up.
    Placement placement = Placement::Normal;
    if (ahead < voip::kChunkBytes + latency_ || since_last < ahead) {
        placement = Placement::Underflow;
    } else if (ahead >= kOverflowAhead) {
        placement = Placement::Overflow;
    }

    switch (placement) {
        case Placement::Normal:
            WriteChunk(chunk);
            break;
        case Placement::Underflow:
            write_slot_ = (play / voip::kChunkBytes + latency_ + 1) % voip::kRingSlots;
            WriteChunk(chunk);
            ++counters_.underflow;
            break;
        case Placement::Overflow:
            ++counters_.overflow;
            break;
    }
    if (placement != Placement::Overflow) {
        write_slot_ = (write_slot_ + 1) % voip::kRingSlots;
    }
    last_play_position_ = play_position_;
    return placement;
}

void PlaybackRing::WriteSlot(int slot, const std::uint8_t* chunk) {
    std::memcpy(samples_.data() + slot * voip::kChunkBytes, chunk, voip::kChunkBytes);
}

// A chunk written into the slot being played would be heard only in part: it goes into the next
// slot as well.
void PlaybackRing::WriteChunk(const std::uint8_t* chunk) {
    const int offset = write_slot_ * voip::kChunkBytes;
    WriteSlot(write_slot_, chunk);
    const int play = play_position_;
    if (playing_ && play >= offset && play < offset + voip::kChunkBytes) {
        ++counters_.encroach;
        write_slot_ = (write_slot_ + 1) % voip::kRingSlots;
        WriteSlot(write_slot_, chunk);
    }
}

void PlaybackRing::Play() {
    if (playing_) {
        return;
    }
    playing_ = true;
    if (output_ != nullptr) {
        output_->StartOutput();
    }
}

void PlaybackRing::Stop() {
    if (!playing_) {
        return;
    }
    playing_ = false;
    if (output_ != nullptr) {
        output_->StopOutput();
    }
}

std::size_t PlaybackRing::Read(std::uint8_t* out, std::size_t count) {
    if (!playing_) {
        return 0;
    }
    std::size_t done = 0;
    while (done < count) {
        const std::size_t run =
            std::min<std::size_t>(count - done, voip::kRingBytes - play_position_);
        std::memcpy(out + done, samples_.data() + play_position_, run);
        done += run;
        play_position_ = static_cast<int>((play_position_ + run) & kRingMask);
    }
    return done;
}

void PlaybackRing::Advance(std::size_t count) {
    if (playing_) {
        play_position_ = static_cast<int>((play_position_ + count) & kRingMask);
    }
}
