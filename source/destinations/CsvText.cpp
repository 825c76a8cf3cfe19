// CSV lines and fields.
#include "source/destinations/CsvText.h"

#include <cstdio>
#include <optional>

namespace destinations_csv {

namespace {

// When present it forces UTF-8 reading and is removed before lines are split.
constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// The code point at text[*position] and the position after it; nothing for an invalid sequence
// (overlong, surrogate, beyond U+10FFFF or cut short), which then counts one byte.
std::optional<char32_t> NextUtf8(std::string_view text, std::size_t* position) {
    const auto lead = static_cast<unsigned char>(text[*position]);
    if (lead < 0x80) {
        ++*position;
        return lead;
    }
    int length = 0;
    char32_t value = 0;
    char32_t minimum = 0;
    // The lead byte's high bits give the length (110xxxxx two, 1110xxxx three, 11110xxx four), and
    // its low bits start the value. minimum is the smallest value needing that length; it is used
    // below to reject overlong forms.
    if ((lead & 0xE0) == 0xC0) {
        length = 2, value = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, value = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, value = lead & 0x07, minimum = 0x10000;
    } else {
        ++*position;
        return std::nullopt;
    }
    // On every failure the position moves by one byte, so a caller walking the text always
    // advances.
    if (*position + static_cast<std::size_t>(length) > text.size()) {
        ++*position;
        return std::nullopt;
    }
    for (int i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[*position + i]);
        if ((next & 0xC0) != 0x80) {
            ++*position;
            return std::nullopt;
        }
        // Each continuation byte adds six bits: E2 82 AC gives (2 << 12) | (2 << 6) | 0x2C =
        // 0x20AC.
        value = (value << 6) | (next & 0x3F);
    }
    // C0 80 would give 0, below the two-byte minimum 0x80, and is refused as overlong.
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        ++*position;
        return std::nullopt;
    }
    *position += static_cast<std::size_t>(length);
    return value;
}

// Pure ASCII passes, and UTF-8 decodes it the same as Latin-1. A single invalid sequence anywhere
// makes the whole file Latin-1.
bool IsUtf8(std::string_view text) {
    for (std::size_t position = 0; position < text.size();) {
        if (!NextUtf8(text, &position)) {
            return false;
        }
    }
    return true;
}

std::string CodePointName(char32_t value) {
    char name[16];
    // At least four hex digits: 0x9 gives "U+0009", 0x1F600 gives "U+1F600".
    std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(value));
    return name;
}

// The line as gateway text; the first reason it cannot be given to the gateway, if any.
CsvLine DecodeLine(int number, std::string_view raw, bool utf8) {
    CsvLine line;
    line.number = number;
    std::size_t characters = 0;
    for (std::size_t position = 0; position < raw.size();) {
        // In Latin-1 mode each byte is its own code point, so only UTF-8 decoding can yield values
        // above 0xFF.
        char32_t value = static_cast<unsigned char>(raw[position]);
        if (utf8) {
            const auto decoded = NextUtf8(raw, &position);
            if (!decoded) {
                // Only the first problem of a line is kept. The offending character is still shown
                // as '?'.
                if (line.problem.empty()) {
                    line.problem = ": the line is not UTF-8 text";
                }
                value = '?';
            } else {
                value = *decoded;
            }
        } else {
            ++position;
        }
        if (value > 0xFF) {
            if (line.problem.empty()) {
                line.problem = ": the character " + CodePointName(value) +
                               " cannot be stored on the gateway (8-bit text)";
            }
            value = '?';
        } else if ((value < 0x20 && value != '\t') || value == 0x7F) {
            if (line.problem.empty()) {
                line.problem = ": the line is not text (it holds the control character " +
                               CodePointName(value) + ")";
            }
            value = '?';
        }
        // Characters are counted after decoding, so a multi-byte character counts once. Past 1023
        // the rest is decoded but not added, and the length reason replaces any earlier problem.
        if (++characters > kMaxCsvLineLength) {
            line.problem = ": the line is longer than 1023 characters";
            continue;  // shown cut, reported whole
        }
        line.text += static_cast<char>(value);
    }
    return line;
}

}  // namespace

std::vector<CsvLine> SplitCsvLines(std::string_view bytes) {
    bool utf8 = false;
    // With a byte-order mark the file is read as UTF-8 even if it is invalid. Bad sequences are
    // then reported per line instead of switching to Latin-1.
    if (bytes.substr(0, kUtf8ByteOrderMark.size()) == kUtf8ByteOrderMark) {
        bytes.remove_prefix(kUtf8ByteOrderMark.size());
        utf8 = true;
    } else {
        utf8 = IsUtf8(bytes);
    }
    std::vector<CsvLine> lines;
    int number = 0;
    while (!bytes.empty()) {
        const std::size_t end = bytes.find('\n');
        std::string_view raw = bytes.substr(0, end);
        // Without another '\n' the rest is the last line. After a final '\n' the input is empty,
        // so no empty last line is added, and an empty file gives no lines.
        bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
        // Only a CR just before the LF is dropped. A CR elsewhere stays and is refused as a
        // control character.
        if (!raw.empty() && raw.back() == '\r') {
            raw.remove_suffix(1);
        }
        lines.push_back(DecodeLine(++number, raw, utf8));
    }
    return lines;
}

namespace {

std::string WithoutLeadingBlanks(std::string_view field) {
    // Only spaces are removed; tabs and trailing blanks stay.
    while (!field.empty() && field.front() == ' ') {
        field.remove_prefix(1);
    }
    return std::string(field);
}

}  // namespace

std::vector<std::string> SplitFieldsOutsideQuotes(std::string_view line) {
    std::vector<std::string> fields;
    bool inside_quotes = false;
    std::size_t start = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
        // Quotes stay in the field and only toggle the comma rule: a, "b,c",d gives a, "b,c" with
        // its quotes, and d.
        if (line[i] == '"') {
            inside_quotes = !inside_quotes;
        } else if (line[i] == ',' && !inside_quotes) {
            fields.push_back(WithoutLeadingBlanks(line.substr(start, i - start)));
            start = i + 1;
        }
    }
    // The last field is always added, so an empty line gives one empty field and a trailing comma
    // gives a trailing empty one.
    fields.push_back(WithoutLeadingBlanks(line.substr(start)));
    return fields;
}

std::vector<std::string> SplitQuotedCsvFields(std::string_view line) {
    std::vector<std::string> fields;
    std::size_t i = 0;
    while (true) {
        std::string field;
        // Only a quote as the very first character makes a quoted field. A blank before it leaves
        // the field unquoted, quotes included.
        if (i < line.size() && line[i] == '"') {
            ++i;
            while (i < line.size()) {
                if (line[i] == '"') {
                    // A doubled quote is one literal quote: "a""b",c gives a"b and c. A quote that
                    // is never closed runs to the end of the line.
                    if (i + 1 < line.size() && line[i + 1] == '"') {
                        field += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += line[i++];
            }
            // Anything between the closing quote and the comma belongs to the field as well.
            while (i < line.size() && line[i] != ',') {
                field += line[i++];
            }
        } else {
            while (i < line.size() && line[i] != ',') {
                field += line[i++];
            }
        }
        fields.push_back(std::move(field));
        // After a trailing comma i equals the size, so one more pass adds an empty last field:
        // "a," gives "a" and "".
        if (i >= line.size()) {
            break;
        }
        ++i;  // the comma
    }
    return fields;
}

}  // namespace destinations_csv
