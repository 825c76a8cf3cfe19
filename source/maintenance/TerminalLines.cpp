// The terminal's shown lines.
#include "source/maintenance/TerminalLines.h"

#include <algorithm>
#include <utility>

void TerminalLines::SetLimit(int limit) {
    limit_ = std::clamp(limit, 0, kMaxLimit);
    // Generation changes only when lines are actually dropped. For example, 150 lines and a new
    // limit of 100 drops the oldest 50; raising the limit changes nothing.
    if (lines_.size() > static_cast<std::size_t>(std::max(limit_, 1))) {
        Trim();
        ++generation_;
    }
}

void TerminalLines::Add(std::string text, std::int64_t stamp_ms) {
    bytes_ += text.size();
    lines_.push_back({std::move(text), stamp_ms});
    ++added_;
    // Add does not change Generation: a drop caused by the limit here is something the view
    // follows through AddedCount.
    Trim();
}

void TerminalLines::Clear() {
    lines_.clear();
    bytes_ = 0;
    ++generation_;
}

void TerminalLines::Trim() {
    // std::max gives 1 for a limit of 0, so the newest line always stays. bytes_ is reduced with
    // each dropped line so it matches the kept text.
    const std::size_t keep = static_cast<std::size_t>(std::max(limit_, 1));
    while (lines_.size() > keep) {
        bytes_ -= lines_.front().text.size();
        lines_.pop_front();
    }
}
