// The commands typed in this session.
#include "source/maintenance/CommandHistory.h"

// Empty commands and repeats of the newest entry are dropped. Past 100 entries the oldest goes,
// and recall is reset even when nothing was added.
void CommandHistory::Add(std::string_view command) {
    if (!command.empty() && (entries_.empty() || entries_.back() != command)) {
        entries_.emplace_back(command);
        if (entries_.size() > kMaxEntries) {
            entries_.pop_front();
        }
    }
    ResetRecall();
}

// With entries a, b at rest (cursor 2), Older("x") saves "x" and returns b. The next call returns
// a, and the one after that returns nothing.
std::optional<std::string> CommandHistory::Older(std::string_view draft) {
    if (cursor_ == 0 || entries_.empty()) {
        return std::nullopt;
    }
    if (cursor_ >= entries_.size()) {
        cursor_ = entries_.size();
        draft_ = std::string(draft);
    }
    --cursor_;
    return entries_[cursor_];
}

std::optional<std::string> CommandHistory::Newer() {
    if (cursor_ >= entries_.size()) {
        return std::nullopt;
    }
    ++cursor_;
    // Continuing from a, Newer returns b, then the saved "x", then nothing, because the cursor is
    // back at the end.
    return cursor_ == entries_.size() ? draft_ : entries_[cursor_];
}
