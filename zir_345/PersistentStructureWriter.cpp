// Field-by-field writer of one persistent structure value.
#include "zir_345/PersistentStructureWriter.h"

#include <cstring>

#include "zir_345/PersistenceBuffer.h"
#include "zir_345/internal_error.h"

// A separator that is still '{' means no field was written since Open, so the braces are written
// as an empty pair.
void PersistentStructureWriter::Close() {
    persist_printf(separator_ == '{' ? "{}" : "}");
}

// Every field method writes the current separator and then sets it to ','. The first field
// therefore opens the structure with '{', and each later one is preceded by a comma.
void PersistentStructureWriter::WriteUint16Field(const char* name, std::uint16_t value) {
    persist_printf("%c%s=0x%X", separator_, name, static_cast<unsigned>(value));
    separator_ = ',';
}

void PersistentStructureWriter::WriteUint32Field(const char* name, std::uint32_t value) {
    persist_printf("%c%s=0x%lX", separator_, name, static_cast<unsigned long>(value));
    separator_ = ',';
}

void PersistentStructureWriter::WriteTextField(const char* name, const char* text) {
    const char* s = text == nullptr ? "" : text;
    // A comma would end the field early when read back.
    // clang-format off
    if (!ZIR_CHECK(strchr ( s, ',' ) == NULL)) {
        s = "";
    }
    // clang-format on
    persist_printf("%c%s=%s", separator_, name, s);
    separator_ = ',';
}

void PersistentStructureWriter::WriteQuotedTextField(const char* name, const char* text) {
    persist_printf("%c%s=\"%s\"", separator_, name, text == nullptr ? "" : text);
    separator_ = ',';
}

// Uses its own local separator for the inner structure, so the writer's separator only records
// that the outer field exists. Each byte is cast to int8_t, so 200 prints as -56, and a count of 0
// gives "{}".
void PersistentStructureWriter::WriteByteArrayField(const char* name, const std::uint8_t* bytes,
                                                    std::size_t count) {
    StartNestedField(name);
    char separator = '{';
    for (std::size_t i = 0; i < count; ++i) {
        persist_printf("%ci[%d]=%d", separator, static_cast<int>(i),
                       static_cast<int>(static_cast<std::int8_t>(bytes[i])));
        separator = ',';
    }
    persist_printf(separator == '{' ? "{}" : "}");
}

// Sets the separator to ',' before the inner value is written, so the next outer field is
// separated from the nested one.
void PersistentStructureWriter::StartNestedField(const char* name) {
    persist_printf("%c%s=", separator_, name);
    separator_ = ',';
}
