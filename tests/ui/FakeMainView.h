// A plain fake of the main window's read view of the mirror, for the Qt-free view logic tests.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "source/ui/main/MainViewSource.h"

// One destination as the fake reports it; by default it has no description, no ports and no send
// page.
struct FakeDestination {
    std::string description;
    std::uint16_t ports = 0;
    bool has_page = false;
};

// Each accessor returns one public field unchanged, so a test sets the fields and the view logic
// reads exactly those values back; indexes are not checked and must lie within the arrays.
class FakeMainViewSource final : public MainViewSource {
public:
    // True by default, so the installed mask counts as already received unless a test clears it.
    bool installed_received = true;
    std::uint16_t installed = 0;
    std::uint16_t port_active = 0;
    std::uint16_t last_ptt_active = 0;
    std::uint16_t rx_timed_out = 0;
    std::uint16_t tones_active = 0;
    std::array<std::uint16_t, kGroupSlots> members{};
    std::array<bool, kGroupSlots> enabled{};
    std::array<std::string, 12> radio_names;
    std::array<std::string, 12> group_names;
    std::array<std::string, kNumGroupSets> group_sets;
    int active_group_set = 0;
    std::array<PortResourceKind, kNumPorts> kinds{};
    std::array<int, kNumPorts> current{};
    // One entry per possible destination, so every index below kMaxDestinations can be read.
    std::vector<FakeDestination> destinations = std::vector<FakeDestination>(kMaxDestinations);

    bool InstalledPortsReceived() const override { return installed_received; }
    std::uint16_t InstalledPorts() const override { return installed; }
    std::uint16_t PortActive() const override { return port_active; }
    std::uint16_t LastPttActive() const override { return last_ptt_active; }
    std::uint16_t RxTimedOut() const override { return rx_timed_out; }
    std::uint16_t TonesActive() const override { return tones_active; }
    std::uint16_t GroupMembers(int g) const override { return members[g]; }
    bool GroupEnabled(int g) const override { return enabled[g]; }
    std::string RadioName(int p) const override { return radio_names[p]; }
    std::string GroupName(int g) const override { return group_names[g]; }
    std::string GroupSetDescription(int s) const override { return group_sets[s]; }
    int ActiveGroupSet() const override { return active_group_set; }
    PortResourceKind ResourceKind(int p) const override { return kinds[p]; }
    int CurrentDestination(int p) const override { return current[p]; }
    std::string DestinationDescription(int d) const override { return destinations[d].description; }
    std::uint16_t DestinationPortsMask(int d) const override { return destinations[d].ports; }
    bool DestinationHasSendPage(int d) const override { return destinations[d].has_page; }

    // Ports 1..count installed, named "Radio n"; groups "Group n", enabled.
    void Install(int count) {
        // One bit per port from bit 0 up: Install(5) gives 0x1F, Install(12) gives 0xFFF.
        installed = static_cast<std::uint16_t>((1u << count) - 1);
        for (int p = 0; p < kNumPorts; ++p) {
            // Every port gets a name, installed or not.
            radio_names[p] = "Radio " + std::to_string(p + 1);
        }
        for (int g = 0; g < 12; ++g) {
            group_names[g] = "Group " + std::to_string(g + 1);
            enabled[g] = true;
        }
    }
    // Turns 1-based port numbers into a mask, so {5, 2} gives 0x12; a duplicate sets the same bit
    // again.
    static std::uint16_t Ports(std::initializer_list<int> ports1) {
        std::uint16_t mask = 0;
        for (int p : ports1) {
            mask |= static_cast<std::uint16_t>(1u << (p - 1));
        }
        return mask;
    }
};
