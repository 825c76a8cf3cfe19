// The edit filters that keep typed numbers and names within their format and range, without any
// window toolkit: a key filter judges one typed character before it reaches the edit, a change
// filter judges the edit's new text and says what the edit must show afterwards.
//
// Use from a window (see source/ui/common/LineEditFilter.h for the QLineEdit binding):
//   - on a key press, call the key filter with the edit's state before the key; drop the key on
//     KeyVerdict::Refuse, take KeyVerdict::Commit as "the operator pressed Enter";
//   - on a text change by the operator, call the change filter with the new state; when the
//     result carries a text, show it (caret at result.caret) without raising the change again;
//     send the command only when result.accepted, using result.value.
// A refused change restores the last accepted text, so an edit never shows a value that was not
// sent, and nothing is sent for a value out of range or format.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace editfilters {

inline constexpr char kBackspace = '\b';
inline constexpr char kEnter = '\r';

enum class KeyVerdict {
    Accept,
    Refuse,  // discard the key
    Commit,  // Enter: the operator finished the entry
};

// What a filter sees of an edit. The caret and the selection count characters.
struct EditState {
    std::string text;
    int caret = 0;
    int selection_length = 0;
};

// --- Stateless key filters ---

// Frequencies and tones: digits, Backspace, and "." while the text has none.
KeyVerdict DecimalKeyFilter(const EditState& edit, char key);
// Numbers without sign: digits and Backspace.
KeyVerdict DigitKeyFilter(const EditState& edit, char key);
// Port lists such as "1,3-5": digits, Backspace, "," and "-".
KeyVerdict PortListKeyFilter(const EditState& edit, char key);
// Level edits: digits and Backspace; without a selection a digit is refused when the text with
// the digit appended would leave min..max.
KeyVerdict RangedIntegerKeyFilter(const EditState& edit, char key, int min, int max);

// Gateway names (radio and group names, descriptions): ";" and the double quote are refused
// (they would end the name's field on the gateway); once the text holds max_length characters
// and nothing is selected, only Backspace.
inline constexpr std::size_t kMaxNameLength = 9;
inline constexpr std::size_t kMaxDescriptionLength = 100;
KeyVerdict NameKeyFilter(const EditState& edit, char key, std::size_t max_length);
// A whole name text, however it was made: at most max_length characters, none of them ";", the
// double quote or a control character.
bool NameTextAccepted(std::string_view text, std::size_t max_length);

// --- Change filters with the last accepted state ---

// The outcome of a change filter.
struct ChangeResult {
    bool accepted = false;
    // The text the edit must show now (restored after a refusal, or with a leading "0" dropped);
    // nothing when the edit keeps what it shows.
    std::optional<std::string> text;
    int caret = 0;
    double value = 0;  // the accepted number
    // For the decimal filter: the up-down position of the accepted value (value x 100).
    std::optional<int> updown_position;
};

// The last accepted text and caret of one edit. The key filters store the state before the key is
// applied; the change filters restore it on refusal and store the new state on acceptance.
// Keep one per edit (the QLineEdit binding does), so a text pasted into one edit can never be
// "restored" to another edit's text.
class TEditTimerFilters {
public:
    // Remembers the edit's state as the one to return to (also for text set by a redraw).
    void Remember(std::string_view text, int caret);
    const std::string& StoredText() const { return text_; }
    int StoredCaret() const { return caret_; }

    // Timer and latency edits: stores the state; digits, Backspace, "." while the text has none.
    KeyVerdict DecimalEditKeyFilter(const EditState& edit, char key);
    // Whole-number edits: stores the state; digits and Backspace.
    KeyVerdict IntegerEditKeyFilter(const EditState& edit, char key);

    // Decimal number min..max with at most two decimals. Empty: not accepted, nothing restored.
    // Accepted texts longer than the text of max plus 3 that start with "0" lose that "0".
    ChangeResult DecimalEditChangeFilter(const EditState& edit, double min, double max);
    // Whole number min..max. Empty: not accepted, nothing restored. Accepted texts longer than
    // max written in decimal that start with "0" lose that "0" ("07" stays for max 255).
    ChangeResult IntegerEditChangeFilter(const EditState& edit, long min, long max);

private:
    ChangeResult Refused() const;
    ChangeResult AcceptedText(std::string text, int caret, std::size_t longest_plain_length,
                              double value);

    std::string text_;
    int caret_ = 0;
};

// A decimal number written with digits and at most one "." (at least one digit): "1", "1.",
// ".5", "10.25". Nothing for any other text, blanks and signs included.
std::optional<double> ParseDecimal(std::string_view text);
// A whole number written with digits only; nothing for any other text or beyond 10 digits.
std::optional<long> ParseInteger(std::string_view text);
// The number of characters after the ".", 0 without one.
std::size_t DecimalPlaces(std::string_view text);

}  // namespace editfilters
