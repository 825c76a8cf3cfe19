// See LegacyImageHeader.h. zlib's crc32 is the checksum the boot loader uses.
#include "source/maintenance/LegacyImageHeader.h"

#include <zlib.h>

#include <string>

namespace {

// Builds the value most significant byte first: bytes 01 02 03 04 at `offset` give 0x01020304. The
// caller must have four bytes there; ReadLegacyImageHeader checks for 64 bytes before any call.
std::uint32_t BigEndianAt(std::string_view bytes, std::size_t offset) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        value = (value << 8) | static_cast<unsigned char>(bytes[offset + i]);
    }
    return value;
}

// The bytes go to zlib in pieces of at most 1 << 30, and the running CRC is carried between calls,
// so one CRC-32 covers a view of any length. An empty view returns zlib's initial value.
std::uint32_t Crc32(std::string_view bytes) {
    uLong crc = crc32(0L, Z_NULL, 0);
    // zlib takes at most a uInt per call.
    while (!bytes.empty()) {
        const std::size_t piece = std::min<std::size_t>(bytes.size(), 1u << 30);
        crc = crc32(crc, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(piece));
        bytes.remove_prefix(piece);
    }
    return static_cast<std::uint32_t>(crc);
}

// Each numeric field is four bytes, big-endian. The name takes the last 32 bytes of the 64-byte
// header, from offset 32 to the end.
constexpr std::size_t kHeaderCrcOffset = 4;
constexpr std::size_t kDataSizeOffset = 12;
constexpr std::size_t kDataCrcOffset = 24;
constexpr std::size_t kNameOffset = 32;
constexpr std::size_t kNameBytes = 32;

}  // namespace

std::optional<LegacyImageHeader> ReadLegacyImageHeader(std::string_view bytes) {
    if (bytes.size() < kLegacyImageHeaderBytes) {
        return std::nullopt;
    }
    LegacyImageHeader header;
    header.magic = BigEndianAt(bytes, 0);
    header.header_crc = BigEndianAt(bytes, kHeaderCrcOffset);
    header.data_size = BigEndianAt(bytes, kDataSizeOffset);
    header.data_crc = BigEndianAt(bytes, kDataCrcOffset);
    const std::string_view name = bytes.substr(kNameOffset, kNameBytes);
    // The name stops at its first NUL. A name that fills all 32 bytes with no NUL is kept whole,
    // because find returns npos and substr then keeps everything.
    header.name.assign(name.substr(0, name.find('\0')));
    return header;
}

std::optional<std::string> LegacyImageProblem(std::string_view bytes) {
    const std::optional<LegacyImageHeader> header = ReadLegacyImageHeader(bytes);
    if (!header || header->magic != kLegacyImageMagic) {
        return "Bad Magic Number: the file is not a firmware image the gateway's boot loader "
               "accepts.";
    }
    // The header CRC is computed over the 64 header bytes with its own field (bytes 4 to 7) set to
    // zero, so the check works on a copy with those bytes blanked.
    std::string without_crc(bytes.substr(0, kLegacyImageHeaderBytes));
    without_crc.replace(kHeaderCrcOffset, 4, 4, '\0');
    if (Crc32(without_crc) != header->header_crc) {
        return "Bad Header Checksum: the image's header is damaged.";
    }
    const std::string_view data = bytes.substr(kLegacyImageHeaderBytes);
    // Bytes past the declared size are allowed and left out of the data CRC. Only a file shorter
    // than the header declares is refused, and the message gives both counts.
    if (data.size() < header->data_size) {
        return "The image is incomplete: its header declares " + std::to_string(header->data_size) +
               " bytes of data, the file holds " + std::to_string(data.size()) + ".";
    }
    if (Crc32(data.substr(0, header->data_size)) != header->data_crc) {
        return "Bad Data CRC: the image's data is damaged.";
    }
    return std::nullopt;
}
