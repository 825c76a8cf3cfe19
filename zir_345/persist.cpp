// Line reader, value conversions, structure parser and reader steps of the persistent text format.
#include "zir_345/persist.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>

// ---------------------------------------------------------------------------------------------
// Line reader
// ---------------------------------------------------------------------------------------------

persistent_line_reader_t::persistent_line_reader_t(const char* text, std::size_t length)
    : text_(text), length_(text == nullptr ? 0 : ::strnlen(text, length)) {
    // strnlen stops the readable text at the first NUL within length, and a null text reads as
    // empty. The line stays empty until the first read_line.
    line_[0] = '\0';
}

bool persistent_line_reader_t::read_line() {
    line_length_ = 0;
    // At the end of the text there is no current line: has_line turns false and line() is empty.
    if (position_ >= length_) {
        line_[0] = '\0';
        has_line_ = false;
        return false;
    }
    has_line_ = true;
    const char* const text = text_;
    const std::size_t length = length_;
    std::size_t pos = position_;
    std::size_t out = 0;
    bool ended = false;
    // Each taken character is followed by a check that skips one "\r". Runs without "\r" and "\n"
    // are copied in one go; only their last character can be followed by a "\r".
    while (out < MAX_PERSISTENT_LINE_LENGTH && pos < length) {
        const char* start = text + pos;
        // The window is bounded by both the text left and the room left in line_. A line longer
        // than the buffer is cut, and its rest is returned by the next call.
        const std::size_t window = std::min(length - pos, MAX_PERSISTENT_LINE_LENGTH - out);
        std::size_t run = window;
        if (const void* lf = std::memchr(start, '\n', window)) {
            run = static_cast<std::size_t>(static_cast<const char*>(lf) - start);
        }
        // The "\r" search is limited to the run before the line feed, so a "\r" after the line
        // feed is left for the skip after "\n".
        if (const void* cr = std::memchr(start, '\r', run)) {
            run = static_cast<std::size_t>(static_cast<const char*>(cr) - start);
        }
        if (run > 0) {
            std::memcpy(line_ + out, start, run);
            out += run;
            pos += run;
            // The run ended at a "\r" (or at the window end), and that one "\r" is dropped.
            // Example: "ab\r\ncd" copies "ab", drops "\r", then ends the line at "\n".
            if (pos < length && text[pos] == '\r') {
                ++pos;
            }
            continue;
        }
        // Reached only when the next character is "\n" or "\r". A "\r" directly after the line
        // feed is dropped here too, so "ab\n\rcd" also gives "ab" then "cd".
        const char c = text[pos++];
        if (pos < length && text[pos] == '\r') {
            ++pos;
        }
        if (c == '\n') {
            ended = true;
            break;
        }
        line_[out++] = c;  // a "\r" that followed no taken character
    }
    // A line of exactly the buffer's length still ends at its own line feed.
    if (!ended && out == MAX_PERSISTENT_LINE_LENGTH && pos < length && text[pos] == '\n') {
        // Without this, a line of exactly the buffer's length would be followed by a spurious
        // empty line made from its own line feed.
        ++pos;
        if (pos < length && text[pos] == '\r') {
            ++pos;
        }
    }
    // The next call starts after the consumed line feed and any "\r" that followed it.
    position_ = pos;
    line_length_ = out;
    line_[out] = '\0';
    return true;
}

// ---------------------------------------------------------------------------------------------
// Line recognition
// ---------------------------------------------------------------------------------------------

persistent_line_name_t ExtractPersistentLineName(std::string_view line) {
    // "<name=value>" gives a scalar named name and "[name]" a section header. Any other first
    // character, or no closing "=" or "]", leaves the default result. "<=5>" yields an empty name.
    persistent_line_name_t result;
    if (line.empty()) {
        return result;
    }
    const char terminator = line[0] == '<' ? '=' : (line[0] == '[' ? ']' : '\0');
    if (terminator == '\0') {
        return result;
    }
    // The search starts at 1 so the opener itself is never taken as the terminator.
    const std::size_t end = line.find(terminator, 1);
    if (end == std::string_view::npos) {
        return result;
    }
    result.kind =
        terminator == '=' ? persistent_line_kind_t::scalar : persistent_line_kind_t::section_header;
    result.name = line.substr(1, end - 1);
    return result;
}

