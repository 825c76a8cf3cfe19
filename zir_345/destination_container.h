// The container of the 999 destinations and the reader of the mirrored
// "destination_container" block.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "zir_345/destinations.h"

constexpr int MAX_DESTINATIONS = 999;

class persistent_line_reader_t;

class destination_container_t {
public:
    destination_container_t();
    ~destination_container_t();
    destination_container_t(const destination_container_t&) = delete;
    destination_container_t& operator=(const destination_container_t&) = delete;

    // 0 <= index <= 998.
    static bool destination_index_is_valid(int destination_index);

    // The owned object, or the shared empty destination for a free slot (or an invalid index,
    // which is an internal error: "destination_index_is_valid ( destination_index )").
    destination_t* get_destination(int destination_index);
    const destination_t* get_destination(int destination_index) const;
    destination_t::destination_enum_t get_destination_type(int destination_index) const;

    // Setting the kind of a slot: same kind keeps the object; otherwise a new object (none for
    // kind 0), copying mask, description and page when both kinds carry a page.
    void set_destination_type(int destination_index, destination_t::destination_enum_t kind);

    // Kind 1 and 2 make a new object with the defaults; kind 0 gives none; another kind is an
    // internal error ("Shouldn't get here") and gives none.
    static std::unique_ptr<destination_t> make_new_destination(int kind);

    // Empties every slot.
    void clear();

private:
    std::array<std::unique_ptr<destination_t>, MAX_DESTINATIONS> slots_;
};

// Reads the "destination_container" block. The reader stands on the recognised
// "<destination_container=" line; afterwards it stands on the line after "}>" (or is exhausted).
// Sub-sections destination_types (kind names) and destinations (structures); the line that ends
// a sub-section is checked for "}>" but not examined again as a header.
void ReadDestinationContainer(persistent_line_reader_t& reader, destination_container_t* container);
// With the name test: false (reader untouched) when the line is not "<destination_container=".
bool ParseDestinationContainer(persistent_line_reader_t& reader,
                               destination_container_t* container);
