// Byte order and address helpers of the VoIP audio.
#include "source/audio/VoipAudioFormat.h"

#include <algorithm>
#include <bit>
#include <charconv>

namespace voip {

// Values such as 0 or 20 become 1 or 14.
int ClampLatency(int chunks) {
    return std::clamp(chunks, kMinLatency, kMaxLatency);
}

void SwapNetworkOrder(std::uint8_t* bytes, std::size_t count) {
    // On a big-endian host, network order is host order and nothing moves.
    if constexpr (std::endian::native == std::endian::big) {
        return;
    }
    // An odd trailing byte is left as it is.
    for (std::size_t i = 0; i + 1 < count; i += 2) {
        std::swap(bytes[i], bytes[i + 1]);
    }
}

std::optional<std::uint32_t> ParseDottedIPv4(std::string_view text) {
    std::uint32_t address = 0;
    const char* cursor = text.data();
    const char* const end = text.data() + text.size();
    for (int part = 0; part < 4; ++part) {
        if (part > 0) {
            if (cursor == end || *cursor != '.') {
                return std::nullopt;
            }
            ++cursor;
        }
        // Up to three digits, no sign, no blanks.
        const char* digits_end = cursor;
        // A fourth digit is scanned so that a part such as "1234" fails the length check.
        while (digits_end != end && *digits_end >= '0' && *digits_end <= '9' &&
               digits_end - cursor < 4) {
            ++digits_end;
        }
        unsigned value = 0;
        const auto [stop, ec] = std::from_chars(cursor, digits_end, value);
        if (ec != std::errc() || stop == cursor || stop - cursor > 3 || value > 255) {
            return std::nullopt;
        }
        address = (address << 8) | value;
        cursor = stop;
    }
    // Trailing text, such as a blank after the fourth number, fails the parse.
    if (cursor != end) {
        return std::nullopt;
    }
    return address;
}

}  // namespace voip
