// Finds a fixed set of texts in an endless byte stream fed in pieces: a text split across two
// pieces is still found, and every occurrence is reported once, in stream order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

// An Aho-Corasick automaton flattened into a full transition table, so each byte costs one table
// lookup whatever the number of texts; matching never rescans earlier input.
class StreamMatcher {
public:
    explicit StreamMatcher(const std::vector<std::string_view>& texts);

    // Feeds the next piece of the stream. For each occurrence that ends inside the piece calls
    // on_match(text index, stream offset just past the occurrence); occurrences ending at the same
    // byte are reported longest first (earliest start first).
    template <class OnMatch>
    void Feed(const char* data, std::size_t length, OnMatch&& on_match) {
        std::uint32_t state = state_;
        const std::uint32_t* table = table_.data();
        for (std::size_t i = 0; i < length; ++i) {
            state = table[(state & kRowMask) + static_cast<unsigned char>(data[i])];
            if (state & kHasOutput) {
                const std::uint64_t end = consumed_ + i + 1;
                const std::uint32_t s = (state & kRowMask) / 256u;
                for (std::uint32_t k = output_begin_[s]; k < output_begin_[s + 1]; ++k) {
                    on_match(outputs_[k], end);
                }
            }
        }
        state_ = state;
        consumed_ += length;
    }

    // Bytes fed so far: the stream offset of the next byte.
    std::uint64_t Consumed() const { return consumed_; }

private:
    static constexpr std::uint32_t kHasOutput = 0x80000000u;
    static constexpr std::uint32_t kRowMask = 0x7FFFFFFFu;

    // state * 256 + byte -> next state * 256 | kHasOutput (the row offset, so a step is one add)
    std::vector<std::uint32_t> table_;
    std::vector<std::uint32_t> output_begin_;  // per state, range into outputs_
    std::vector<int> outputs_;                 // text indexes, longest first per state
    std::uint32_t state_ = 0;                  // row offset of the current state
    std::uint64_t consumed_ = 0;
};
