// Timer keypad: the append rule and the commit.
#include "source/portconfig/TimerKeypad.h"

#include <algorithm>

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

bool TimerKeypad::Append(char character) {
    const bool point = character == '.';
    if (!point && (character < '0' || character > '9')) {
        return false;
    }
    if (selection_length_ > 0) {
        text_.replace(selection_start_, selection_length_, 1, character);
        selection_length_ = 0;
        return true;
    }
    if (point && (text_.find('.') != std::string::npos || kind_ == TimerKind::TimeOut)) {
        return false;
    }
    const std::string extended = text_ + character;
    if (editfilters::DecimalPlaces(extended) > 2) {
        return false;
    }
    if (!point) {
        const std::optional<double> value = editfilters::ParseDecimal(extended);
        if (!value || *value > Maximum() || *value < 0) {
            return false;
        }
    }
    text_ = extended;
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

std::optional<double> TimerKeypad::CommitSeconds() const {
    if (text_.empty()) {
        return std::nullopt;
    }
    return editfilters::ParseDecimal(text_);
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