namespace {
bool LineIsOf(std::string_view line, char opener, std::string_view name, char closer) {
    // The name must be followed directly by the closer, so "<volume2=3>" does not match the name
    // "volume". The size test keeps the index name.size() + 1 inside the line.
    return line.size() >= name.size() + 2 && line[0] == opener &&
           line.compare(1, name.size(), name) == 0 && line[name.size() + 1] == closer;
}
}  // namespace

bool LineIsScalarOf(std::string_view line, std::string_view name) {
    return LineIsOf(line, '<', name, '=');
}

bool LineIsSectionHeaderOf(std::string_view line, std::string_view name) {
    return LineIsOf(line, '[', name, ']');
}

bool ScalarValueText(std::string_view line, std::size_t name_length, std::string_view* value) {
    // The value starts after "<", the name and "=". Example: "<volume=5>" with name_length 6
    // starts at 8 and yields "5". The name itself is not checked here.
    const std::size_t start = name_length + 2;
    if (start > line.size()) {
        return false;
    }
    // The value ends at the first ">", so a value that contains ">" is cut there.
    const std::size_t end = line.find('>', start);
    if (end == std::string_view::npos) {
        return false;
    }
    *value = line.substr(start, end - start);
    return true;
}

// ---------------------------------------------------------------------------------------------
// C integer syntax
// ---------------------------------------------------------------------------------------------

namespace {
inline bool IsCSpace(char c) {
    // The same six characters as isspace in the C locale.
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

inline int DigitValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'z') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'Z') {
        return c - 'A' + 10;
    }
    // 99 fails the d >= base test for every base used, so any non-digit ends the number.
    return 99;
}

// Reads an index the C way (strtol base 0) from the start of text; false when no number or when
// it does not fit a long.
bool ParseIndex(std::string_view text, std::size_t* consumed, long long* value) {
    bool negative = false;
    bool overflow = false;
    std::uint64_t magnitude = 0;
    if (!ParseCInteger(text, consumed, &negative, &magnitude, &overflow) || overflow ||
        magnitude > 0x7FFFFFFFull) {
        return false;
    }
    *value = negative ? -static_cast<long long>(magnitude) : static_cast<long long>(magnitude);
    return true;
}
}  // namespace

bool ParseCInteger(std::string_view text, std::size_t* consumed, bool* negative,
                   std::uint64_t* magnitude, bool* overflow) {
    std::size_t p = 0;
    const std::size_t n = text.size();
    // Leading whitespace and a single sign are allowed, as in strtol/strtoul. Trailing text is
    // left for the caller to check through consumed.
    while (p < n && IsCSpace(text[p])) {
        ++p;
    }
    bool minus = false;
    if (p < n && (text[p] == '+' || text[p] == '-')) {
        minus = text[p] == '-';
        ++p;
    }
    unsigned base = 10;
    // A leading "0" selects octal and is itself read as an octal digit, so "0" parses as 0. "08"
    // stops after the "0" with consumed 1, which the whole-text parsers then refuse.
    if (p < n && text[p] == '0') {
        // "0x" counts as a prefix only when a hex digit follows. Example: "0x" alone reads as
        // octal 0 with consumed 1, and "0x1F" reads as 31.
        if (p + 2 < n && (text[p + 1] == 'x' || text[p + 1] == 'X') &&
            DigitValue(text[p + 2]) < 16) {
            base = 16;
            p += 2;
        } else {
            base = 8;
        }
    }
    std::uint64_t value = 0;
    bool over = false;
    const std::size_t first_digit = p;
    while (p < n) {
        const unsigned d = static_cast<unsigned>(DigitValue(text[p]));
        if (d >= base) {
            break;
        }
        // value * base + d fits exactly when value <= (max - d) / base. After an overflow the
        // digits are still consumed, so consumed spans the whole number.
        if (value > (std::numeric_limits<std::uint64_t>::max() - d) / base) {
            over = true;
        } else {
            value = value * base + d;
        }
        ++p;
    }
    // Whitespace or a sign with no digit after it counts as no number: consumed is 0 and nothing
    // else is written.
    if (p == first_digit) {
        *consumed = 0;
        return false;
    }
    *consumed = p;
    *negative = minus;
    *magnitude = over ? std::numeric_limits<std::uint64_t>::max() : value;
    *overflow = over;
    return true;
}

