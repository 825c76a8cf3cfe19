// Line walker and line builder of a macro storage, and the rendering of a line as text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "zir_345/macro.h"

// Walks the lines of a storage. A storage whose bytes run out before its count is walked up to the
// last complete line.
class macro_parser_t {
public:
    explicit macro_parser_t(const macro_storage_t& storage);

    bool finished() const;
    std::uint16_t command() const;
    std::uint8_t data_length() const;
    const std::uint8_t* data() const;
    // The data bytes followed by a terminator (at most 99 characters).
    std::string_view data_text() const { return std::string_view(data_text_); }
    const char* data_c_str() const { return data_text_; }
    // Advancing when already finished is an internal error ("!finished()").
    void next();
    int line_index() const { return line_; }

    // "Send %c%c%c%cHz tone for %c.%c%cS, then pause for %c.%c%cS" for command 40 with 10 data
    // bytes, else "Command %03d, Data: %s". At most 129 characters.
    std::string render() const;

private:
    void load();

    const macro_storage_t* storage_;
    int line_ = 0;
    std::size_t offset_ = 1;
    bool finished_ = true;
    std::uint16_t command_ = 0;
    std::uint8_t data_length_ = 0;
    char data_text_[MACRO_DATA_TEXT_CAPACITY] = {};
};

// Appends lines to a storage; opening sets the count to 0.
class macro_builder_t {
public:
    explicit macro_builder_t(macro_storage_t* storage);
    // False and nothing changed when the line does not fit (used + data length >= 98).
    bool append(std::uint16_t command, std::string_view data);

private:
    macro_storage_t* storage_;
    std::size_t used_ = 1;
};

constexpr std::size_t MACRO_LINE_TEXT_CAPACITY = 130;
// The rendering rule for one line; writes at most 129 characters and a terminator into text.
void RenderMacroLine(std::uint16_t command, std::string_view data, char* text,
                     std::size_t capacity);
std::string RenderMacroLine(std::uint16_t command, std::string_view data);
