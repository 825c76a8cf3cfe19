// Destination classes, their persistent text and the ports-enabled text.
#include "zir_345/destinations.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "zir_345/PersistenceBuffer.h"
#include "zir_345/PersistentStructureWriter.h"
#include "zir_345/internal_error.h"
#include "zir_345/persist.h"

namespace {
// Indexed by the enum value, so the order must stay empty, rad_ch, rad_fr to match 0, 1, 2.
constexpr const char* kDestinationTypeNames[] = {"empty", "rad_ch", "rad_fr"};
}  // namespace

// set_destination_type casts to destination_with_send_page_macro_t whenever this is true, so only
// kinds derived from it may be listed here.
bool destination_type_has_send_page_macro(int destination_type) {
    return destination_type == destination_t::DESTINATION_RADIO_CHANNEL_T ||
           destination_type == destination_t::DESTINATION_RADIO_FREQ_T;
}

const char* ConvertDataToString(destination_t::destination_enum_t value) {
    // An out-of-range value gives "" and never indexes past the three-entry table.
    if (!ZIR_CHECK(value >= 0 && value <= 2)) {
        return "";
    }
    return kDestinationTypeNames[value];
}

bool ConvertStringToData(std::string_view text, destination_t::destination_enum_t* target) {
    return ConvertNameToData(text, kDestinationTypeNames, target);
}

// --- destination_t ----------------------------------------------------------------------------

destination_t::~destination_t() = default;

// destination_t's defaults serve the empty destination: setters ignore their input, the mask reads
// 0 and no fields are written.
void destination_t::set_ports_enabled_mask(std::uint16_t) {}

std::uint16_t destination_t::get_ports_enabled_mask() const {
    return 0;
}

const char* destination_t::get_description() const {
    return "[empty]";
}

void destination_t::set_description(const char*) {}

std::string destination_t::display() const {
    return std::string("type=") + ConvertDataToString(get_destination_type());
}

void destination_t::persistent_write(PersistentStructureWriter&) const {}

// The end of every parse_field chain: a field name that no class in the chain recognises returns
// false here.
bool destination_t::parse_field(const PersistentStructParser&) {
    return false;
}

destination_empty_t& destination_empty_t::shared_instance() {
    // A function-local static, built on first use and handed out for every free slot.
    static destination_empty_t instance;
    return instance;
}

// --- ports-enabled mask -------------------------------------------------------------------------

std::string destination_with_ports_enabled_mask_t::display() const {
    // For example, mask 0x807 appends " ports=1-3,12".
    return destination_t::display() + " ports=" + PortsEnabledMaskToText(ports_enabled_mask_);
}

void destination_with_ports_enabled_mask_t::persistent_write(
    PersistentStructureWriter& writer) const {
    destination_t::persistent_write(writer);
    // Base fields are written first, then "pt", so fields appear from the most basic class
    // outward.
    writer.WriteUint16Field("pt", ports_enabled_mask_);
}

bool destination_with_ports_enabled_mask_t::parse_field(const PersistentStructParser& parser) {
    // A refused "pt" value falls through to destination_t, which returns false.
    if (parser.field_is("pt") && ConvertStringToData(parser.field_value(), &ports_enabled_mask_)) {
        return true;
    }
    return destination_t::parse_field(parser);
}

// --- description --------------------------------------------------------------------------------

destination_with_description_t::destination_with_description_t() : description_{} {
    // The member initialiser zeroes all 20 bytes before the default "---" is set.
    set_description("---");
}

void destination_with_description_t::set_description(const char* description) {
    // Cut to 19 bytes, then the 19th is overwritten by the terminator: at most 18 characters.
    std::memset(description_, 0, sizeof description_);
    // A null pointer leaves an empty description.
    if (description != nullptr) {
        const std::size_t n = ::strnlen(description, DESTINATION_DESCRIPTION_MAX_LENGTH + 1);
        std::memcpy(description_, description, n);
    }
    // Byte 19 is still zero from the memset, so the text ends by byte 18 at the latest; for
    // example, a 25-character input keeps its first 18 characters.
    description_[DESTINATION_DESCRIPTION_MAX_LENGTH] = '\0';
}

void destination_with_description_t::set_description_bytes(
    const char (&bytes)[DESTINATION_DESCRIPTION_SIZE]) {
    // A raw copy with no terminator or length rule applied; it is used only to carry a description
    // across a kind change.
    std::memcpy(description_, bytes, sizeof description_);
}

std::string destination_with_description_t::display() const {
    return destination_with_ports_enabled_mask_t::display() + " description=" + description_;
}

void destination_with_description_t::persistent_write(PersistentStructureWriter& writer) const {
    destination_with_ports_enabled_mask_t::persistent_write(writer);
    // The extra zero byte terminates the text even when all 20 stored bytes are non-zero.
    char text[DESTINATION_DESCRIPTION_SIZE + 1] = {};
    std::memcpy(text, description_, DESTINATION_DESCRIPTION_SIZE);
    writer.WriteQuotedTextField("de", text);
}

