// The terminal's shown lines: at most the visible-lines limit, oldest dropped first, with what the
// view needs to catch up in one step however many lines arrived since it last looked.
#pragma once

#include <cstdint>
#include <deque>
#include <string>

struct TerminalLine {
    std::string text;
    std::int64_t stamp_ms = 0;  // milliseconds since midnight when it was added
};

class TerminalLines {
public:
    static constexpr int kDefaultLimit = 100;
    static constexpr int kMaxLimit = 1000;

    // 0..1000; a limit of 0 still keeps the newest line.
    void SetLimit(int limit);
    int Limit() const { return limit_; }
    void Add(std::string text, std::int64_t stamp_ms);
    void Clear();

    const std::deque<TerminalLine>& Lines() const { return lines_; }
    bool Empty() const { return lines_.empty(); }
    // Lines added since the start; the view appends the difference to what it saw last.
    std::uint64_t AddedCount() const { return added_; }
    // Changes whenever lines went away other than by trimming (Clear, a smaller limit).
    std::uint64_t Generation() const { return generation_; }
    std::size_t Bytes() const { return bytes_; }

private:
    void Trim();

    std::deque<TerminalLine> lines_;
    int limit_ = kDefaultLimit;
    std::uint64_t added_ = 0;
    std::uint64_t generation_ = 0;
    std::size_t bytes_ = 0;
};
