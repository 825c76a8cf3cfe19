// CRC-32 of the remote-logging blocks: polynomial 0x04C11DB7, non-reflected, initial
// value 0, no final inversion. The byte-at-a-time operation of the gateway and a bulk path
// (slicing-by-16 tables) that gives the same result.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

constexpr std::uint32_t CRC32_POLYNOMIAL = 0x04C11DB7;  // 79764919

class crc_t {
public:
    // Stores the polynomial, running value 0, builds the table for it. A polynomial of 0 is an
    // internal error ("key != 0"); the object then keeps CRC32_POLYNOMIAL.
    explicit crc_t(std::uint32_t polynomial = CRC32_POLYNOMIAL);

    void reset() { value_ = 0; }
    // value = table[(value >> 24) ^ b] ^ (value << 8)
    void add_byte(std::uint8_t byte);
    // Same result as add_byte for every byte, much faster.
    void add_bytes(const void* data, std::size_t length);
    void add_bytes(std::string_view text) { add_bytes(text.data(), text.size()); }
    // As add_bytes, with every carriage return ("\r") left out (the remote-logging use).
    void add_bytes_skipping_carriage_returns(const void* data, std::size_t length);
    void add_bytes_skipping_carriage_returns(std::string_view text) {
        add_bytes_skipping_carriage_returns(text.data(), text.size());
    }

    std::uint32_t value() const { return value_; }
    void set_value(std::uint32_t value) { value_ = value; }
    std::uint32_t polynomial() const { return polynomial_; }

    // Builds the shared table for a polynomial unless it was last built for it (0: internal error).
    static void build_table(std::uint32_t polynomial);
    // The shared 256-entry table and the polynomial it was last built for.
    static const std::uint32_t* table();
    static std::uint32_t table_polynomial();

private:
    void ensure_table() const;

    std::uint32_t polynomial_;
    std::uint32_t value_ = 0;
};

// One-shot helpers over the default polynomial, from a zero start.
std::uint32_t Crc32OfBytes(const void* data, std::size_t length);
