// The persistence buffer and persist_printf.
#include "zir_345/PersistenceBuffer.h"

#include <cstdarg>
#include <cstdio>

#include "zir_345/internal_error.h"

// The target of persist_printf; it is null until some buffer's select() is called.
PersistenceBuffer* persist_printf_buffer = nullptr;

// The first byte is zeroed so that data() reads as an empty string before anything is terminated.
PersistenceBuffer::PersistenceBuffer() : data_(new char[PERSISTENCE_BUFFER_SIZE]) {
    data_[0] = '\0';
}

// The pointer is cleared only if it points at this buffer. Later persist_printf calls then report
// a missing buffer instead of writing into freed memory.
PersistenceBuffer::~PersistenceBuffer() {
    if (persist_printf_buffer == this) {
        persist_printf_buffer = nullptr;
    }
}

void PersistenceBuffer::select() {
    persist_printf_buffer = this;
}

// Once the length passes the maximum, it stays invalid and every later byte is dropped. The last
// array byte is kept for the terminator.
void PersistenceBuffer::push_byte(char byte) {
    if (length_is_valid()) {
        data_[length_++] = byte;
    }
}

const char* PersistenceBuffer::terminate() {
    if (length_is_valid()) {
        data_[length_] = '\0';
    } else {
        data_[PERSISTENCE_BUFFER_SIZE - 1] = '\0';
    }
    return data_.get();
}

std::string_view PersistenceBuffer::text() const {
    if (length_is_valid()) {
        return std::string_view(data_.get(), static_cast<std::size_t>(length_));
    }
    return std::string_view(data_.get(), PERSISTENCE_BUFFER_SIZE - 1);
}

int persist_printf(const char* format, ...) {
    if (!ZIR_CHECK(persist_printf_buffer != NULL)) {
        return 0;
    }
    char temporary[MAX_PERSIST_PRINTF_SIZE];
    va_list arguments;
    va_start(arguments, format);
    // vsnprintf returns the full formatted length even when the output was cut short to fit the
    // temporary, which is why that length is checked next.
    int length = std::vsnprintf(temporary, sizeof temporary, format, arguments);
    va_end(arguments);
    // A negative result means a formatting failure; nothing is pushed.
    if (length < 0) {
        return 0;
    }
    if (!ZIR_CHECK(length < MAX_PERSIST_PRINTF_SIZE)) {
        length = MAX_PERSIST_PRINTF_SIZE - 1;
    }
    // Bytes are pushed one at a time, so a buffer that is full drops the excess without
    // overrunning.
    for (int i = 0; i < length; ++i) {
        persist_printf_buffer->push_byte(temporary[i]);
    }
    return length;
}
