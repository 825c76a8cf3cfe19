// The per-port resource manager and the reader of its mirrored block.
#include "zir_345/resource_manager.h"

#include "zir_345/destination_container.h"
#include "zir_345/internal_error.h"
#include "zir_345/persist.h"

// Accepts ports 0 through 11, since NUM_PORTS is 12. The accessors below also check "port <
// NUM_PORTS", but only this test refuses a negative port.
bool port_num_is_valid(int port) {
    return port >= 0 && port < NUM_PORTS;
}

// Filling every slot means resources_ never holds an empty pointer. get_resource and
// set_resource_type depend on this.
resource_manager_t::resource_manager_t() {
    for (int port = 0; port < NUM_PORTS; ++port) {
        resources_[port] =
            std::make_unique<resource_not_controllable_t>(static_cast<std::uint8_t>(port));
    }
}

resource_manager_t::~resource_manager_t() = default;

// The default constructor runs first so every slot already holds a resource. Without it,
// get_resource would return nullptr for each port, set_resource_type would return early, and the
// copy would keep empty slots.
resource_manager_t::resource_manager_t(const resource_manager_t& other) : resource_manager_t() {
    *this = other;
}

resource_manager_t& resource_manager_t::operator=(const resource_manager_t& other) {
    if (this != &other) {
        selected_destination_index_ = other.selected_destination_index_;
        // Resources are not copied. A port whose kind differs gets a freshly made resource of the
        // other's kind. A port of the same kind keeps its own resource and that resource's current
        // state.
        for (int port = 0; port < NUM_PORTS; ++port) {
            set_resource_type(port, other.get_resource_type(port));
        }
    }
    return *this;
}

// The rule texts keep the spacing of the gateway's own assertions.
// clang-format off
int resource_manager_t::get_selected_destination_index(int port) const {
    // Each failed check returns 0. For example, port -1 passes the first check but fails
    // port_num_is_valid.
    if (!ZIR_CHECK(( port < NUM_PORTS )) || !ZIR_CHECK(port_num_is_valid ( port ))) {
        return 0;
    }
    return selected_destination_index_[port];
}

void resource_manager_t::set_selected_destination_index(int port, int destination_index) {
    // If the port or the destination index fails its check, the stored index stays as it was.
    if (!ZIR_CHECK(( port < NUM_PORTS )) || !ZIR_CHECK(port_num_is_valid ( port )) ||
        !ZIR_CHECK(destination_container_t::destination_index_is_valid ( destination_index ))) {
        return;
    }
    selected_destination_index_[port] = destination_index;
}

resource_t* resource_manager_t::get_resource(int port) {
    if (!ZIR_CHECK(( port < NUM_PORTS )) || !ZIR_CHECK(port_num_is_valid ( port ))) {
        return nullptr;
    }
    return resources_[port].get();
}

// clang-format on

const resource_t* resource_manager_t::get_resource(int port) const {
    // Shares the checks of the non-const overload and only reads through the pointer it gets back.
    return const_cast<resource_manager_t*>(this)->get_resource(port);
}

resource_t::resource_enum_t resource_manager_t::get_resource_type(int port) const {
    const resource_t* resource = get_resource(port);
    // An invalid port reports not controllable instead of failing, so operator= can pass the
    // result straight to set_resource_type.
    return resource != nullptr ? resource->get_resource_type()
                               : resource_t::RESOURCE_NOT_CONTROLLABLE_T;
}

void resource_manager_t::set_resource_type(int port, resource_t::resource_enum_t kind) {
    resource_t* resource = get_resource(port);
    // The early return for an unchanged kind keeps the existing resource and its present channel
    // and frequency. An invalid port also stops here.
    if (resource == nullptr || resource->get_resource_type() == kind) {
        return;
    }
    // Replacing the unique_ptr destroys the old resource. Any pointer obtained earlier from
    // get_resource for this port no longer points to a live resource.
    resources_[port] = make_resource(kind, static_cast<std::uint8_t>(port));
}

