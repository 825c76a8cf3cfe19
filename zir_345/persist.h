// Persistent text format of the gateway: the line reader, the value conversions
// (ConvertStringToData), the structure parser and the reader steps for scalars and sections.
// The mirror identifies a variable by its name and calls the step that belongs to its kind; the
// steps hold no names themselves. Nothing here allocates per line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// ---------------------------------------------------------------------------------------------
// Line reader
// ---------------------------------------------------------------------------------------------

constexpr std::size_t MAX_PERSISTENT_LINE_LENGTH = 4096;

// One per read of a text. The input ends at its given length or at the first NUL, whichever
// comes first. A "\r" following any taken character is skipped; "\n" ends a line; a line longer
// than 4096 characters is cut and its rest read as the next line.
class persistent_line_reader_t {
public:
    persistent_line_reader_t(const char* text, std::size_t length);
    explicit persistent_line_reader_t(std::string_view text)
        : persistent_line_reader_t(text.data(), text.size()) {}

    persistent_line_reader_t(const persistent_line_reader_t&) = delete;
    persistent_line_reader_t& operator=(const persistent_line_reader_t&) = delete;

    // Reads the next line into the line buffer. Returns false (and leaves an empty line with
    // has_line() false) when the input was already used up.
    bool read_line();

    // True while the current line is a line of the input (false before the first read_line and
    // after a read_line that found no input left).
    bool has_line() const { return has_line_; }
    // The input text has been used up: no further line can be read.
    bool exhausted() const { return position_ >= length_; }

    std::string_view line() const { return std::string_view(line_, line_length_); }
    // The current line, NUL-terminated.
    const char* c_str() const { return line_; }
    std::size_t position() const { return position_; }

private:
    const char* text_;
    std::size_t length_;  // effective length (up to the first NUL)
    std::size_t position_ = 0;
    std::size_t line_length_ = 0;
    bool has_line_ = false;
    char line_[MAX_PERSISTENT_LINE_LENGTH + 1];
};

// ---------------------------------------------------------------------------------------------
// Line recognition. The exact rule: the line starts with "<" (scalar, container) or "[" (section
// header), then exactly the name, then "=" (scalar, container) or "]" (section header).
// ---------------------------------------------------------------------------------------------

enum class persistent_line_kind_t { other, scalar, section_header };

struct persistent_line_name_t {
    persistent_line_kind_t kind = persistent_line_kind_t::other;
    std::string_view name;  // for a scalar the text between "<" and the first "="; for a header
                            // the text between "[" and the first "]"
};

// Splits off the name for a hash lookup: "<name=..." gives scalar/name, "[name]..." gives
// section_header/name; any other line (or a line without "=" / "]") gives other.
persistent_line_name_t ExtractPersistentLineName(std::string_view line);

// "<" name "=" at the start of the line.
bool LineIsScalarOf(std::string_view line, std::string_view name);
// "[" name "]" at the start of the line; anything after "]" is ignored.
bool LineIsSectionHeaderOf(std::string_view line, std::string_view name);

// The value text of a scalar line whose "<" name "=" is name_length + 2 characters long: the text
// after that "=" up to, not including, the first ">" after it. False when there is no such ">".
bool ScalarValueText(std::string_view line, std::size_t name_length, std::string_view* value);

// Row forms "i[" index "]=" value and "i[" index1 "][" index2 "]=" value. Indexes are read with C
// integer syntax (blanks, sign, 0x hexadecimal, leading 0 octal) and must be >= 0 and below the
// bound. False when the line is not such a row or an index is out of bounds.
bool ParseSectionRow(std::string_view line, std::size_t element_count, std::size_t* index,
                     std::string_view* value);
bool ParseSection2DRow(std::string_view line, std::size_t first_bound, std::size_t second_bound,
                       std::size_t* index1, std::size_t* index2, std::string_view* value);

// ---------------------------------------------------------------------------------------------
// C integer syntax on views (strtol / strtoul / strtoull semantics without allocation)
// ---------------------------------------------------------------------------------------------

// Reads optional blanks, an optional sign, and a number with base chosen by prefix (0x/0X hex,
// leading 0 octal, else decimal) from the start of text. On success *consumed is the number of
// characters used (like strtol's end pointer), *negative the sign, *magnitude the absolute value
// and *overflow whether the magnitude exceeded 64 bits. False when no digit was found.
bool ParseCInteger(std::string_view text, std::size_t* consumed, bool* negative,
                   std::uint64_t* magnitude, bool* overflow);

// Whole-text conversions with the C library's ranges (32-bit long as on the gateway).
bool ParseWholeLong32(std::string_view text, std::int32_t* value);      // strtol, 32-bit
bool ParseWholeULong32(std::string_view text, std::uint32_t* value);    // strtoul, 32-bit
bool ParseWholeULongLong(std::string_view text, std::uint64_t* value);  // strtoull

