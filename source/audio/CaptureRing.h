// The microphone side: a looping 2048-byte capture buffer of 16 chunk slots. The sound device
// appends what it recorded; each time the capture position reaches a slot boundary (offsets 0,
// 128, ..., 1920) the listener is told the boundary's index 0..15.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "source/audio/VoipAudioFormat.h"

class CaptureListener {
public:
    virtual ~CaptureListener() = default;
    virtual void OnCaptureBoundary(int index) = 0;
};

class CaptureRing {
public:
    void SetListener(CaptureListener* listener) { listener_ = listener; }

    // Starts over from offset 0 with a silent buffer.
    void Reset();
    // The sound device hands over what it recorded (host byte order).
    void Write(const std::uint8_t* data, std::size_t count);
    int CapturePosition() const { return position_; }
    // The 128 bytes of a slot 0..15.
    const std::uint8_t* Slot(int slot) const { return samples_.data() + slot * voip::kChunkBytes; }

private:
    CaptureListener* listener_ = nullptr;
    std::array<std::uint8_t, voip::kRingBytes> samples_{};
    int position_ = 0;
};
