// Recording into the capture ring, with a notification at every slot boundary passed.
#include "source/audio/CaptureRing.h"

#include <algorithm>
#include <cstring>

// Clears all samples and returns to offset 0 without notifying the listener.
void CaptureRing::Reset() {
    samples_.fill(0);
    position_ = 0;
}

// Copies in runs that stop at each slot end. From position 100, 200 bytes become 28 (boundary 1
// reported), 128 (boundary 2) and 44 (position 300). The mask wraps 2048 to 0, which is reported
// as boundary 0.
void CaptureRing::Write(const std::uint8_t* data, std::size_t count) {
    while (count > 0) {
        const int slot_end = (position_ / voip::kChunkBytes + 1) * voip::kChunkBytes;
        const std::size_t run = std::min<std::size_t>(count, slot_end - position_);
        std::memcpy(samples_.data() + position_, data, run);
        data += run;
        count -= run;
        position_ += static_cast<int>(run);
        if (position_ == slot_end) {
            position_ &= voip::kRingBytes - 1;
            if (listener_ != nullptr) {
                listener_->OnCaptureBoundary(position_ / voip::kChunkBytes);
            }
        }
    }
}
