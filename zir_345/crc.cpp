// CRC-32 (polynomial 0x04C11DB7, MSB first, initial 0, no final inversion): the gateway's
// byte-at-a-time table and slicing-by-16 tables for bulk input.
#include "zir_345/crc.h"

#include <cstring>

#include "zir_345/internal_error.h"

namespace {
constexpr int kSlices = 16;

struct crc_tables_t {
    alignas(64) std::uint32_t t[kSlices][256];
    std::uint32_t polynomial = 0;  // 0: never built
};

crc_tables_t& shared_tables() {
    static crc_tables_t tables;
    return tables;
}

inline std::uint32_t LoadBigEndian32(const unsigned char* p) {
    return (static_cast<std::uint32_t>(p[0]) << 24) | (static_cast<std::uint32_t>(p[1]) << 16) |
           (static_cast<std::uint32_t>(p[2]) << 8) | static_cast<std::uint32_t>(p[3]);
}

std::uint32_t AddBytesTo(std::uint32_t crc, const unsigned char* p, std::size_t n) {
    const auto& t = shared_tables().t;
    while (n >= kSlices) {
        const std::uint32_t w = crc ^ LoadBigEndian32(p);
        crc = t[15][w >> 24] ^ t[14][(w >> 16) & 0xFF] ^ t[13][(w >> 8) & 0xFF] ^ t[12][w & 0xFF] ^
              t[11][p[4]] ^ t[10][p[5]] ^ t[9][p[6]] ^ t[8][p[7]] ^ t[7][p[8]] ^ t[6][p[9]] ^
              t[5][p[10]] ^ t[4][p[11]] ^ t[3][p[12]] ^ t[2][p[13]] ^ t[1][p[14]] ^ t[0][p[15]];
        p += kSlices;
        n -= kSlices;
    }
    while (n-- > 0) {
        crc = t[0][(crc >> 24) ^ *p++] ^ (crc << 8);
    }
    return crc;
}
}  // namespace

void crc_t::build_table(std::uint32_t key) {
    if (!ZIR_CHECK(key != 0)) {
        return;
    }
    const std::uint32_t polynomial = key;
    crc_tables_t& tables = shared_tables();
    if (tables.polynomial == polynomial) {
        return;
    }
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t v = i << 24;
        for (int bit = 0; bit < 8; ++bit) {
            v = (v & 0x80000000u) ? (v << 1) ^ polynomial : (v << 1);
        }
        tables.t[0][i] = v;
    }
    for (int k = 1; k < kSlices; ++k) {
        for (int i = 0; i < 256; ++i) {
            const std::uint32_t previous = tables.t[k - 1][i];
            tables.t[k][i] = (previous << 8) ^ tables.t[0][previous >> 24];
        }
    }
    tables.polynomial = polynomial;
}

const std::uint32_t* crc_t::table() {
    return shared_tables().t[0];
}

std::uint32_t crc_t::table_polynomial() {
    return shared_tables().polynomial;
}

crc_t::crc_t(std::uint32_t polynomial) : polynomial_(polynomial) {
    const std::uint32_t key = polynomial;
    if (!ZIR_CHECK(key != 0)) {
        polynomial_ = CRC32_POLYNOMIAL;
    }
    build_table(polynomial_);
}

void crc_t::ensure_table() const {
    // Another object may have rebuilt the shared table for its own polynomial.
    if (shared_tables().polynomial != polynomial_) {
        build_table(polynomial_);
    }
}

void crc_t::add_byte(std::uint8_t byte) {
    ensure_table();
    value_ = shared_tables().t[0][(value_ >> 24) ^ byte] ^ (value_ << 8);
}

void crc_t::add_bytes(const void* data, std::size_t length) {
    if (length == 0) {
        return;
    }
    ensure_table();
    value_ = AddBytesTo(value_, static_cast<const unsigned char*>(data), length);
}

void crc_t::add_bytes_skipping_carriage_returns(const void* data, std::size_t length) {
    if (length == 0) {
        return;
    }
    ensure_table();
    auto* p = static_cast<const unsigned char*>(data);
    const unsigned char* const end = p + length;
    std::uint32_t crc = value_;
    while (p < end) {
        const void* cr = std::memchr(p, '\r', static_cast<std::size_t>(end - p));
        const unsigned char* stop = cr ? static_cast<const unsigned char*>(cr) : end;
        crc = AddBytesTo(crc, p, static_cast<std::size_t>(stop - p));
        p = stop == end ? end : stop + 1;
    }
    value_ = crc;
}

std::uint32_t Crc32OfBytes(const void* data, std::size_t length) {
    crc_t crc;
    crc.add_bytes(data, length);
    return crc.value();
}
