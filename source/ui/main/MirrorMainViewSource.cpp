// Mirror adaptor of the main window; texts are read up to their terminator within capacity.
#include "source/ui/main/MirrorMainViewSource.h"

#include <cstring>

#include "source/mirror/DeviceMirror.h"

namespace {
// Copies a fixed char array up to its first NUL, or all N chars if there is none, so a field
// filled to capacity is still read within bounds. For example, a char[16] holding "Base" followed
// by a NUL gives a 4-char string.
template <std::size_t N>
std::string Text(const char (&field)[N]) {
    return std::string(field, strnlen(field, N));
}
// Accepts 0..998, since kMaxDestinations is 999. Only the destination reads below use it; the
// per-port and per-slot reads index the mirror arrays as given.
bool ValidDestination(int index) {
    return index >= 0 && index < kMaxDestinations;
}
}  // namespace

bool MirrorMainViewSource::InstalledPortsReceived() const {
    return mirror_.InstalledPortsReceived();
}
std::uint16_t MirrorMainViewSource::InstalledPorts() const {
    return mirror_.installed_ports;
}
std::uint16_t MirrorMainViewSource::PortActive() const {
    return mirror_.port_active;
}
std::uint16_t MirrorMainViewSource::LastPttActive() const {
    return mirror_.last_ptt_active;
}
std::uint16_t MirrorMainViewSource::RxTimedOut() const {
    return mirror_.rx_timed_out;
}
std::uint16_t MirrorMainViewSource::TonesActive() const {
    return mirror_.tones_active;
}

std::uint16_t MirrorMainViewSource::GroupMembers(int group_slot) const {
    // group_slot indexes the mirror array directly, so callers keep it within 0..23.
    return mirror_.ports_monitoring_port_group[group_slot];
}
bool MirrorMainViewSource::GroupEnabled(int group_slot) const {
    return mirror_.port_group_enabled[group_slot];
}
std::string MirrorMainViewSource::RadioName(int port_index) const {
    return Text(mirror_.radio_name[port_index]);
}
std::string MirrorMainViewSource::GroupName(int group) const {
    return Text(mirror_.group_name[group]);
}
std::string MirrorMainViewSource::GroupSetDescription(int group_set) const {
    return Text(mirror_.group_set_descriptions[group_set]);
}
int MirrorMainViewSource::ActiveGroupSet() const {
    return mirror_.active_group_set;
}

PortResourceKind MirrorMainViewSource::ResourceKind(int port_index) const {
    // Only the Tait radio and EIA tone-controlled resource types map to controllable kinds; every
    // other type reads as NotControllable.
    switch (mirror_.resource_manager.get_resource_type(port_index)) {
        case resource_t::RESOURCE_TAIT_RADIO_T:
            return PortResourceKind::TaitRadio;
        case resource_t::RESOURCE_EIA_TONE_CONTROLLED_RADIO_T:
            return PortResourceKind::EiaToneControlled;
        default:
            return PortResourceKind::NotControllable;
    }
}
int MirrorMainViewSource::CurrentDestination(int port_index) const {
    // Returned exactly as the resource manager gives it, without the range check that the
    // destination reads apply.
    return mirror_.resource_manager.get_selected_destination_index(port_index);
}

std::string MirrorMainViewSource::DestinationDescription(int index) const {
    // Out-of-range indices give an empty description, a zero mask or false, without touching the
    // container.
    if (!ValidDestination(index)) {
        return {};
    }
    return mirror_.destination_container.get_destination(index)->get_description();
}
std::uint16_t MirrorMainViewSource::DestinationPortsMask(int index) const {
    if (!ValidDestination(index)) {
        return 0;
    }
    return mirror_.destination_container.get_destination(index)->get_ports_enabled_mask();
}
bool MirrorMainViewSource::DestinationHasSendPage(int index) const {
    if (!ValidDestination(index)) {
        return false;
    }
    const destination_t* d = mirror_.destination_container.get_destination(index);
    // The downcast below happens only after this type check. A send-page macro with no commands
    // still counts as no send page.
    if (!destination_type_has_send_page_macro(d->get_destination_type())) {
        return false;
    }
    return !static_cast<const destination_with_send_page_macro_t*>(d)->get_page().is_empty();
}
