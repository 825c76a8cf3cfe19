// Builds the matching automaton: a trie of the texts, failure links in breadth-first order, and
// the transitions of every state completed through its failure link.
#include "source/link/StreamMatcher.h"

#include <algorithm>
#include <array>
#include <deque>

StreamMatcher::StreamMatcher(const std::vector<std::string_view>& texts) {
    // Rows of 256 next states, -1 for no edge yet; state 0 is the root and each new state takes
    // the next index.
    std::vector<std::array<int, 256>> go(1);
    go[0].fill(-1);
    std::vector<std::vector<int>> ends(1);
    for (std::size_t t = 0; t < texts.size(); ++t) {
        int state = 0;
        for (unsigned char c : texts[t]) {
            if (go[static_cast<std::size_t>(state)][c] < 0) {
                go[static_cast<std::size_t>(state)][c] = static_cast<int>(go.size());
                go.emplace_back().fill(-1);
                // ends grows alongside go; duplicate texts reach one state and both indexes are
                // kept.
                ends.emplace_back();
            }
            state = go[static_cast<std::size_t>(state)][c];
        }
        // An empty text is never recorded, so it is never reported.
        if (!texts[t].empty()) {
            ends[static_cast<std::size_t>(state)].push_back(static_cast<int>(t));
        }
    }

    const std::size_t count = go.size();
    std::vector<int> fail(count, 0);
    std::vector<std::vector<int>> outputs(count);
    std::deque<int> queue;
    for (int c = 0; c < 256; ++c) {
        int& next = go[0][static_cast<std::size_t>(c)];
        if (next < 0) {
            next = 0;
        } else {
            queue.push_back(next);
        }
    }
    outputs[0] = ends[0];
    // Breadth-first order completes each shallower state, failure targets included, before a
    // deeper one, so row fail[s] is final when s is read.
    while (!queue.empty()) {
        const auto s = static_cast<std::size_t>(queue.front());
        queue.pop_front();
        // Own texts are longer than those inherited through the failure link.
        outputs[s] = ends[s];
        const auto& inherited = outputs[static_cast<std::size_t>(fail[s])];
        outputs[s].insert(outputs[s].end(), inherited.begin(), inherited.end());
        for (int c = 0; c < 256; ++c) {
            int& next = go[s][static_cast<std::size_t>(c)];
            const int via_fail = go[static_cast<std::size_t>(fail[s])][static_cast<std::size_t>(c)];
            if (next < 0) {
                next = via_fail;
            } else {
                // A child's failure link is where the failure state goes on the same byte.
                fail[static_cast<std::size_t>(next)] = via_fail;
                queue.push_back(next);
            }
        }
    }
    for (auto& list : outputs) {
        // Example: texts "ab" (0) and "b" (1): the "ab" state fails to "b", collects {0, 1}, and
        // keeps 0 first as the longer; equal lengths keep index order.
        std::stable_sort(list.begin(), list.end(), [&](int a, int b) {
            return texts[static_cast<std::size_t>(a)].size() >
                   texts[static_cast<std::size_t>(b)].size();
        });
    }

    table_.resize(count * 256);
    // One extra entry, so state s's outputs are always [output_begin_[s], output_begin_[s + 1]).
    output_begin_.resize(count + 1);
    for (std::size_t s = 0; s < count; ++s) {
        output_begin_[s] = static_cast<std::uint32_t>(outputs_.size());
        outputs_.insert(outputs_.end(), outputs[s].begin(), outputs[s].end());
    }
    output_begin_[count] = static_cast<std::uint32_t>(outputs_.size());
    for (std::size_t s = 0; s < count; ++s) {
        for (std::size_t c = 0; c < 256; ++c) {
            const auto next = static_cast<std::uint32_t>(go[s][c]);
            // The row offset fills the low 31 bits; the top bit marks states with outputs, so Feed
            // skips the range lookup otherwise.
            table_[s * 256 + c] = next * 256u | (outputs[next].empty() ? 0u : kHasOutput);
        }
    }
}
