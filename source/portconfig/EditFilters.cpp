// The edit filter family: key filters on typed characters, change filters on the resulting text.
#include "source/portconfig/EditFilters.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace editfilters {

namespace {

bool IsDigit(char key) {
    return key >= '0' && key <= '9';
}

bool HasPoint(std::string_view text) {
    return text.find('.') != std::string_view::npos;
}

// Only spaces are trimmed, and ParseInteger refuses any other blank.
std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && text.front() == ' ') {
        text.remove_prefix(1);
    }
    while (!text.empty() && text.back() == ' ') {
        text.remove_suffix(1);
    }
    return text;
}

// max as the shortest decimal text that reads back as max ("10", "0.25", "9999").
std::size_t ShortestTextLength(double value) {
    // to_chars without a format writes the shortest text that reads back as the same double, e.g.
    // 9999.0 gives "9999", length 4.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return static_cast<std::size_t>(result.ptr - buffer);
}

}  // namespace

KeyVerdict DecimalKeyFilter(const EditState& edit, char key) {
    if (key == kEnter) {
        return KeyVerdict::Commit;
    }
    // The "." test looks at the text before the key and ignores the selection, so a point typed
    // over a selected point is refused.
    if (key == kBackspace || IsDigit(key) || (key == '.' && !HasPoint(edit.text))) {
        return KeyVerdict::Accept;
    }
    return KeyVerdict::Refuse;
}

KeyVerdict DigitKeyFilter(const EditState&, char key) {
    if (key == kEnter) {
        return KeyVerdict::Commit;
    }
    return key == kBackspace || IsDigit(key) ? KeyVerdict::Accept : KeyVerdict::Refuse;
}

KeyVerdict PortListKeyFilter(const EditState&, char key) {
    if (key == kEnter) {
        return KeyVerdict::Commit;
    }
    return key == kBackspace || IsDigit(key) || key == ',' || key == '-' ? KeyVerdict::Accept
                                                                         : KeyVerdict::Refuse;
}

KeyVerdict RangedIntegerKeyFilter(const EditState& edit, char key, int min, int max) {
    if (key == kEnter) {
        return KeyVerdict::Commit;
    }
    if (key == kBackspace) {
        return KeyVerdict::Accept;
    }
    if (!IsDigit(key)) {
        return KeyVerdict::Refuse;
    }
    // A digit replacing a selection is not range-checked here; the change filter has to catch it.
    if (edit.selection_length > 0) {
        return KeyVerdict::Accept;  // the digit replaces the selection
    }
    // The digit is checked as if appended at the end, whatever the caret. Example: min 0 and max
    // 31 with text "2": "5" gives 25 and is accepted; a further "5" gives 255 and is refused.
    const std::optional<long> number = ParseInteger(Trimmed(edit.text + key));
    if (!number || *number > max || *number < min) {
        return KeyVerdict::Refuse;
    }
    return KeyVerdict::Accept;
}

KeyVerdict NameKeyFilter(const EditState& edit, char key, std::size_t max_length) {
    // The length limit applies only without a selection. With a selection, any key but ";" and the
    // double quote passes, and control characters are left to NameTextAccepted.
    if (edit.text.size() >= max_length && edit.selection_length == 0) {
        return key == kBackspace ? KeyVerdict::Accept : KeyVerdict::Refuse;
    }
    return key == ';' || key == '"' ? KeyVerdict::Refuse : KeyVerdict::Accept;
}

bool NameTextAccepted(std::string_view text, std::size_t max_length) {
    return text.size() <= max_length && std::none_of(text.begin(), text.end(), [](char c) {
               const auto byte = static_cast<unsigned char>(c);
               // Bytes below 0x20 and 0x7F are refused, so pasted tabs or line breaks fail the
               // whole text.
               return c == ';' || c == '"' || byte < 0x20 || byte == 0x7F;
           });
}

void TEditTimerFilters::Remember(std::string_view text, int caret) {
    text_ = std::string(text);
    caret_ = caret;
}

KeyVerdict TEditTimerFilters::DecimalEditKeyFilter(const EditState& edit, char key) {
    if (key == kEnter) {
        return KeyVerdict::Commit;
    }
    // The state is stored before the verdict, even for keys that are then refused, but not for
    // Enter.
    Remember(edit.text, edit.caret);
    if (key == kBackspace || IsDigit(key) || (key == '.' && !HasPoint(edit.text))) {
        return KeyVerdict::Accept;
    }
    return KeyVerdict::Refuse;
}

