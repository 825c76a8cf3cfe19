// The state list's texts, in state order.
#include "source/link/ConnectionState.h"

#include <array>
#include <ostream>

namespace {

// Indexed by state number, so the entries must stay in enum order. The size is fixed by
// kConnectionStateCount: one extra entry fails to compile, and one too few leaves an empty name at
// the end. Both programming-flash states show the same text.
constexpr std::array<std::string_view, kConnectionStateCount> kStateNames{
    "Not Connected",
    "Opening Connection",
    "Waiting for Connection",
    "Starting Client",
    "Enabling Monitoring",
    "Preparing to Synchronize",
    "Synchronizing",
    "Connected",
    "---- Misc ----",
    "Starting Firmware Update",
    "Resetting for Serial Update.",
    "Transferring image via serial...",
    "Tranferring image via FTP...",
    "Flash Complete.",
    "Programming Flash (5 min)",
    "Programming Flash (5 min)",
    "Preparing to burn flash.",
    "Exiting client.",
    "Rebooting.",
    "Saving settings.",
    "Waiting to Reconnect",
};

}  // namespace

// A value cast from an int outside the enum's range reads "Unknown" instead of indexing past the
// table.
std::string_view ConnectionStateName(ConnectionState state) {
    const int number = StateNumber(state);
    if (number < 0 || number >= kConnectionStateCount) {
        return "Unknown";
    }
    return kStateNames[static_cast<std::size_t>(number)];
}

// For example, WaitingToReconnect writes "20 Waiting to Reconnect".
std::ostream& operator<<(std::ostream& out, ConnectionState state) {
    return out << StateNumber(state) << ' ' << ConnectionStateName(state);
}
