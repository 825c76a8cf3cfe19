// CRC-32 (polynomial 0x04C11DB7, MSB first, initial 0, no final inversion): the gateway's
// byte-at-a-time table and slicing-by-16 tables for bulk input.
#include "zir_345/crc.h"

#include <algorithm>
#include <cstring>

#include "zir_345/internal_error.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define ZIR_CRC_CARRYLESS_MULTIPLY 1
#endif

namespace {
constexpr int kSlices = 16;

struct crc_tables_t {
    alignas(64) std::uint32_t t[kSlices][256];
    std::uint32_t polynomial = 0;  // 0: never built
    // x^n mod P for folding 128-bit blocks 128 and 512 bits ahead (hi: n = distance + 64).
    std::uint64_t fold128_hi = 0;
    std::uint64_t fold128_lo = 0;
    std::uint64_t fold512_hi = 0;
    std::uint64_t fold512_lo = 0;
};

std::uint32_t XPowerModP(unsigned n, std::uint32_t polynomial) {
    std::uint32_t v = 1;
    for (unsigned i = 0; i < n; ++i) {
        const bool carry = (v & 0x80000000u) != 0;
        v <<= 1;
        if (carry) {
            v ^= polynomial;
        }
    }
    return v;
}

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

#ifdef ZIR_CRC_CARRYLESS_MULTIPLY
// Folding with carry-less multiplication: the message is a polynomial, bit 127 of a block being
// the top bit of its first byte. A block X followed by D bits is congruent (mod P) to
// X_hi * (x^(D+64) mod P) + X_lo * (x^D mod P), which is at most 96 bits wide and is added to the
// block D bits later. What is left is 16 bytes whose CRC from 0 is the running value.
#define ZIR_CLMUL_TARGET __attribute__((target("pclmul,ssse3")))

ZIR_CLMUL_TARGET inline __m128i LoadBlock(const unsigned char* p) {
    const __m128i reverse = _mm_set_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    return _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), reverse);
}

ZIR_CLMUL_TARGET inline __m128i Fold(__m128i x, __m128i k, __m128i next) {
    const __m128i hi = _mm_clmulepi64_si128(x, k, 0x11);
    const __m128i lo = _mm_clmulepi64_si128(x, k, 0x00);
    return _mm_xor_si128(_mm_xor_si128(hi, lo), next);
}

// n >= 64.
ZIR_CLMUL_TARGET std::uint32_t AddBytesFolding(std::uint32_t crc, const unsigned char* p,
                                               std::size_t n) {
    const crc_tables_t& tables = shared_tables();
    const __m128i k512 = _mm_set_epi64x(static_cast<long long>(tables.fold512_hi),
                                        static_cast<long long>(tables.fold512_lo));
    const __m128i k128 = _mm_set_epi64x(static_cast<long long>(tables.fold128_hi),
                                        static_cast<long long>(tables.fold128_lo));
    // The running value joins the first 32 bits of the message.
    __m128i x0 = _mm_xor_si128(LoadBlock(p), _mm_set_epi32(static_cast<int>(crc), 0, 0, 0));
    __m128i x1 = LoadBlock(p + 16);
    __m128i x2 = LoadBlock(p + 32);
    __m128i x3 = LoadBlock(p + 48);
    p += 64;
    n -= 64;
    while (n >= 64) {
        x0 = Fold(x0, k512, LoadBlock(p));
        x1 = Fold(x1, k512, LoadBlock(p + 16));
        x2 = Fold(x2, k512, LoadBlock(p + 32));
        x3 = Fold(x3, k512, LoadBlock(p + 48));
        p += 64;
        n -= 64;
    }
    __m128i x = Fold(x0, k128, x1);
    x = Fold(x, k128, x2);
    x = Fold(x, k128, x3);
    while (n >= 16) {
        x = Fold(x, k128, LoadBlock(p));
        p += 16;
        n -= 16;
    }
    alignas(16) unsigned char rest[16];
    const __m128i reverse = _mm_set_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    _mm_store_si128(reinterpret_cast<__m128i*>(rest), _mm_shuffle_epi8(x, reverse));
    return AddBytesTo(AddBytesTo(0, rest, sizeof rest), p, n);
}

bool CarrylessMultiplyAvailable() {
    static const bool available =
        __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("ssse3");
    return available;
}
#endif

// Chooses the fastest path for the length.
std::uint32_t AddBulk(std::uint32_t crc, const unsigned char* p, std::size_t n) {
#ifdef ZIR_CRC_CARRYLESS_MULTIPLY
    if (n >= 256 && CarrylessMultiplyAvailable()) {
        return AddBytesFolding(crc, p, n);
    }
#endif
    return AddBytesTo(crc, p, n);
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
    tables.fold128_hi = XPowerModP(128 + 64, polynomial);
    tables.fold128_lo = XPowerModP(128, polynomial);
    tables.fold512_hi = XPowerModP(512 + 64, polynomial);
    tables.fold512_lo = XPowerModP(512, polynomial);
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
    value_ = AddBulk(value_, static_cast<const unsigned char*>(data), length);
}

void crc_t::add_bytes_skipping_carriage_returns(const void* data, std::size_t length) {
    if (length == 0) {
        return;
    }
    ensure_table();
    // The text without its carriage returns is gathered in a small buffer and added in bulk.
    constexpr std::size_t kGather = 8192;
    alignas(16) unsigned char gathered[kGather];
    std::size_t used = 0;
    auto* p = static_cast<const unsigned char*>(data);
    const unsigned char* const end = p + length;
    std::uint32_t crc = value_;
    while (p < end) {
        const void* cr = std::memchr(p, '\r', static_cast<std::size_t>(end - p));
        const unsigned char* stop = cr ? static_cast<const unsigned char*>(cr) : end;
        while (p < stop) {
            const std::size_t take = std::min(static_cast<std::size_t>(stop - p), kGather - used);
            std::memcpy(gathered + used, p, take);
            used += take;
            p += take;
            if (used == kGather) {
                crc = AddBulk(crc, gathered, used);
                used = 0;
            }
        }
        if (p < end) {
            ++p;  // the carriage return
        }
    }
    value_ = AddBulk(crc, gathered, used);
}

std::uint32_t Crc32OfBytes(const void* data, std::size_t length) {
    crc_t crc;
    crc.add_bytes(data, length);
    return crc.value();
}
