// The persistence buffer: a large text buffer into which formatted output is appended
// through persist_printf, and the process-wide pointer to the buffer that output goes to.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

constexpr std::size_t PERSISTENCE_BUFFER_SIZE = 0x40000;         // 262 144 bytes
constexpr std::int32_t PERSISTENCE_BUFFER_MAX_LENGTH = 0x3FFFE;  // last valid length
constexpr int MAX_PERSIST_PRINTF_SIZE = 4096;

class PersistenceBuffer {
public:
    PersistenceBuffer();
    ~PersistenceBuffer();
    PersistenceBuffer(const PersistenceBuffer&) = delete;
    PersistenceBuffer& operator=(const PersistenceBuffer&) = delete;

    void clear() { length_ = 0; }
    // Makes this buffer the target of persist_printf.
    void select();
    // Appends one byte while the length is valid (0..0x3FFFE); otherwise drops it.
    void push_byte(char byte);
    // Puts a zero after the text (at the length when valid, else in the last byte) and gives it.
    const char* terminate();

    std::int32_t length() const { return length_; }
    bool length_is_valid() const {
        return length_ >= 0 && length_ <= PERSISTENCE_BUFFER_MAX_LENGTH;
    }
    // The text so far (the first length bytes, or the whole array less its last byte when the
    // length is no longer valid).
    std::string_view text() const;
    const char* data() const { return data_.get(); }

private:
    std::unique_ptr<char[]> data_;
    std::int32_t length_ = 0;
};

// The buffer formatted output goes to; nullptr until a buffer is selected.
extern PersistenceBuffer* persist_printf_buffer;

// Formats as C printf into a temporary of MAX_PERSIST_PRINTF_SIZE bytes and pushes every resulting
// character into the selected buffer; returns the number of characters pushed. A result of 4096
// characters or more is an internal error ("length < MAX_PERSIST_PRINTF_SIZE": the first 4095 are
// pushed); no selected buffer is an internal error ("persist_printf_buffer != NULL": 0).
int persist_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
