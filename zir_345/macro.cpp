// Macro storage, macro numbers and the persistent text of a macro.
#include "zir_345/macro.h"

#include <cstdio>
#include <cstring>

#include "zir_345/PersistentStructureWriter.h"
#include "zir_345/internal_error.h"
#include "zir_345/macro_parser.h"
#include "zir_345/persist_types.h"

void macro_storage_t::clear() {
    std::memset(bytes, 0, sizeof bytes);
}

// Counting starts at 1 for the count byte. Each line adds its 3-byte header (command low, command
// high, length) plus its data. Example: lines with 10 and 0 data bytes give 1 + 13 + 3 = 17.
std::size_t macro_storage_t::used_bytes() const {
    std::size_t used = 1;
    for (macro_parser_t walker(*this); !walker.finished(); walker.next()) {
        used += 3u + walker.data_length();
    }
    return used;
}

bool macro_storage_t::operator==(const macro_storage_t& other) const {
    return std::memcmp(bytes, other.bytes, sizeof bytes) == 0;
}

int MacroIndexFromNumber(int macro_number) {
    // Unsigned, so a number below 300 fails the same rule as one above 999.
    const unsigned macro_index = static_cast<unsigned>(macro_number - FIRST_MACRO_NUMBER);
    if (!ZIR_CHECK(macro_index < NUM_MACROS)) {
        return -1;
    }
    return static_cast<int>(macro_index);
}

// The editable range is the whole table range, 300..999.
bool MacroNumberIsEditable(int macro_number) {
    return macro_number >= FIRST_MACRO_NUMBER && macro_number <= LAST_MACRO_NUMBER;
}

bool ConvertStringToData(std::string_view text, macro_storage_t* target) {
    PersistentStructParser parser(text);
    // Validity is checked before clearing, so a text that is not a structure leaves the target as
    // it was.
    if (!parser.valid()) {
        return false;
    }
    // The builder only resets the count byte. Zeroing all 100 bytes first means two macros with
    // the same lines also compare equal under the byte-wise operator==.
    target->clear();
    macro_builder_t builder(target);
    while (parser.NextField()) {
        // Only a field whose name is exactly "i[k]", with k the parser's field position, is taken
        // as a line; any other field is passed over.
        if (!FieldIsArrayElement(parser, parser.field_position())) {
            continue;
        }
        persistent_macro_cmd_t line{};
        // A line whose text does not convert is skipped. A line that does not fit leaves the
        // storage unchanged, so later, shorter lines can still be appended.
        if (ConvertStringToData(parser.field_value(), &line)) {
            builder.append(line.cmd, std::string_view(line.data));
        }
    }
    return true;
}

namespace {
// Shared by the quoted-text and byte-array forms. Only the writing of "data" differs, and it is
// passed in as write_data.
template <class WriteData>
void WriteMacroLines(PersistentStructureWriter& writer, const macro_storage_t& macro,
                     WriteData&& write_data) {
    // Sixteen bytes hold "i[" plus the line index, "]" and the terminator.
    char name[16];
    for (macro_parser_t walker(macro); !walker.finished(); walker.next()) {
        // Lines from the first command above 1000 onward are not written at all.
        if (walker.command() > 1000) {
            break;
        }
        std::snprintf(name, sizeof name, "i[%d]", walker.line_index());
        writer.WriteNestedField(name, [&](PersistentStructureWriter& line) {
            line.WriteUint16Field("cmd", walker.command());
            write_data(line, walker);
        });
    }
}
}  // namespace

void PersistentWriteMacroFields(PersistentStructureWriter& writer, const macro_storage_t& macro) {
    WriteMacroLines(writer, macro,
                    [](PersistentStructureWriter& line, const macro_parser_t& walker) {
                        // Line feeds travel as the byte 0x8A inside quoted strings.
                        char text[MACRO_DATA_TEXT_CAPACITY];
                        const std::string_view data = walker.data_text();
                        // data_text holds at most 99 characters, so the terminator written after
                        // it stays inside the 100-byte buffer.
                        for (std::size_t i = 0; i < data.size(); ++i) {
                            text[i] = data[i] == '\n' ? static_cast<char>(0x8A) : data[i];
                        }
                        text[data.size()] = '\0';
                        line.WriteQuotedTextField("data", text);
                    });
}

void PersistentWriteMacroFieldsAsByteArrays(PersistentStructureWriter& writer,
                                            const macro_storage_t& macro) {
    WriteMacroLines(writer, macro,
                    [](PersistentStructureWriter& line, const macro_parser_t& walker) {
                        // Zero-filling makes the bytes after the data into the terminator and the
                        // trailing zeros. All 100 elements are written whatever the data length.
                        std::uint8_t data[MACRO_STORAGE_SIZE] = {};
                        std::memcpy(data, walker.data(), walker.data_length());
                        line.WriteByteArrayField("data", data, sizeof data);
                    });
}

void PersistentWriteMacro(PersistentStructureWriter& writer, const char* name,
                          const macro_storage_t& macro) {
    writer.WriteNestedField(
        name, [&](PersistentStructureWriter& inner) { PersistentWriteMacroFields(inner, macro); });
}
