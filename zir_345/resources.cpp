// Resource classes: kinds, their texts and which destinations each can handle.
#include "zir_345/resources.h"

#include "zir_345/internal_error.h"
#include "zir_345/persist.h"

namespace {
// Entry k belongs to enum value k. The 0..2 range checks below guard every lookup into these
// tables.
constexpr const char* kResourcePersist[] = {"nc", "tait", "eia_tone"};
constexpr const char* kResourcePretty[] = {"Not Controllable", "Tait Radio",
                                           "EIA Tone Controlled Radio"};
}  // namespace

const char* get_resource_type_pretty_string(int resource_type) {
    // An out-of-range type fails the check and gets an empty string.
    if (!ZIR_CHECK(resource_type >= 0 && resource_type <= 2)) {
        return "";
    }
    return kResourcePretty[resource_type];
}

const char* ConvertDataToString(resource_t::resource_enum_t value) {
    if (!ZIR_CHECK(value >= 0 && value <= 2)) {
        return "";
    }
    return kResourcePersist[value];
}

bool ConvertStringToData(std::string_view text, resource_t::resource_enum_t* target) {
    return ConvertNameToData(text, kResourcePersist, target);
}

bool ConvertStringToData(std::string_view text, resource_t* target) {
    PersistentStructParser parser(text);
    // Text that is not a structure returns false without touching the resource.
    if (!parser.valid()) {
        return false;
    }
    while (parser.NextField()) {
        // The result of parse_field is ignored, so an unrecognised field does not stop the fields
        // after it from being read.
        target->parse_field(parser);
    }
    return true;
}

resource_t::~resource_t() = default;

const char* resource_t::get_pretty_string() const {
    return get_resource_type_pretty_string(get_resource_type());
}

// The base accepts each field without reading its value. No derived resource shown overrides it.
bool resource_t::parse_field(const PersistentStructParser&) {
    return true;
}

bool resource_tait_radio_t::can_handle_destination(const destination_t& destination) const {
    const int kind = destination.get_destination_type();
    return kind == destination_t::DESTINATION_RADIO_CHANNEL_T ||
           kind == destination_t::DESTINATION_RADIO_FREQ_T;
}

bool resource_eia_tone_controlled_radio_t::can_handle_destination(
    const destination_t& destination) const {
    if (destination.get_destination_type() != destination_t::DESTINATION_RADIO_CHANNEL_T) {
        return false;
    }
    // The cast relies on the type test above. Channels 1 through 16 pass, while 0 or 17 are
    // refused.
    const int channel =
        static_cast<const destination_radio_channel_t&>(destination).get_channel_number();
    return channel >= 1 && channel <= 16;
}
