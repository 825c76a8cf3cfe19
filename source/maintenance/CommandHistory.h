// The commands typed in this session, for recalling them with Up and Down.
#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

class CommandHistory {
public:
    static constexpr std::size_t kMaxEntries = 100;

    // A repeat of the newest entry is not kept twice. Resets the recall position.
    void Add(std::string_view command);
    // The next older command; the first call keeps draft (what was typed) for Newer to return.
    // Empty at the oldest entry.
    std::optional<std::string> Older(std::string_view draft);
    // The next newer command, or the kept draft after the newest; empty when not recalling.
    std::optional<std::string> Newer();
    void ResetRecall() { cursor_ = entries_.size(); }
    const std::deque<std::string>& Entries() const { return entries_; }

private:
    std::deque<std::string> entries_;
    std::size_t cursor_ = 0;
    std::string draft_;
};