bool ParseWholeLong32(std::string_view text, std::int32_t* value) {
    std::size_t consumed = 0;
    bool negative = false;
    bool overflow = false;
    std::uint64_t magnitude = 0;
    if (!ParseCInteger(text, &consumed, &negative, &magnitude, &overflow) ||
        consumed != text.size() || overflow) {
        return false;
    }
    // The accepted range is -2147483648..2147483647; "-0x80000000" is taken and "2147483648" is
    // refused.
    if (negative ? magnitude > 0x80000000ull : magnitude > 0x7FFFFFFFull) {
        return false;
    }
    *value = static_cast<std::int32_t>(negative ? -static_cast<std::int64_t>(magnitude)
                                                : static_cast<std::int64_t>(magnitude));
    return true;
}

bool ParseWholeULong32(std::string_view text, std::uint32_t* value) {
    std::size_t consumed = 0;
    bool negative = false;
    bool overflow = false;
    std::uint64_t magnitude = 0;
    if (!ParseCInteger(text, &consumed, &negative, &magnitude, &overflow) ||
        consumed != text.size() || overflow || magnitude > 0xFFFFFFFFull) {
        return false;
    }
    // strtoul negates a number written with a minus sign.
    const auto m = static_cast<std::uint32_t>(magnitude);
    *value = negative ? static_cast<std::uint32_t>(0u - m) : m;
    return true;
}

