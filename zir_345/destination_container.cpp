// The destination container and the reader of its mirrored block.
#include "zir_345/destination_container.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "zir_345/internal_error.h"
#include "zir_345/persist.h"

destination_container_t::destination_container_t() = default;
destination_container_t::~destination_container_t() = default;

// Valid indices run from 0 to 998; a negative index or 999 (MAX_DESTINATIONS) gives false.
bool destination_container_t::destination_index_is_valid(int destination_index) {
    return destination_index >= 0 && destination_index < MAX_DESTINATIONS;
}

// The rule texts keep the spacing of the gateway's own assertions.
// clang-format off
destination_t* destination_container_t::get_destination(int destination_index) {
    // An invalid index is reported through ZIR_CHECK and answered with the shared empty
    // destination, so both branches return a non-null pointer.
    if (!ZIR_CHECK(destination_index_is_valid ( destination_index ))) {
        return &destination_empty_t::shared_instance();
    }
    destination_t* owned = slots_[destination_index].get();
    // A free slot also yields the shared empty instance; its setters are destination_t's, which do
    // nothing, so writes through it change no slot.
    return owned != nullptr ? owned : &destination_empty_t::shared_instance();
}

// clang-format on

const destination_t* destination_container_t::get_destination(int destination_index) const {
    // The non-const overload does not modify the container, so the cast only lets both overloads
    // share one body.
    return const_cast<destination_container_t*>(this)->get_destination(destination_index);
}

destination_t::destination_enum_t destination_container_t::get_destination_type(
    int destination_index) const {
    return get_destination(destination_index)->get_destination_type();
}

// The kind is taken as an int, so a value outside the enum reaches the default branch instead of
// being cast away.
std::unique_ptr<destination_t> destination_container_t::make_new_destination(int kind) {
    switch (kind) {
        case destination_t::DESTINATION_EMPTY_T:
            return nullptr;
        case destination_t::DESTINATION_RADIO_CHANNEL_T:
            return std::make_unique<destination_radio_channel_t>();
        case destination_t::DESTINATION_RADIO_FREQ_T:
            return std::make_unique<destination_radio_freq_t>();
        default:
            report_internal_error("Shouldn't get here", __FILE__, __LINE__);
            return nullptr;
    }
}

void destination_container_t::set_destination_type(int destination_index,
                                                   destination_t::destination_enum_t kind) {
    // clang-format off
    if (!ZIR_CHECK(destination_index_is_valid ( destination_index ))) {
        return;
    }
    // clang-format on
    std::unique_ptr<destination_t>& slot = slots_[destination_index];
    // A free slot counts as kind 0, so setting kind 0 on a free slot returns without change.
    const int old_kind = slot ? slot->get_destination_type() : destination_t::DESTINATION_EMPTY_T;
    if (old_kind == kind) {
        return;
    }
    // Kind 0, or an unknown kind after its internal error, gives no object, so the assignment
    // below frees the slot.
    std::unique_ptr<destination_t> replacement = make_new_destination(kind);
    // Values are copied only when both kinds carry a page. For example, rad_ch to rad_fr keeps the
    // mask, the description and the page, while the frequency fields start at their defaults and
    // the channel number is dropped. The static_casts hold because
    // destination_type_has_send_page_macro is true only for the two kinds derived from
    // destination_with_send_page_macro_t.
    if (slot && replacement && destination_type_has_send_page_macro(old_kind) &&
        destination_type_has_send_page_macro(kind)) {
        const auto& from = static_cast<const destination_with_send_page_macro_t&>(*slot);
        auto& to = static_cast<destination_with_send_page_macro_t&>(*replacement);
        to.set_ports_enabled_mask(from.get_ports_enabled_mask());
        // All 20 raw bytes are copied, bypassing set_description's 18-character cut.
        to.set_description_bytes(from.description_bytes());
        to.set_page(from.get_page());
    }
    // The old object is destroyed here, only after its values have been copied.
    slot = std::move(replacement);
}

void destination_container_t::clear() {
    for (auto& slot : slots_) {
        slot.reset();
    }
}

// --- reader
// ---------------------------------------------------------------------------------------

namespace {
constexpr std::string_view kContainerName = "destination_container";
constexpr std::string_view kTypesSection = "destination_types";
constexpr std::string_view kDestinationsSection = "destinations";
constexpr std::string_view kContainerEnd = "}>";

// A row that is absent or whose kind name is refused leaves -1, and that slot's kind stays as it
// was.
void ReadDestinationTypes(persistent_line_reader_t& reader, destination_container_t* container) {
    int kinds[MAX_DESTINATIONS];
    std::fill(std::begin(kinds), std::end(kinds), -1);
    ReadSectionRowsWith(reader, MAX_DESTINATIONS, [&](std::size_t index, std::string_view value) {
        destination_t::destination_enum_t kind{};
        if (!ConvertStringToData(value, &kind)) {
            return false;
        }
        kinds[index] = kind;
        return true;
    });
    for (int n = 0; n < MAX_DESTINATIONS; ++n) {
        if (kinds[n] != -1) {
            // Giving a slot its present kind keeps the existing object and its fields.
            container->set_destination_type(
                n, static_cast<destination_t::destination_enum_t>(kinds[n]));
        }
    }
}

// A row for a slot that is still empty is ignored, so destination values only take effect when the
// types section was read before this one.
void ReadDestinations(persistent_line_reader_t& reader, destination_container_t* container) {
    ReadSectionRowsWith(reader, MAX_DESTINATIONS, [&](std::size_t index, std::string_view value) {
        destination_t* destination = container->get_destination(static_cast<int>(index));
        if (destination->get_destination_type() == destination_t::DESTINATION_EMPTY_T) {
            return true;  // no object in that slot: accepted and ignored
        }
        // Fields the object does not know are skipped; only text that is not a structure makes the
        // row fail.
        return ConvertStringToData(value, destination);
    });
}
}  // namespace

void ReadDestinationContainer(persistent_line_reader_t& reader,
                              destination_container_t* container) {
    do {
        // When the reader runs out, the function returns without any further step.
        if (!reader.read_line()) {
            return;
        }
        const std::string_view line = reader.line();
        if (LineIsSectionHeaderOf(line, kTypesSection)) {
            ReadDestinationTypes(reader, container);
        } else if (LineIsSectionHeaderOf(line, kDestinationsSection)) {
            ReadDestinations(reader, container);
        }
        // The line that ended a sub-section is only checked for the container's end.
    } while (reader.has_line() && reader.line() != kContainerEnd);
    // Steps past "}>" so the caller stands on the line after the block.
    if (reader.has_line()) {
        reader.read_line();
    }
}

bool ParseDestinationContainer(persistent_line_reader_t& reader,
                               destination_container_t* container) {
    // On a mismatch the reader is not advanced, so the caller can try another parser on the same
    // line.
    if (!reader.has_line() || !LineIsScalarOf(reader.line(), kContainerName)) {
        return false;
    }
    ReadDestinationContainer(reader, container);
    return true;
}
