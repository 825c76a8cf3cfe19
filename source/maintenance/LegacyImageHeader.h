// The image header the gateway's boot loader checks before it boots or flashes an image (the
// legacy U-Boot format: 64 bytes, big-endian, CRC-32 of the header and of the data).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

inline constexpr std::uint32_t kLegacyImageMagic = 0x27051956;
inline constexpr std::size_t kLegacyImageHeaderBytes = 64;

struct LegacyImageHeader {
    std::uint32_t magic = 0;
    std::uint32_t header_crc = 0;
    std::uint32_t data_size = 0;
    std::uint32_t data_crc = 0;
    std::string name;  // up to 32 characters
};

// The header at the start of the bytes; nothing when there are fewer than 64.
std::optional<LegacyImageHeader> ReadLegacyImageHeader(std::string_view bytes);

// Why the boot loader would refuse the image, naming its own check ("Bad Magic Number",
// "Bad Header Checksum", "Bad Data CRC") or the missing data; nothing for a sound image.
std::optional<std::string> LegacyImageProblem(std::string_view bytes);