bool destination_with_description_t::parse_field(const PersistentStructParser& parser) {
    if (parser.field_is("de")) {
        std::string_view value = parser.field_value();
        // Only one enclosing pair of quotes is removed: "\"abc\"" becomes abc, while a lone "\""
        // is kept as it is.
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
            value = value.substr(1, value.size() - 2);
        }
        char text[DESTINATION_DESCRIPTION_SIZE] = {};
        // At most 19 bytes reach set_description, which cuts them to 18 characters.
        const std::size_t n = std::min<std::size_t>(value.size(), DESTINATION_DESCRIPTION_SIZE - 1);
        std::memcpy(text, value.data(), n);
        set_description(text);
        return true;
    }
    return destination_with_ports_enabled_mask_t::parse_field(parser);
}

// --- page ---------------------------------------------------------------------------------------

std::string destination_with_send_page_macro_t::display() const {
    return destination_with_description_t::display() +
           " page_lines=" + std::to_string(page_.line_count());
}

void destination_with_send_page_macro_t::persistent_write(PersistentStructureWriter& writer) const {
    destination_with_description_t::persistent_write(writer);
    PersistentWriteMacro(writer, "pg", page_);
}

bool destination_with_send_page_macro_t::parse_field(const PersistentStructParser& parser) {
    if (parser.field_is("pg") && ConvertStringToData(parser.field_value(), &page_)) {
        return true;
    }
    return destination_with_description_t::parse_field(parser);
}

// --- radio channel ------------------------------------------------------------------------------

std::string destination_radio_channel_t::display() const {
    return destination_with_send_page_macro_t::display() +
           " channel=" + std::to_string(channel_number_);
}

void destination_radio_channel_t::persistent_write(PersistentStructureWriter& writer) const {
    destination_with_send_page_macro_t::persistent_write(writer);
    char text[16];
    // Written in hexadecimal: channel 26 gives "0x1A".
    std::snprintf(text, sizeof text, "0x%X", static_cast<unsigned>(channel_number_));
    writer.WriteTextField("ch", text);
}

bool destination_radio_channel_t::parse_field(const PersistentStructParser& parser) {
    // The value goes through a temporary, so channel_number_ stays unchanged when refused; a value
    // read back is limited to the uint16 range.
    std::uint16_t channel = 0;
    if (parser.field_is("ch") && ConvertStringToData(parser.field_value(), &channel)) {
        channel_number_ = channel;
        return true;
    }
    return destination_with_send_page_macro_t::parse_field(parser);
}

// --- radio frequency ----------------------------------------------------------------------------

std::string destination_radio_freq_t::display() const {
    char text[160];
    // snprintf cuts the summary at 159 characters if the names are long.
    std::snprintf(text, sizeof text, " rx=%u tx=%u pw=%s bw=%s st=%s sr=%s cf=%u dc=%s",
                  rx_frequency_, tx_frequency_, ConvertDataToString(rf_pwr_),
                  ConvertDataToString(bandwidth_), ConvertDataToString(signaling_),
                  ConvertDataToString(rx_tx_), ctcss_frequency_, dcs_code_.get());
    return destination_with_send_page_macro_t::display() + text;
}

void destination_radio_freq_t::persistent_write(PersistentStructureWriter& writer) const {
    destination_with_send_page_macro_t::persistent_write(writer);
    writer.WriteUint32Field("rx", rx_frequency_);
    writer.WriteUint32Field("tx", tx_frequency_);
    writer.WriteTextField("pw", ConvertDataToString(rf_pwr_));
    writer.WriteTextField("bw", ConvertDataToString(bandwidth_));
    writer.WriteTextField("st", ConvertDataToString(signaling_));
    writer.WriteTextField("sr", ConvertDataToString(rx_tx_));
    writer.WriteUint32Field("cf", ctcss_frequency_);
    writer.WriteTextField("dc", dcs_code_.get());
}

bool destination_radio_freq_t::parse_field(const PersistentStructParser& parser) {
    const std::string_view value = parser.field_value();
    bool taken = false;
    if (parser.field_is("rx")) {
        taken = ConvertStringToData(value, &rx_frequency_);
    } else if (parser.field_is("tx")) {
        taken = ConvertStringToData(value, &tx_frequency_);
    } else if (parser.field_is("pw")) {
        taken = ConvertStringToData(value, &rf_pwr_);
    } else if (parser.field_is("bw")) {
        taken = ConvertStringToData(value, &bandwidth_);
    } else if (parser.field_is("st")) {
        taken = ConvertStringToData(value, &signaling_);
    } else if (parser.field_is("sr")) {
        taken = ConvertStringToData(value, &rx_tx_);
    } else if (parser.field_is("cf")) {
        taken = ConvertStringToData(value, &ctcss_frequency_);
    } else if (parser.field_is("dc")) {
        taken = dcs_code_.set(value);
    }
    // A recognised field whose value is refused still goes down the chain; no base class knows
    // these names, so the result is false.
    return taken || destination_with_send_page_macro_t::parse_field(parser);
}