KeyVerdict TEditTimerFilters::IntegerEditKeyFilter(const EditState& edit, char key) {
    if (key == kEnter) {
        return KeyVerdict::Commit;
    }
    Remember(edit.text, edit.caret);
    return key == kBackspace || IsDigit(key) ? KeyVerdict::Accept : KeyVerdict::Refuse;
}

ChangeResult TEditTimerFilters::DecimalEditChangeFilter(const EditState& edit, double min,
                                                        double max) {
    // An empty text is neither accepted nor restored: the edit stays empty and the stored state is
    // kept.
    if (edit.text.empty()) {
        return {};
    }
    const std::optional<double> value = ParseDecimal(edit.text);
    // "1.255" is refused even when in range, because it has three decimals; "1.25" passes.
    if (!value || *value > max || *value < min || DecimalPlaces(edit.text) > 2) {
        return Refused();
    }
    // Example with max 10: the limit is 2 + 3 = 5, so "05.25" stays as it is, and "005.25" (value
    // 5.25) is shown as "05.25".
    ChangeResult result = AcceptedText(edit.text, edit.caret, ShortestTextLength(max) + 3, *value);
    // 5.25 gives up-down position 525; lround keeps values such as 0.29 × 100 from truncating to
    // 28.
    result.updown_position = static_cast<int>(std::lround(*value * 100));
    return result;
}

ChangeResult TEditTimerFilters::IntegerEditChangeFilter(const EditState& edit, long min, long max) {
    if (edit.text.empty()) {
        return {};
    }
    const std::optional<long> value = ParseInteger(edit.text);
    if (!value || *value > max || *value < min) {
        return Refused();
    }
    // Example with max 255: the limit is 3, so "0255" becomes "255", while "07" stays.
    return AcceptedText(edit.text, edit.caret, std::to_string(max).size(),
                        static_cast<double>(*value));
}

// The stored text and caret come back with accepted false, so the edit shows the last accepted
// state again; before any Remember, this is an empty text.
ChangeResult TEditTimerFilters::Refused() const {
    ChangeResult result;
    result.text = text_;
    result.caret = caret_;
    return result;
}

ChangeResult TEditTimerFilters::AcceptedText(std::string text, int caret,
                                             std::size_t longest_plain_length, double value) {
    ChangeResult result;
    result.accepted = true;
    result.value = value;
    result.caret = caret;
    // Only one leading "0" is dropped per call, and the caret moves left by one but never below 0.
    if (text.size() > longest_plain_length && text.front() == '0') {
        text.erase(0, 1);
        result.caret = caret > 0 ? caret - 1 : 0;
        result.text = text;
    }
    // The stored text is the one the edit will show, so a later refusal restores the shortened
    // text.
    Remember(text, result.caret);
    return result;
}

std::optional<double> ParseDecimal(std::string_view text) {
    bool seen_digit = false;
    bool seen_point = false;
    for (char c : text) {
        if (IsDigit(c)) {
            seen_digit = true;
        } else if (c == '.' && !seen_point) {
            seen_point = true;
        } else {
            return std::nullopt;
        }
    }
    if (!seen_digit) {
        return std::nullopt;
    }
    // from_chars does not take "1." or ".5" on every library; pad them to plain form.
    std::string plain(text);
    // ".5" becomes "0.5" and "1." becomes "1"; a lone "." never gets here because seen_digit is
    // false.
    if (plain.front() == '.') {
        plain.insert(plain.begin(), '0');
    }
    if (plain.back() == '.') {
        plain.pop_back();
    }
    double value = 0;
    const auto result = std::from_chars(plain.data(), plain.data() + plain.size(), value);
    // The whole text must be consumed, and any from_chars error gives nothing.
    if (result.ec != std::errc() || result.ptr != plain.data() + plain.size()) {
        return std::nullopt;
    }
    return value;
}

std::optional<long> ParseInteger(std::string_view text) {
    // Empty texts and texts of more than 10 digits give nothing before any digit is read.
    if (text.empty() || text.size() > 10) {
        return std::nullopt;
    }
    long value = 0;
    for (char c : text) {
        if (!IsDigit(c)) {
            return std::nullopt;
        }
        value = value * 10 + (c - '0');
    }
    return value;
}

std::size_t DecimalPlaces(std::string_view text) {
    const std::size_t point = text.find('.');
    // "10." gives 0 and ".5" gives 1.
    return point == std::string_view::npos ? 0 : text.size() - point - 1;
}

}  // namespace editfilters