std::unique_ptr<resource_t> resource_manager_t::make_resource(int kind, std::uint8_t port) {
    std::unique_ptr<resource_t> p_resource;
    switch (kind) {
        case resource_t::RESOURCE_NOT_CONTROLLABLE_T:
            p_resource = std::make_unique<resource_not_controllable_t>(port);
            break;
        case resource_t::RESOURCE_TAIT_RADIO_T:
            p_resource = std::make_unique<resource_tait_radio_t>(port);
            break;
        case resource_t::RESOURCE_EIA_TONE_CONTROLLED_RADIO_T:
            p_resource = std::make_unique<resource_eia_tone_controlled_radio_t>(port);
            break;
        default:
            break;
    }
    // An unknown kind, such as 5, leaves p_resource null. This check then fails, and a
    // not-controllable resource is returned in its place.
    if (!ZIR_CHECK(p_resource != NULL)) {
        p_resource = std::make_unique<resource_not_controllable_t>(port);
    }
    return p_resource;
}

// --- reader
// ---------------------------------------------------------------------------------------

namespace {
constexpr std::string_view kManagerName = "resource_manager";
constexpr std::string_view kTypesSection = "resource_types";
constexpr std::string_view kResourcesSection = "resources";
constexpr std::string_view kSelectedSection = "selected_destination_index";
constexpr std::string_view kContainerEnd = "}>";

void ReadResourceTypes(persistent_line_reader_t& reader, resource_manager_t* manager) {
    resource_t::resource_enum_t kinds[NUM_PORTS];
    // The preset means a port with no row in the section ends up not controllable.
    for (auto& kind : kinds) {
        kind = resource_t::RESOURCE_NOT_CONTROLLABLE_T;
    }
    ReadSectionRows(reader, kinds, sizeof kinds[0], NUM_PORTS, 0,
                    &ConvertPersistentElement<resource_t::resource_enum_t>);
    // Kinds are applied only after the whole section has been read. Each port either keeps its
    // resource or has it rebuilt as described in set_resource_type.
    for (int port = 0; port < NUM_PORTS; ++port) {
        manager->set_resource_type(port, kinds[port]);
    }
}

void ReadResources(persistent_line_reader_t& reader, resource_manager_t* manager) {
    ReadSectionRowsWith(reader, NUM_PORTS, [&](std::size_t port, std::string_view value) {
        resource_t* resource = manager->get_resource(static_cast<int>(port));
        // A row for an invalid port, or text that is not a structure, is refused. Otherwise the
        // fields are passed to the resource, whose parse_field ignores them.
        return resource != nullptr && ConvertStringToData(value, resource);
    });
}

void ReadSelectedDestinations(persistent_line_reader_t& reader, resource_manager_t* manager) {
    ReadSectionRowsWith(reader, NUM_PORTS, [&](std::size_t port, std::string_view value) {
        int index = 0;
        if (!ConvertStringToData(value, &index)) {
            return false;
        }
        // An index the container cannot hold is refused like an unconvertible value.
        if (!destination_container_t::destination_index_is_valid(index)) {
            return false;
        }
        // The setter repeats the port and index checks.
        manager->set_selected_destination_index(static_cast<int>(port), index);
        return true;
    });
}
}  // namespace

void ReadResourceManager(persistent_line_reader_t& reader, resource_manager_t* manager) {
    do {
        // An exhausted reader ends the block here and leaves it exhausted.
        if (!reader.read_line()) {
            return;
        }
        const std::string_view line = reader.line();
        // Lines that are not one of the three section headers are passed over.
        if (LineIsSectionHeaderOf(line, kTypesSection)) {
            ReadResourceTypes(reader, manager);
        } else if (LineIsSectionHeaderOf(line, kResourcesSection)) {
            ReadResources(reader, manager);
        } else if (LineIsSectionHeaderOf(line, kSelectedSection)) {
            ReadSelectedDestinations(reader, manager);
        }
    } while (reader.has_line() && reader.line() != kContainerEnd);
    // Steps past the "}>" line so the caller resumes on the line after the block.
    if (reader.has_line()) {
        reader.read_line();
    }
}

bool ParseResourceManager(persistent_line_reader_t& reader, resource_manager_t* manager) {
    // Returns false and leaves the reader where it is unless the current line is the
    // "resource_manager" scalar.
    if (!reader.has_line() || !LineIsScalarOf(reader.line(), kManagerName)) {
        return false;
    }
    ReadResourceManager(reader, manager);
    return true;
}
