// Macro storage shared with the gateway: 100 bytes holding a line count and packed
// lines (command number little-endian 16-bit, data length, data bytes), and the macro table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "zir_345/persist.h"

constexpr std::size_t MACRO_STORAGE_SIZE = 100;
constexpr int NUM_MACROS = 700;
constexpr int FIRST_MACRO_NUMBER = 300;
constexpr int LAST_MACRO_NUMBER = 999;
// A line fits when bytes used so far (counting byte 0) plus its data length are below this.
constexpr std::size_t MACRO_FIT_LIMIT = 98;
// Data text of one line: at most 99 characters and the terminator.
constexpr std::size_t MACRO_DATA_TEXT_CAPACITY = 100;

// Gateway commands used in macros of this console.
constexpr std::uint16_t MACRO_COMMAND_SEND_TONE = 40;
constexpr std::uint16_t MACRO_COMMAND_SPEAK_TEXT = 66;
constexpr std::uint16_t MACRO_COMMAND_SEND_CW = 118;

// All zeros is the empty macro.
struct macro_storage_t {
    std::uint8_t bytes[MACRO_STORAGE_SIZE];

    void clear();
    std::uint8_t line_count() const { return bytes[0]; }
    bool is_empty() const { return bytes[0] == 0; }
    // Bytes used by the count and the lines (1 for an empty macro); stops at a malformed line.
    std::size_t used_bytes() const;
    bool operator==(const macro_storage_t& other) const;
};
static_assert(sizeof(macro_storage_t) == MACRO_STORAGE_SIZE);

// One line as the persistent text carries it: {cmd=...,data="..."}.
struct persistent_macro_cmd_t {
    std::uint16_t cmd;
    char data[MACRO_DATA_TEXT_CAPACITY];
};

// Macro number 300..999 to table index 0..699; outside is an internal error
// ("macro_index < NUM_MACROS") and gives -1.
int MacroIndexFromNumber(int macro_number);
bool MacroNumberIsEditable(int macro_number);

// Persistent text of a macro: a structure of "i[k]" fields holding
// persistent_macro_cmd_t structures. The macro is emptied first, then each line is appended with
// the builder; a line that does not fit is dropped. False (macro unchanged) when the text is not a
// structure.
bool ConvertStringToData(std::string_view text, macro_storage_t* target);

class PersistentStructureWriter;
// Writes the lines through an opened writer (the caller closes it), one nested field per line:
// i[k]={cmd=0x..,data="..."}, the data quoted with line feeds as 0x8A, the form the reader takes
// back. A command number above 1000 stops the writing.
void PersistentWriteMacroFields(PersistentStructureWriter& writer, const macro_storage_t& macro);
// The gateway's own form: data as a byte array of 100 elements (the data, a terminator, zeros),
// i[k]={cmd=0x..,data={i[0]=..,...,i[99]=0}}. The reader does not take this form back.
void PersistentWriteMacroFieldsAsByteArrays(PersistentStructureWriter& writer,
                                            const macro_storage_t& macro);
// Writes the whole macro (quoted data) as a nested field `name` of an open writer ("{}" when
// empty).
void PersistentWriteMacro(PersistentStructureWriter& writer, const char* name,
                          const macro_storage_t& macro);
