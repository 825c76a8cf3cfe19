// The VoIP audio both ways: 8000 samples/s, signed 16-bit mono, sent as headerless datagrams of one
// 64-sample chunk in network byte order. Buffering is whole chunks in rings of 16 slots.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace voip {

inline constexpr int kSampleRate = 8000;
inline constexpr int kChunkSamples = 64;
inline constexpr int kChunkBytes = kChunkSamples * 2;  // 128 bytes = 8 ms
inline constexpr int kRingSlots = 16;
inline constexpr int kRingBytes = kChunkBytes * kRingSlots;  // 2048 bytes = 128 ms
inline constexpr int kBytesPerSecond = kSampleRate * 2;
inline constexpr int kDefaultPort = 23000;
inline constexpr int kLostTimeoutMs = 250;

// Latencies are counted in chunks. The window offers 1..14; stored values outside are brought in.
inline constexpr int kMinLatency = 1;
inline constexpr int kMaxLatency = 14;
inline constexpr int kDefaultLatency = 7;
int ClampLatency(int chunks);

using Chunk = std::uint8_t[kChunkBytes];

// Swaps each 16-bit sample between network order and host order, in place (the same operation
// both ways).
void SwapNetworkOrder(std::uint8_t* bytes, std::size_t count);

// A dotted IPv4 address of four numbers 0..255 ("10.0.0.7"), as a host-order number.
std::optional<std::uint32_t> ParseDottedIPv4(std::string_view text);

}  // namespace voip