// ---------------------------------------------------------------------------------------------
// Value conversions (ConvertStringToData). True and stored on success; false and the target
// unchanged otherwise. The text is a view (need not be NUL-terminated).
// ---------------------------------------------------------------------------------------------

// An enumeration stored by name: the index of the matching name is the value.
template <class E, std::size_t N>
bool ConvertNameToData(std::string_view text, const char* const (&names)[N], E* target) {
    for (std::size_t i = 0; i < N; ++i) {
        if (text == names[i]) {
            *target = static_cast<E>(i);
            return true;
        }
    }
    return false;
}

bool ConvertStringToData(std::string_view text, bool* target);                // any integer
bool ConvertStringToData(std::string_view text, std::int8_t* target);         // -128..127
bool ConvertStringToData(std::string_view text, std::int16_t* target);        // -32767..32767
bool ConvertStringToData(std::string_view text, int* target);                 // strtol 32-bit
bool ConvertStringToData(std::string_view text, std::uint8_t* target);        // 0..255
bool ConvertStringToData(std::string_view text, std::uint16_t* target);       // 0..65535
bool ConvertStringToData(std::string_view text, unsigned int* target);        // strtoul 32-bit
bool ConvertStringToData(std::string_view text, unsigned long* target);       // strtoul 32-bit
bool ConvertStringToData(std::string_view text, unsigned long long* target);  // strtoull
bool ConvertStringToData(std::string_view text, char* target);                // 'c' or '\0'
// String of capacity n (n counts the NUL): "\"" at most n-1 characters "\"", 0x8A -> "\n".
bool ConvertStringToData(std::string_view text, char* target, std::size_t capacity);

// Enumerations read by name.
enum class patch_link_hangup_handshake_sending_mode_type : int {
    disabled = 0,
    enabled = 1,
    enabled_with_sendback = 2,
};
enum class patch_link_dialout_state_type : int {
    idle = 0,
    dialing_start = 1,
    dialing_wait_for_line_current = 2,
    dialing_wait_for_dial = 3,
    dialing_start2 = 4,
    dialing_send_number = 5,
    dialing_wait_till_done = 6,
    waiting_for_handshake = 7,
    active = 8,
    wait_to_hang_up = 9,
    wait_before_idle = 10,
    wait_before_idle2 = 11,
};
enum class patch_link_answer_state_type : int {
    idle = 0,
    answering = 1,
    waiting_for_security_handshake = 2,
    active = 3,
    wait_to_hang_up = 4,
    wait_before_idle = 5,
    wait_before_idle2 = 6,
};

bool ConvertStringToData(std::string_view text,
                         patch_link_hangup_handshake_sending_mode_type* target);
bool ConvertStringToData(std::string_view text, patch_link_dialout_state_type* target);
bool ConvertStringToData(std::string_view text, patch_link_answer_state_type* target);

// The name of an enumeration value ("" for a value outside the type).
const char* ConvertDataToString(patch_link_hangup_handshake_sending_mode_type value);
const char* ConvertDataToString(patch_link_dialout_state_type value);
const char* ConvertDataToString(patch_link_answer_state_type value);

// Converts a bit-width member: the number is read with the member's read type and cut to its
// low `bits` bits. Used by the field readers; handy for tests.
bool ConvertStringToBits(std::string_view text, unsigned bits, std::uint8_t* target);

// ---------------------------------------------------------------------------------------------
// Structure parser
// ---------------------------------------------------------------------------------------------

// Walks the fields of a structure value "{" name "=" value { "," name "=" value } "}".
// Values are views into the text given at construction (which must outlive the parser):
// a nested structure keeps its braces, a quoted value keeps its double quotes.
class PersistentStructParser {
public:
    explicit PersistentStructParser(std::string_view value_text);

    // False when the value does not start with "{" or is 4096 characters or longer.
    bool valid() const { return valid_; }

    // Moves to the next field. False when reading stops (end of text, a field starting with "}",
    // a name without "=", a nested value without its matching "}", a quote without its end).
    bool NextField();

    std::string_view field_name() const { return name_; }
    std::string_view field_value() const { return value_; }
    bool field_is(std::string_view tag) const { return name_ == tag; }
    // Number of fields delivered so far, minus one: the position of the current field.
    int field_position() const { return position_; }

private:
    std::string_view text_;
    std::size_t next_ = 0;
    std::string_view name_;
    std::string_view value_;
    int position_ = -1;
    bool valid_ = false;
    bool stopped_ = false;
};

// True when the current field is named "i[%d]" with k exactly.
bool FieldIsArrayElement(const PersistentStructParser& parser, int k);

// An array inside a structure: a structure whose field at position k is named "i[k]"; a field with
// another name is skipped, fields beyond count are skipped. False when the text is not a structure.
template <class T>
bool ConvertStringToArray(std::string_view text, T* elements, std::size_t count) {
    PersistentStructParser parser(text);
    if (!parser.valid()) {
        return false;
    }
    while (parser.NextField()) {
        const int k = parser.field_position();
        if (static_cast<std::size_t>(k) < count && FieldIsArrayElement(parser, k)) {
            ConvertStringToData(parser.field_value(), &elements[k]);
        }
    }
    return true;
}

