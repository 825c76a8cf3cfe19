// The resource manager: one resource and one selected destination per port, and the
// reader of the mirrored "resource_manager" block.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "zir_345/resources.h"

constexpr int NUM_PORTS = 12;

class persistent_line_reader_t;

bool port_num_is_valid(int port);

class resource_manager_t {
public:
    // Every port not controllable, every selected destination 0.
    resource_manager_t();
    ~resource_manager_t();
    // Copies make resources of the same kinds (present channel and frequency at their defaults)
    // and the same selected destinations: the console's last-seen copy.
    resource_manager_t(const resource_manager_t& other);
    resource_manager_t& operator=(const resource_manager_t& other);

    // port < 12 ("( port < NUM_PORTS )"); 0 for an invalid port.
    int get_selected_destination_index(int port) const;
    // port < 12 and a valid destination index, else an internal error and nothing changes.
    void set_selected_destination_index(int port, int destination_index);

    // nullptr (and an internal error) for an invalid port.
    resource_t* get_resource(int port);
    const resource_t* get_resource(int port) const;
    resource_t::resource_enum_t get_resource_type(int port) const;
    // Same kind: nothing changes; otherwise the old resource is replaced by a new one.
    void set_resource_type(int port, resource_t::resource_enum_t kind);

    // Kinds 0, 1, 2; another kind is an internal error ("p_resource != NULL") and gives a
    // not-controllable resource.
    static std::unique_ptr<resource_t> make_resource(int kind, std::uint8_t port);

private:
    std::array<std::int32_t, NUM_PORTS> selected_destination_index_{};
    std::array<std::unique_ptr<resource_t>, NUM_PORTS> resources_;
};

// Reads the "resource_manager" block. The reader stands on the recognised "<resource_manager="
// line; afterwards on the line after "}>" (or exhausted). Sub-sections resource_types (all 12
// ports set when it ends, ports without a row to not controllable), resources (structures,
// ignored), selected_destination_index (int rows).
void ReadResourceManager(persistent_line_reader_t& reader, resource_manager_t* manager);
bool ParseResourceManager(persistent_line_reader_t& reader, resource_manager_t* manager);