bool ParseWholeULongLong(std::string_view text, std::uint64_t* value) {
    std::size_t consumed = 0;
    bool negative = false;
    bool overflow = false;
    std::uint64_t magnitude = 0;
    if (!ParseCInteger(text, &consumed, &negative, &magnitude, &overflow) ||
        consumed != text.size() || overflow) {
        return false;
    }
    *value = negative ? 0ull - magnitude : magnitude;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Value conversions
// ---------------------------------------------------------------------------------------------

namespace {
template <class T>
bool ConvertSignedInRange(std::string_view text, T* target, std::int32_t low, std::int32_t high) {
    std::int32_t v = 0;
    // On any failure the target keeps its old value.
    if (!ParseWholeLong32(text, &v) || v < low || v > high) {
        return false;
    }
    *target = static_cast<T>(v);
    return true;
}

template <class T>
bool ConvertUnsignedInRange(std::string_view text, T* target, std::uint32_t high) {
    std::uint32_t v = 0;
    // A minus sign wraps first, so "-1" becomes 4294967295 and is refused for any high below that.
    if (!ParseWholeULong32(text, &v) || v > high) {
        return false;
    }
    *target = static_cast<T>(v);
    return true;
}
}  // namespace

bool ConvertStringToData(std::string_view text, bool* target) {
    std::size_t consumed = 0;
    bool negative = false;
    bool overflow = false;
    std::uint64_t magnitude = 0;
    // Any whole C integer is taken, including an overflowing one. Nonzero gives true and "0" or
    // "-0" gives false; words such as "true" are refused.
    if (!ParseCInteger(text, &consumed, &negative, &magnitude, &overflow) ||
        consumed != text.size()) {
        return false;
    }
    *target = magnitude != 0;
    return true;
}

bool ConvertStringToData(std::string_view text, std::int8_t* target) {
    return ConvertSignedInRange(text, target, -128, 127);
}

bool ConvertStringToData(std::string_view text, std::int16_t* target) {
    return ConvertSignedInRange(text, target, -32767, 32767);
}

// Takes the full signed 32-bit range, with no narrower bound.
bool ConvertStringToData(std::string_view text, int* target) {
    std::int32_t v = 0;
    if (!ParseWholeLong32(text, &v)) {
        return false;
    }
    *target = v;
    return true;
}

bool ConvertStringToData(std::string_view text, std::uint8_t* target) {
    return ConvertUnsignedInRange(text, target, 0xFF);
}

bool ConvertStringToData(std::string_view text, std::uint16_t* target) {
    return ConvertUnsignedInRange(text, target, 0xFFFF);
}

bool ConvertStringToData(std::string_view text, unsigned int* target) {
    return ConvertUnsignedInRange(text, target, 0xFFFFFFFFu);
}

// unsigned long is held to 32 bits here whatever its width on the platform.
bool ConvertStringToData(std::string_view text, unsigned long* target) {
    return ConvertUnsignedInRange(text, target, 0xFFFFFFFFu);
}

bool ConvertStringToData(std::string_view text, unsigned long long* target) {
    std::uint64_t v = 0;
    if (!ParseWholeULongLong(text, &v)) {
        return false;
    }
    *target = v;
    return true;
}

bool ConvertStringToData(std::string_view text, char* target) {
    // "'\0'" gives the NUL character, and otherwise exactly one character between single quotes is
    // taken. Only the first three or four characters are examined.
    if (text.size() >= 4 && text[0] == '\'' && text[1] == '\\' && text[2] == '0' &&
        text[3] == '\'') {
        *target = '\0';
        return true;
    }
    if (text.size() >= 3 && text[0] == '\'' && text[2] == '\'') {
        *target = text[1];
        return true;
    }
    return false;
}

bool ConvertStringToData(std::string_view text, char* target, std::size_t capacity) {
    // The text must start and end with a double quote, and there must be room for a terminator. No
    // escape sequences are handled, so any inner quotes are copied as they are.
    if (text.size() < 2 || text.front() != '"' || text.back() != '"' || capacity == 0) {
        return false;
    }
    const std::size_t length = text.size() - 2;
    // Example: capacity 100 takes at most 99 characters between the quotes.
    if (length > capacity - 1) {
        return false;
    }
    const char* in = text.data() + 1;
    for (std::size_t i = 0; i < length; ++i) {
        const char c = in[i];
        // 0x8A turns back into a line feed, undoing what PersistentWriteMacroFields writes.
        target[i] = static_cast<unsigned char>(c) == 0x8A ? '\n' : c;
    }
    target[length] = '\0';
    return true;
}

bool ConvertStringToBits(std::string_view text, unsigned bits, std::uint8_t* target) {
    std::uint8_t v = 0;
    if (!ConvertStringToData(text, &v)) {
        return false;
    }
    *target = bits >= 8 ? v : static_cast<std::uint8_t>(v & ((1u << bits) - 1u));
    return true;
}

namespace {
template <class E, std::size_t N>
bool ConvertByName(std::string_view text, E* target, const char* const (&names)[N]) {
    for (std::size_t i = 0; i < N; ++i) {
        // Matching is exact and case-sensitive, and the table index becomes the enum value, so
        // table order must follow enum order.
        if (text == names[i]) {
            *target = static_cast<E>(i);
            return true;
        }
    }
    return false;
}

template <class E, std::size_t N>
const char* NameOf(E value, const char* const (&names)[N]) {
    // A negative value turns into a huge index, so it also falls outside the table and gives "".
    const auto i = static_cast<std::size_t>(static_cast<int>(value));
    return i < N ? names[i] : "";
}

// Each name sits at the position of its enum value; ConvertByName and NameOf both depend on this
// order.
constexpr const char* kHangupHandshakeSendingModeNames[] = {"disabled", "enabled",
                                                            "enabled_with_sendback"};
constexpr const char* kDialoutStateNames[] = {"idle",
                                              "dialing_start",
                                              "dialing_wait_for_line_current",
                                              "dialing_wait_for_dial",
                                              "dialing_start2",
                                              "dialing_send_number",
                                              "dialing_wait_till_done",
                                              "waiting_for_handshake",
                                              "active",
                                              "wait_to_hang_up",
                                              "wait_before_idle",
                                              "wait_before_idle2"};
constexpr const char* kAnswerStateNames[] = {"idle",
                                             "answering",
                                             "waiting_for_security_handshake",
                                             "active",
                                             "wait_to_hang_up",
                                             "wait_before_idle",
                                             "wait_before_idle2"};
}  // namespace

bool ConvertStringToData(std::string_view text,
                         patch_link_hangup_handshake_sending_mode_type* target) {
    return ConvertByName(text, target, kHangupHandshakeSendingModeNames);
}

bool ConvertStringToData(std::string_view text, patch_link_dialout_state_type* target) {
    return ConvertByName(text, target, kDialoutStateNames);
}

bool ConvertStringToData(std::string_view text, patch_link_answer_state_type* target) {
    return ConvertByName(text, target, kAnswerStateNames);
}

const char* ConvertDataToString(patch_link_hangup_handshake_sending_mode_type value) {
    return NameOf(value, kHangupHandshakeSendingModeNames);
}

const char* ConvertDataToString(patch_link_dialout_state_type value) {
    return NameOf(value, kDialoutStateNames);
}

const char* ConvertDataToString(patch_link_answer_state_type value) {
    return NameOf(value, kAnswerStateNames);
}

// ---------------------------------------------------------------------------------------------
// Structure parser
// ---------------------------------------------------------------------------------------------

PersistentStructParser::PersistentStructParser(std::string_view value_text) : text_(value_text) {
    // Only text that starts with "{" and is shorter than a persistent line counts as a structure.
    // An invalid one starts stopped, so NextField returns false at once.
    valid_ = !text_.empty() && text_[0] == '{' && text_.size() < MAX_PERSISTENT_LINE_LENGTH;
    // Fields are searched from just past the opening "{".
    next_ = 1;
    stopped_ = !valid_;
}

bool PersistentStructParser::NextField() {
    // A "}" where a field name should start ends the structure, so "{}" has no fields.
    if (stopped_ || next_ >= text_.size() || text_[next_] == '}') {
        stopped_ = true;
        return false;
    }
    // The name runs to the next "=", so a name cannot contain "=".
    const std::size_t equals = text_.find('=', next_);
    if (equals == std::string_view::npos) {
        stopped_ = true;
        return false;
    }
    const std::size_t value_start = equals + 1;
    std::size_t value_end = 0;       // one past the value
    std::size_t separator_from = 0;  // where the search for "," or "}" starts
    if (value_start < text_.size() && text_[value_start] == '{') {
        // Nested values end at the brace that brings the depth back to 0. Example: "{b={}}" goes
        // 1, 2, 1, 0 and is taken whole; without a balancing brace the parse stops.
        int depth = 0;
        std::size_t p = value_start;
        for (; p < text_.size(); ++p) {
            if (text_[p] == '{') {
                ++depth;
            } else if (text_[p] == '}' && --depth == 0) {
                break;
            }
        }
        if (p >= text_.size()) {
            stopped_ = true;
            return false;
        }
        value_end = p + 1;
        separator_from = value_end;
    } else if (value_start < text_.size() && text_[value_start] == '"') {
        // A quoted value ends at the next quote, with no escapes.
        const std::size_t close = text_.find('"', value_start + 1);
        if (close == std::string_view::npos) {
            stopped_ = true;
            return false;
        }
        value_end = close + 1;
        separator_from = value_end;
    } else {
        // A plain value runs to the next ",", or, when there is none, to the next "}".
        std::size_t end = text_.find(',', value_start);
        if (end == std::string_view::npos) {
            end = text_.find('}', value_start);
        }
        value_end = end == std::string_view::npos ? text_.size() : end;
        separator_from = value_end;
    }
    // Name and value are views into the original text and are not trimmed.
    name_ = text_.substr(next_, equals - next_);
    value_ = text_.substr(value_start, value_end - value_start);
    // position_ counts the fields returned so far; callers compare it with "i[k]" names.
    ++position_;
    // The next field starts after the next comma. Without one, next_ lands on "}" or the end, so
    // the following call stops.
    const std::size_t comma = text_.find(',', separator_from);
    if (comma != std::string_view::npos) {
        next_ = comma + 1;
    } else {
        const std::size_t close = text_.find('}', separator_from);
        next_ = close == std::string_view::npos ? text_.size() : close;
    }
    return true;
}

bool FieldIsArrayElement(const PersistentStructParser& parser, int k) {
    char expected[24] = {'i', '['};
    // Example: k 3 builds "i[3]". A field name like "i[03]" does not match.
    const int written = std::snprintf(expected + 2, sizeof expected - 2, "%d]", k);
    if (written <= 0) {
        return false;
    }
    return parser.field_name() == std::string_view(expected, static_cast<std::size_t>(written) + 2);
}

// ---------------------------------------------------------------------------------------------
// Rows and reader steps
// ---------------------------------------------------------------------------------------------

namespace {
// Reads "index]" at the start of text; on success *rest is the text after "]".
bool ParseBracketedIndex(std::string_view text, std::size_t bound, std::size_t* index,
                         std::string_view* rest) {
    std::size_t consumed = 0;
    long long value = 0;
    // ParseIndex allows whitespace, a sign, hex and octal, so " 7]" and "0x0A]" are accepted. The
    // index must be followed directly by "]".
    if (!ParseIndex(text, &consumed, &value) || consumed >= text.size() || text[consumed] != ']') {
        return false;
    }
    // Negative indexes and those at or above bound are refused.
    if (value < 0 || static_cast<unsigned long long>(value) >= bound) {
        return false;
    }
    *index = static_cast<std::size_t>(value);
    *rest = text.substr(consumed + 1);
    return true;
}
}  // namespace

bool ParseSectionRow(std::string_view line, std::size_t element_count, std::size_t* index,
                     std::string_view* value) {
    // Example: "i[5]=abc" with element_count 8 gives index 5 and value "abc", while "i[8]=abc" is
    // refused.
    if (line.size() < 2 || line[0] != 'i' || line[1] != '[') {
        return false;
    }
    std::string_view rest;
    if (!ParseBracketedIndex(line.substr(2), element_count, index, &rest) || rest.empty() ||
        rest[0] != '=') {
        return false;
    }
    *value = rest.substr(1);
    return true;
}

bool ParseSection2DRow(std::string_view line, std::size_t first_bound, std::size_t second_bound,
                       std::size_t* index1, std::size_t* index2, std::string_view* value) {
    // Example: "i[1][2]=v" gives 1, 2 and "v", each index checked against its own bound.
    if (line.size() < 2 || line[0] != 'i' || line[1] != '[') {
        return false;
    }
    std::string_view rest;
    if (!ParseBracketedIndex(line.substr(2), first_bound, index1, &rest) || rest.empty() ||
        rest[0] != '[') {
        return false;
    }
    if (!ParseBracketedIndex(rest.substr(1), second_bound, index2, &rest) || rest.empty() ||
        rest[0] != '=') {
        return false;
    }
    *value = rest.substr(1);
    return true;
}

bool ConvertPersistentStringElement(std::string_view text, void* element, std::size_t capacity) {
    // Adapts the quoted-string conversion to the element converter signature; element is a char
    // buffer of capacity bytes.
    return ConvertStringToData(text, static_cast<char*>(element), capacity);
}

bool PassOverPersistentElement(std::string_view, void*, std::size_t) {
    // Takes any text and writes nothing, so rows can be accepted without storing them.
    return true;
}

bool NoTextFormPersistentElement(std::string_view, void*, std::size_t) {
    // Refuses every text, for elements that have no text form.
    return false;
}

bool ReadScalarLine(persistent_line_reader_t& reader, std::size_t name_length, void* target,
                    std::size_t capacity, persistent_element_converter_t convert) {
    std::string_view value;
    bool converted = false;
    // A line too short for the name, or without ">", is left unconverted and the call returns
    // false.
    if (ScalarValueText(reader.line(), name_length, &value)) {
        converted = convert(value, target, capacity);
    }
    // The reader always moves on, so a line that fails to convert is still consumed.
    reader.read_line();
    return converted;
}

std::size_t ReadSectionRows(persistent_line_reader_t& reader, void* target,
                            std::size_t element_size, std::size_t element_count,
                            std::size_t capacity, persistent_element_converter_t convert) {
    auto* base = static_cast<unsigned char*>(target);
    return ReadSectionRowsWith(reader, element_count,
                               [&](std::size_t index, std::string_view value) {
                                   // Element index lands at byte index * element_size. Example:
                                   // index 3 of 16-byte elements is byte 48.
                                   return convert(value, base + index * element_size, capacity);
                               });
}

std::size_t ReadSection2DRows(persistent_line_reader_t& reader, void* target,
                              std::size_t element_size, std::size_t first_bound,
                              std::size_t second_bound, std::size_t capacity,
                              persistent_element_converter_t convert) {
    auto* base = static_cast<unsigned char*>(target);
    std::size_t taken = 0;
    // The first read drops the current line, normally the section header. The loop then reads rows
    // until one fails.
    while (reader.read_line()) {
        std::size_t i = 0;
        std::size_t j = 0;
        std::string_view value;
        if (!ParseSection2DRow(reader.line(), first_bound, second_bound, &i, &j, &value) ||
            !convert(value, base + (i * second_bound + j) * element_size, capacity)) {
            // The row that failed stays as the reader's current line for the caller to examine.
            break;
        }
        ++taken;
    }
    return taken;
}

bool ParseVariable(persistent_line_reader_t& reader, std::string_view name, char* target,
                   std::size_t capacity) {
    // When the current line is not this variable, nothing is consumed and the caller can try
    // another name.
    if (!reader.has_line() || !LineIsScalarOf(reader.line(), name)) {
        return false;
    }
    // The result counts only the name match. A value that fails to convert still consumes the line
    // and leaves target as it was.
    ReadScalarLine(reader, name.size(), target, capacity, &ConvertPersistentStringElement);
    return true;
}

bool ParsePersistentStringArray(persistent_line_reader_t& reader, std::string_view name,
                                char* target, std::size_t element_count, std::size_t capacity) {
    if (!reader.has_line() || !LineIsSectionHeaderOf(reader.line(), name)) {
        return false;
    }
    // Each string element takes capacity bytes, so target spans element_count * capacity chars.
    // True means only that the header matched, not that any row was read.
    ReadSectionRows(reader, target, capacity, element_count, capacity,
                    &ConvertPersistentStringElement);
    return true;
}
