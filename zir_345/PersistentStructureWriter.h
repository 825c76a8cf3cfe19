// Writes one structure value of the persistent text format field by field into the
// selected persistence buffer (persist_printf); the reader in persist reads what it writes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>

class PersistentStructureWriter {
public:
    PersistentStructureWriter() = default;

    // The separator becomes "{"; nothing is written.
    void Open() { separator_ = '{'; }
    // "{}" when no field was written, else "}".
    void Close();

    // "%c%s=0x%X": unsigned 16-bit, hexadecimal upper case.
    void WriteUint16Field(const char* name, std::uint16_t value);
    // "%c%s=0x%lX": 32-bit, hexadecimal upper case.
    void WriteUint32Field(const char* name, std::uint32_t value);
    // "%c%s=%s": the text unchanged; a text containing "," is an internal error
    // ("strchr ( s, ',' ) == NULL") and the field is written without its value.
    void WriteTextField(const char* name, const char* text);
    // "%c%s=\"%s\"": the text between double quotes, not escaped.
    void WriteQuotedTextField(const char* name, const char* text);
    // "%c%s=" then an inner structure {i[0]=%d,i[1]=%d,...}: each byte as a signed decimal.
    void WriteByteArrayField(const char* name, const std::uint8_t* bytes, std::size_t count);

    // Nested structure: "%c%s=" and then the inner value, written by write_inner with a second,
    // already opened writer, which is closed afterwards.
    template <class WriteInner>
    void WriteNestedField(const char* name, WriteInner&& write_inner) {
        StartNestedField(name);
        PersistentStructureWriter inner;
        inner.Open();
        std::forward<WriteInner>(write_inner)(inner);
        inner.Close();
    }
    // The first half of a nested field: writes "%c%s=" and sets the separator to ",". The caller
    // then opens, fills and closes a second writer.
    void StartNestedField(const char* name);

    bool wrote_field() const { return separator_ == ','; }

private:
    char separator_ = '{';
};