// --- text forms ---------------------------------------------------------------------------------

bool ConvertStringToData(std::string_view text, destination_t* target) {
    PersistentStructParser parser(text);
    if (!parser.valid()) {
        return false;
    }
    // parse_field's results are ignored, so unknown or refused fields are skipped and any valid
    // structure returns true.
    while (parser.NextField()) {
        target->parse_field(parser);
    }
    return true;
}

const char* WriteDestinationText(const destination_t& destination, PersistenceBuffer& buffer) {
    buffer.clear();
    buffer.select();
    PersistentStructureWriter writer;
    writer.Open();
    destination.persistent_write(writer);
    writer.Close();
    return buffer.terminate();
}

std::string DestinationPersistentText(const destination_t& destination) {
    // WriteDestinationText selects the local buffer, so persist_printf_buffer is put back
    // afterwards, leaving the caller's selection in place rather than the destroyed buffer.
    PersistenceBuffer* const previous = persist_printf_buffer;
    PersistenceBuffer buffer;
    // The text is copied into the string while the buffer is still alive.
    std::string text = WriteDestinationText(destination, buffer);
    persist_printf_buffer = previous;
    return text;
}

// Worked example for 0x807: port 1 appends "1", the run extends to 3 and appends "-3", then port
// 12 appends ",12", giving "1-3,12".
void ConvertPortsEnabledMaskToText(std::uint16_t mask, char (&text)[PORTS_ENABLED_TEXT_CAPACITY]) {
    std::size_t length = 0;
    text[0] = '\0';
    auto append = [&](const char* format, int port) {
        // Output is bounded by the array size, and length is clamped so a cut write never moves
        // past the last byte.
        const int written = std::snprintf(text + length, sizeof text - length, format, port);
        if (written > 0) {
            length = std::min(length + static_cast<std::size_t>(written), sizeof text - 1);
        }
    };
    // The port <= 12 guard stops a run at port 12, so mask bits 12 to 15 never appear in the text.
    auto in_mask = [&](int port) { return port <= 12 && (mask & (1u << (port - 1))) != 0; };
    for (int port = 1; port <= 12; ++port) {
        if (!in_mask(port)) {
            continue;
        }
        // A comma is written only before the second and later groups.
        append(length == 0 ? "%d" : ",%d", port);
        int last = port;
        while (in_mask(last + 1)) {
            ++last;
        }
        // A single port gets no dash, and two adjacent ports already give a range: 0x3 gives
        // "1-2".
        if (last > port) {
            append("-%d", last);
            port = last;
        }
    }
}

std::string PortsEnabledMaskToText(std::uint16_t mask) {
    char text[PORTS_ENABLED_TEXT_CAPACITY];
    ConvertPortsEnabledMaskToText(mask, text);
    return text;
}

// Worked example "1-3,5": 1, a dash and 3 set bits 0 to 2, the comma continues, and 5 sets bit 4,
// giving 0x17; *mask is written only on success.
bool ConvertPortsEnabledTextToMask(std::string_view text, std::uint16_t* mask) {
    std::uint16_t result = 0;
    std::size_t p = 0;
    auto skip_blanks = [&] {
        while (p < text.size() && (text[p] == ' ' || text[p] == '\t')) {
            ++p;
        }
    };
    auto read_port = [&](int* port) {
        skip_blanks();
        int value = 0;
        std::size_t digits = 0;
        // At most three digits per number: "0012" reads as 1 and leaves "2", which is neither ","
        // nor "-", so the text is refused.
        while (p < text.size() && text[p] >= '0' && text[p] <= '9' && digits < 3) {
            value = value * 10 + (text[p] - '0');
            ++p;
            ++digits;
        }
        skip_blanks();
        *port = value;
        return digits > 0 && value >= 1 && value <= 12;
    };
    skip_blanks();
    // Empty or all-blank text gives mask 0 and succeeds.
    if (p == text.size()) {
        *mask = 0;
        return true;
    }
    while (true) {
        int first = 0;
        if (!read_port(&first)) {
            return false;
        }
        int last = first;
        if (p < text.size() && text[p] == '-') {
            ++p;
            // A reversed range such as "5-3" is refused.
            if (!read_port(&last) || last < first) {
                return false;
            }
        }
        for (int port = first; port <= last; ++port) {
            result = static_cast<std::uint16_t>(result | (1u << (port - 1)));
        }
        // A trailing comma, as in "1,", is refused because the next read finds no digits.
        if (p == text.size()) {
            break;
        }
        if (text[p] != ',') {
            return false;
        }
        ++p;
    }
    *mask = result;
    return true;
}
