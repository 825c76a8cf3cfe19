// The current destination (1..999) that the destinations grid owns and the destination editor
// follows, so both windows always show the same destination.
#pragma once

#include <functional>
#include <utility>
#include <vector>

class DestinationCursor {
public:
    int CurrentDestination() const { return current_; }

    // Numbers outside 1..999 and the current number are ignored (false); otherwise every listener
    // hears the new number, in the order they were added.
    bool GoToDestination(int destination) {
        if (destination < 1 || destination > 999 || destination == current_) {
            return false;
        }
        current_ = destination;
        for (const auto& listener : listeners_) {
            listener(current_);
        }
        return true;
    }

    void AddListener(std::function<void(int)> listener) {
        listeners_.push_back(std::move(listener));
    }

private:
    int current_ = 1;
    std::vector<std::function<void(int)>> listeners_;
};
