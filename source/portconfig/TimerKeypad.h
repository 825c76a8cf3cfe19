// The rules of the timer keypad window: what the value text shows on opening, which characters
// may be appended, and the seconds a commit sends. The window holds the widgets; this holds the
// text and decides.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "source/portconfig/TimerValues.h"

enum class KeypadUnit { Msec = 0, Sec = 1, Min = 2 };

class TimerKeypad {
public:
    // On opening: the timer's current setting as seconds ("%0.2f", "%0.0f" for the time-out),
    // wholly selected, so the first character typed replaces it.
    void Open(timervalues::TimerKind kind, std::uint16_t current_ticks);

    // The operator moved the selection in the edit (characters).
    void SetSelection(int start, int length);
    int SelectionStart() const { return selection_start_; }
    int SelectionLength() const { return selection_length_; }

    // A digit or "." from a button or the keyboard: it replaces the selection, or is appended,
    // unless the text it makes is refused: a second "." (or any "." for the time-out), a third
    // decimal, or a number above the keypad maximum. True when taken.
    bool Append(char character);
    void Backspace();
    void Clear();

    // The seconds to send on commit, the number read in the unit set (1 "min" is 60 s, 50 "msec"
    // 0.05 s): nothing for an empty text, one that is not a number, or seconds beyond the timer's
    // range.
    std::optional<double> CommitSeconds() const;
    // Records the unit of a unit button.
    void SetUnit(KeypadUnit unit) { unit_ = unit; }
    KeypadUnit Unit() const { return unit_; }

    const std::string& Text() const { return text_; }
    const std::string& OpeningText() const { return opening_text_; }
    // "Current Time: " + the opening text + " sec".
    std::string CurrentTimeCaption() const;
    timervalues::TimerKind Kind() const { return kind_; }
    double Maximum() const { return timervalues::TimerOf(kind_).keypad_max_seconds; }

private:
    timervalues::TimerKind kind_ = timervalues::TimerKind::MiniHang;
    std::string text_;
    std::string opening_text_;
    int selection_start_ = 0;
    int selection_length_ = 0;
    KeypadUnit unit_ = KeypadUnit::Sec;
};

// The caption of a unit button ("msec", "sec", "min") and its unit.
std::string_view KeypadUnitCaption(KeypadUnit unit);
