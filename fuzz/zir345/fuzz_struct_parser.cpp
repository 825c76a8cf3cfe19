// Arbitrary bytes through the structure parser, the structure readers, the section steps and the
// container readers: nothing may read or write out of bounds, whatever the gateway sends.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

#include "zir_345/PersistenceBuffer.h"
#include "zir_345/destination_container.h"
#include "zir_345/internal_error.h"
#include "zir_345/macro_parser.h"
#include "zir_345/persist.h"
#include "zir_345/persist_types.h"
#include "zir_345/resource_manager.h"

namespace {

// Value-initialises a T, converts the text into it and discards the result, so each structure
// reader runs on every input whether the conversion succeeds or fails.
template <class T>
void ConvertInto(std::string_view text) {
    T value{};
    ConvertStringToData(text, &value);
}

void WalkFields(std::string_view text) {
    // Every field view must point inside the input; the trap ends the run as a crash that the
    // fuzzer reports.
    PersistentStructParser parser(text);
    while (parser.NextField()) {
        const std::string_view name = parser.field_name();
        const std::string_view value = parser.field_value();
        // Views must stay inside the text.
        if (name.data() < text.data() || name.data() + name.size() > text.data() + text.size() ||
            value.data() < text.data() || value.data() + value.size() > text.data() + text.size()) {
            __builtin_trap();
        }
    }
}

void ReadAsBlock(const char* text, std::size_t size) {
    // These are static, so each call parses on top of what earlier inputs left in them.
    static destination_container_t container;
    static resource_manager_t manager;
    static std::uint16_t masks[12];
    static int alarm_points[2][16];
    static char names[12][10];
    persistent_line_reader_t reader(text, size);
    // The reader is primed before the loop. When a parser takes a line, the loop goes on without
    // reading the next line itself.
    reader.read_line();
    while (reader.has_line()) {
        // No line the reader hands out may be longer than MAX_PERSISTENT_LINE_LENGTH.
        if (reader.line().size() > MAX_PERSISTENT_LINE_LENGTH) {
            __builtin_trap();
        }
        // The || chain stops at the first parser that accepts the line, so the later ones never
        // see that line.
        if (ParseDestinationContainer(reader, &container) ||
            ParseResourceManager(reader, &manager) ||
            ParsePersistentArray(reader, "xpt_private", masks, 12) ||
            ParsePersistent2DArray(reader, "alarm_points", alarm_points, 2) ||
            ParsePersistentStringArray(reader, "radio_name", &names[0][0], 12, 10)) {
            continue;
        }
        reader.read_line();
    }
    // Samples destinations 0, 97, 194 and so on below MAX_DESTINATIONS, rather than writing every
    // one out.
    for (int i = 0; i < MAX_DESTINATIONS; i += 97) {
        const destination_t* destination = container.get_destination(i);
        // A description longer than the limit is tolerated only on an empty destination.
        if (std::strlen(destination->get_description()) > DESTINATION_DESCRIPTION_MAX_LENGTH &&
            destination->get_destination_type() != destination_t::DESTINATION_EMPTY_T) {
            __builtin_trap();
        }
        // One static buffer is reused for every written destination.
        static PersistenceBuffer buffer;
        WriteDestinationText(*destination, buffer);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Runs once per process and installs a handler that ignores every internal error, so those
    // errors do not stop fuzzing.
    static const bool quiet = [] {
        set_internal_error_handler([](const char*, const char*, int) {});
        return true;
    }();
    (void)quiet;
    // A NUL-terminated copy of exactly the input, so reads past the end are caught.
    std::unique_ptr<char[]> copy(new char[size + 1]);
    std::memcpy(copy.get(), data, size);
    // The terminator sits one past the input. The string_view below leaves it out, so any read
    // past size hits heap memory outside the view.
    copy[size] = '\0';
    const std::string_view text(copy.get(), size);

    WalkFields(text);
    ConvertInto<ram_command_info_t>(text);
    ConvertInto<access_mask_type>(text);
    ConvertInto<personality_struct_type>(text);
    ConvertInto<user_info_type>(text);
    ConvertInto<scheduler_slot_type>(text);
    ConvertInto<tolvan_info_type>(text);
    ConvertInto<rx_priority_type>(text);
    ConvertInto<NetworkConfigStructType>(text);
    ConvertInto<persistent_macro_cmd_t>(text);

    macro_storage_t macro{};
    if (ConvertStringToData(text, &macro)) {
        // A parsed macro may never claim more bytes than its storage holds.
        if (macro.used_bytes() > MACRO_STORAGE_SIZE) {
            __builtin_trap();
        }
        // Walks the macro step by step and renders each step until the walker reports finished.
        for (macro_parser_t walker(macro); !walker.finished(); walker.next()) {
            walker.render();
        }
    }
    destination_radio_freq_t freq;
    ConvertStringToData(text, &freq);
    destination_radio_channel_t channel;
    ConvertStringToData(text, &channel);

    ReadAsBlock(copy.get(), size);
    return 0;
}
