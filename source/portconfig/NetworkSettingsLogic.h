// What the network settings window shows (current settings, pending settings panel, the reset
// button) and the network wizard's pages, buttons and the commands its apply buttons send.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "zir_345/persist_types.h"

class CommandEncoder;

namespace network_settings {

// The three address fields of a settings structure. A field is empty when its text fails the
// address check: the window then keeps what it showed before.
struct AddressFields {
    std::optional<std::string> address;
    std::optional<std::string> netmask;
    std::optional<std::string> gateway;
};

enum class PendingPanel { NoChanges, Dhcp, StaticAddresses };

struct SettingsView {
    bool reset_now_visible = false;
    PendingPanel panel = PendingPanel::NoChanges;
    AddressFields pending;  // only for PendingPanel::StaticAddresses
    bool network_enabled = false;
    bool using_dhcp = false;
    AddressFields current;
};

SettingsView SettingsViewOf(const NetworkConfigStructType& current,
                            const NetworkConfigStructType& pending, bool configuration_changed);

// ---- wizard ------------------------------------------------------------------------------------

enum class WizardPage { Welcome, StaticAddress, Finished };
enum class AddressChoice { None, Dynamic, Static };

// "Cancel" is always shown; "Next->" on the first two pages, the two apply buttons on the last.
struct WizardButtons {
    bool next = false;
    bool apply_later = false;
    bool apply_now = false;
};
inline constexpr int kNarrowButtonWidth = 48;
inline constexpr int kApplyButtonWidth = 116;

WizardButtons ButtonsOf(WizardPage page);
// "Next->": the dynamic choice goes straight to the end, the static one to the address page,
// no choice stays; the address page goes to the end.
WizardPage NextPage(WizardPage page, AddressChoice choice);

struct StaticAddresses {
    std::string address;
    std::string netmask;
    std::string gateway;
};

// Sends the chosen settings (network enabled, DHCP or static with the three addresses; the
// encoder sends only what differs from the pending settings). Returns the names of the address
// fields that were not sent because they are not valid addresses ("New IP Address"...), so the
// operator can be told.
std::vector<std::string> ApplyWizard(CommandEncoder& encoder, AddressChoice choice,
                                     const StaticAddresses& addresses);

}  // namespace network_settings
