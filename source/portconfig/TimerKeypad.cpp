// Timer keypad: the append rule and the commit.
#include "source/portconfig/TimerKeypad.h"

#include <algorithm>
#include <cmath>

#include "source/portconfig/EditFilters.h"

using timervalues::TimerKind;

void TimerKeypad::Open(TimerKind kind, std::uint16_t current_ticks) {
    kind_ = kind;
    text_ = timervalues::SecondsText(kind, current_ticks);
    opening_text_ = text_;
    selection_start_ = 0;
    selection_length_ = static_cast<int>(text_.size());
    unit_ = KeypadUnit::Sec;
}

void TimerKeypad::SetSelection(int start, int length) {
    const int size = static_cast<int>(text_.size());
    selection_start_ = std::clamp(start, 0, size);
    selection_length_ = std::clamp(length, 0, size - selection_start_);
}

// The text the character makes (over the selection, or appended) is checked as a whole: one
// ".", at most two decimals, and a number within the keypad's range.
bool TimerKeypad::Append(char character) {
    const bool point = character == '.';
    if (!point && (character < '0' || character > '9')) {
        return false;
    }
    std::string extended = text_;
    if (selection_length_ > 0) {
        extended.replace(static_cast<std::size_t>(selection_start_),
                         static_cast<std::size_t>(selection_length_), 1, character);
    } else {
        extended += character;
    }
    if (std::count(extended.begin(), extended.end(), '.') > (kind_ == TimerKind::TimeOut ? 0 : 1)) {
        return false;
    }
    if (editfilters::DecimalPlaces(extended) > 2) {
        return false;
    }
    if (extended != ".") {
        const std::optional<double> value = editfilters::ParseDecimal(extended);
        if (!value || *value > Maximum() || *value < 0) {
            return false;
        }
    }
    text_ = extended;
    selection_length_ = 0;
    return true;
}

void TimerKeypad::Backspace() {
    if (!text_.empty()) {
        text_.pop_back();
    }
    selection_length_ = 0;
}

void TimerKeypad::Clear() {
    text_.clear();
    selection_length_ = 0;
}

// The number counts in the unit of the button that committed it; the seconds must lie within the
// timer's range, at the hundredths the gateway keeps.
std::optional<double> TimerKeypad::CommitSeconds() const {
    if (text_.empty()) {
        return std::nullopt;
    }
    const std::optional<double> number = editfilters::ParseDecimal(text_);
    if (!number) {
        return std::nullopt;
    }
    double seconds = *number;
    if (unit_ == KeypadUnit::Min) {
        seconds *= 60;
    } else if (unit_ == KeypadUnit::Msec) {
        seconds /= 1000;
    }
    seconds = std::round(seconds * 100) / 100;
    // A time the gateway cannot keep (below its hundredths, or in part seconds where it counts
    // whole ones) is refused rather than rounded to something else.
    if ((*number > 0 && seconds == 0) || seconds < 0 || seconds > Maximum() ||
        (kind_ == TimerKind::TimeOut && seconds != std::floor(seconds))) {
        return std::nullopt;
    }
    return seconds;
}

std::string TimerKeypad::CurrentTimeCaption() const {
    return "Current Time: " + opening_text_ + " sec";
}

std::string_view KeypadUnitCaption(KeypadUnit unit) {
    switch (unit) {
        case KeypadUnit::Msec:
            return "msec";
        case KeypadUnit::Sec:
            return "sec";
        case KeypadUnit::Min:
            return "min";
    }
    return "sec";
}
