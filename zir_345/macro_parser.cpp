// Line walker, line builder and line rendering of a macro.
#include "zir_345/macro_parser.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "zir_345/internal_error.h"

macro_parser_t::macro_parser_t(const macro_storage_t& storage) : storage_(&storage) {
    load();
}

void macro_parser_t::load() {
    const std::uint8_t* bytes = storage_->bytes;
    // Finished when line_ has reached the count in byte 0, or when fewer than 3 bytes are left for
    // a line header.
    finished_ = line_ >= bytes[0] || offset_ + 3 > MACRO_STORAGE_SIZE;
    if (!finished_) {
        command_ = static_cast<std::uint16_t>(bytes[offset_] | (bytes[offset_ + 1] << 8));
        data_length_ = bytes[offset_ + 2];
        // A line that runs past the storage is not a line.
        finished_ = offset_ + 3 + data_length_ > MACRO_STORAGE_SIZE;
    }
    if (finished_) {
        command_ = 0;
        data_length_ = 0;
        data_text_[0] = '\0';
        return;
    }
    // The copy is cut at 99 characters so data_text_ always has room for its terminator.
    const std::size_t n = std::min<std::size_t>(data_length_, MACRO_DATA_TEXT_CAPACITY - 1);
    std::memcpy(data_text_, bytes + offset_ + 3, n);
    data_text_[n] = '\0';
}

bool macro_parser_t::finished() const {
    return finished_;
}

std::uint16_t macro_parser_t::command() const {
    return command_;
}

std::uint8_t macro_parser_t::data_length() const {
    return data_length_;
}

const std::uint8_t* macro_parser_t::data() const {
    // When finished, this points at the start of the storage rather than past its end.
    return storage_->bytes + (finished_ ? 0 : offset_ + 3);
}

void macro_parser_t::next() {
    // On a finished walker the failure is reported and the position stays where it is.
    if (!ZIR_CHECK(!finished())) {
        return;
    }
    // Skips this line's header and data to reach the next header.
    offset_ += 3u + data_length_;
    ++line_;
    load();
}

std::string macro_parser_t::render() const {
    return RenderMacroLine(command_, std::string_view(data_text_));
}

macro_builder_t::macro_builder_t(macro_storage_t* storage) : storage_(storage) {
    // Only the count is reset. Bytes beyond the appended lines keep whatever they held before.
    storage_->bytes[0] = 0;
}

bool macro_builder_t::append(std::uint16_t command, std::string_view data) {
    // used + length < 98 means used + 3 + length <= 100. Example: with used 1, 96 data bytes fit
    // and fill all 100 bytes exactly, while 97 are refused.
    if (used_ + data.size() >= MACRO_FIT_LIMIT) {
        return false;
    }
    std::uint8_t* p = storage_->bytes + used_;
    // The command is stored low byte first, the order load() reads it back in.
    p[0] = static_cast<std::uint8_t>(command & 0xFF);
    p[1] = static_cast<std::uint8_t>(command >> 8);
    p[2] = static_cast<std::uint8_t>(data.size());
    std::memcpy(p + 3, data.data(), data.size());
    used_ += 3 + data.size();
    // The count grows only after the line's bytes are written.
    ++storage_->bytes[0];
    return true;
}

void RenderMacroLine(std::uint16_t command, std::string_view data, char* text,
                     std::size_t capacity) {
    if (capacity == 0) {
        return;
    }
    // Example: data "0502001000" renders as "Send 1000Hz tone for 0.50S, then pause for 2.00S".
    // Bytes 6..9 are the frequency, 0..2 the tone time and 3..5 the pause.
    if (command == MACRO_COMMAND_SEND_TONE && data.size() == 10) {
        const char* d = data.data();
        std::snprintf(text, capacity, "Send %c%c%c%cHz tone for %c.%c%cS, then pause for %c.%c%cS",
                      d[6], d[7], d[8], d[9], d[0], d[1], d[2], d[3], d[4], d[5]);
        return;
    }
    // %.*s prints exactly data.size() characters, so data need not be terminated. The command is
    // padded to three digits, for example 7 becomes "007".
    std::snprintf(text, capacity, "Command %03d, Data: %.*s", static_cast<int>(command),
                  static_cast<int>(data.size()), data.data());
}

std::string RenderMacroLine(std::uint16_t command, std::string_view data) {
    // snprintf cuts longer text to 129 characters plus the terminator.
    char text[MACRO_LINE_TEXT_CAPACITY];
    RenderMacroLine(command, data, text, sizeof text);
    return text;
}