// Generic structure conversion: every field is offered to ParsePersistentField(parser, target),
// the structure type's field reader (declared next to each type).
template <class T>
bool ConvertStructFields(std::string_view text, T* target) {
    PersistentStructParser parser(text);
    if (!parser.valid()) {
        return false;
    }
    while (parser.NextField()) {
        ParsePersistentField(parser, target);
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Reader steps. The "Read..." forms expect the reader on a line already recognised as the
// variable's (by the exact rule or by a name lookup); the "Parse..." forms test the line against
// a name first and return false (reader untouched) when it is not the variable's.
// Each step leaves the line that follows the variable's text as the current line.
// ---------------------------------------------------------------------------------------------

// Type-erased element conversion: converts text into the element; capacity is the string
// capacity for string elements and is ignored otherwise.
using persistent_element_converter_t = bool (*)(std::string_view text, void* element,
                                                std::size_t capacity);

template <class T>
bool ConvertPersistentElement(std::string_view text, void* element, std::size_t) {
    return ConvertStringToData(text, static_cast<T*>(element));
}
bool ConvertPersistentStringElement(std::string_view text, void* element, std::size_t capacity);
// Values that are accepted and not stored (band_edges, hf_scan_edges).
bool PassOverPersistentElement(std::string_view text, void* element, std::size_t capacity);
// Types without a text form (beacon_state_type, word_t): never converts.
bool NoTextFormPersistentElement(std::string_view text, void* element, std::size_t capacity);

// Scalar step on a recognised line: converts the value (when the line has its ">") with
// convert(value, target, capacity), then reads the next line. Returns whether the value converted.
bool ReadScalarLine(persistent_line_reader_t& reader, std::size_t name_length, void* target,
                    std::size_t capacity, persistent_element_converter_t convert);

// One-dimensional section step on a recognised header: reads rows until one fails (that line
// stays current). Element k is at target + k * element_size. Returns the number of rows taken.
std::size_t ReadSectionRows(persistent_line_reader_t& reader, void* target,
                            std::size_t element_size, std::size_t element_count,
                            std::size_t capacity, persistent_element_converter_t convert);

// Two-dimensional section step on a recognised header: element [i][j] is at
// target + (i * second_bound + j) * element_size.
std::size_t ReadSection2DRows(persistent_line_reader_t& reader, void* target,
                              std::size_t element_size, std::size_t first_bound,
                              std::size_t second_bound, std::size_t capacity,
                              persistent_element_converter_t convert);

// Row-callback form of the one-dimensional step: row(index, value) returns whether the row
// converted. Used by the containers.
template <class RowFunction>
std::size_t ReadSectionRowsWith(persistent_line_reader_t& reader, std::size_t element_count,
                                RowFunction&& row) {
    std::size_t taken = 0;
    while (reader.read_line()) {
        std::size_t index = 0;
        std::string_view value;
        if (!ParseSectionRow(reader.line(), element_count, &index, &value) || !row(index, value)) {
            break;
        }
        ++taken;
    }
    return taken;
}

// Typed forms that also test the name, for callers without a name table.
template <class T>
bool ParseVariable(persistent_line_reader_t& reader, std::string_view name, T* target) {
    if (!reader.has_line() || !LineIsScalarOf(reader.line(), name)) {
        return false;
    }
    ReadScalarLine(reader, name.size(), target, 0, &ConvertPersistentElement<T>);
    return true;
}
// String scalar of the given capacity.
bool ParseVariable(persistent_line_reader_t& reader, std::string_view name, char* target,
                   std::size_t capacity);

template <class T>
bool ParsePersistentArray(persistent_line_reader_t& reader, std::string_view name, T* target,
                          std::size_t element_count) {
    if (!reader.has_line() || !LineIsSectionHeaderOf(reader.line(), name)) {
        return false;
    }
    ReadSectionRows(reader, target, sizeof(T), element_count, 0, &ConvertPersistentElement<T>);
    return true;
}
// Section of strings, each of `capacity` bytes (target points at element_count * capacity bytes).
bool ParsePersistentStringArray(persistent_line_reader_t& reader, std::string_view name,
                                char* target, std::size_t element_count, std::size_t capacity);

template <class T, std::size_t SecondBound>
bool ParsePersistent2DArray(persistent_line_reader_t& reader, std::string_view name,
                            T (*target)[SecondBound], std::size_t first_bound) {
    if (!reader.has_line() || !LineIsSectionHeaderOf(reader.line(), name)) {
        return false;
    }
    ReadSection2DRows(reader, target, sizeof(T), first_bound, SecondBound, 0,
                      &ConvertPersistentElement<T>);
    return true;
}
