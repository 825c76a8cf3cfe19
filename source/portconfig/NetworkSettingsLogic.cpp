// Network settings window and wizard rules.
#include "source/portconfig/NetworkSettingsLogic.h"

#include <cstring>

#include "source/encoder/CommandEncoder.h"
#include "source/encoder/CommandText.h"

namespace network_settings {
namespace {

// The fixed buffer may fill its whole capacity without a terminator, so strnlen bounds the read.
// Text that fails the dotted-address check gives nothing, and the window then keeps its old text.
std::optional<std::string> CheckedAddress(const char (&text)[NETWORK_ADDRESS_CAPACITY]) {
    const std::string value(text, strnlen(text, NETWORK_ADDRESS_CAPACITY));
    if (!zircommands::IsValidDottedAddress(value)) {
        return std::nullopt;
    }
    return value;
}

AddressFields AddressFieldsOf(const NetworkConfigStructType& settings) {
    return {CheckedAddress(settings.ipa), CheckedAddress(settings.ipn),
            CheckedAddress(settings.gat)};
}

}  // namespace

SettingsView SettingsViewOf(const NetworkConfigStructType& current,
                            const NetworkConfigStructType& pending, bool configuration_changed) {
    SettingsView view;
    // The reset button and the pending panel depend only on configuration_changed. Without it, the
    // panel stays NoChanges and pending stays empty.
    view.reset_now_visible = configuration_changed;
    if (configuration_changed) {
        // DHCP wins: pending addresses mean nothing while the unit asks for one.
        if (pending.dhcp > 0) {
            view.panel = PendingPanel::Dhcp;
        } else {
            view.panel = PendingPanel::StaticAddresses;
            view.pending = AddressFieldsOf(pending);
        }
    }
    // Current settings are filled whatever the change flag says, and any positive en or dhcp
    // counts as on.
    view.network_enabled = current.en > 0;
    view.using_dhcp = current.dhcp > 0;
    view.current = AddressFieldsOf(current);
    return view;
}

WizardButtons ButtonsOf(WizardPage page) {
    // Finished shows only the two apply buttons, and every other page shows only Next->.
    if (page == WizardPage::Finished) {
        return {false, true, true};
    }
    return {true, false, false};
}

WizardPage NextPage(WizardPage page, AddressChoice choice) {
    switch (page) {
        case WizardPage::Welcome:
            if (choice == AddressChoice::Dynamic) {
                return WizardPage::Finished;
            }
            // AddressChoice::None on the welcome page keeps the wizard on that page.
            return choice == AddressChoice::Static ? WizardPage::StaticAddress : page;
        case WizardPage::StaticAddress:
            return WizardPage::Finished;
        // Finished has no next page, so it returns itself.
        case WizardPage::Finished:
            break;
    }
    return page;
}

std::vector<std::string> ApplyWizard(CommandEncoder& encoder, AddressChoice choice,
                                     const StaticAddresses& addresses) {
    std::vector<std::string> not_sent;
    // Network enabling is sent first, then the DHCP choice. A dynamic choice sends no addresses
    // and returns an empty list.
    encoder.SetNetworkEnabled(true);
    if (choice == AddressChoice::Dynamic) {
        encoder.SetUseDhcp(true);
        return not_sent;
    }
    encoder.SetUseDhcp(false);
    // Each row pairs the name reported to the operator with its text and the encoder member that
    // takes it, in address, netmask, gateway order. text refers into addresses, which outlives the
    // loop.
    const struct {
        const char* name;
        const std::string& text;
        void (CommandEncoder::*send)(std::string_view);
    } fields[] = {
        {"New IP Address", addresses.address, &CommandEncoder::SetIpAddress},
        {"New IP Netmask", addresses.netmask, &CommandEncoder::SetIpNetmask},
        {"New IP Gateway", addresses.gateway, &CommandEncoder::SetIpGateway},
    };
    for (const auto& field : fields) {
        // A failed check adds the field's name to the result, so the list holds zero to three
        // names in table order.
        if (!zircommands::IsValidDottedAddress(field.text)) {
            not_sent.push_back(field.name);
        }
        (encoder.*field.send)(field.text);
    }
    return not_sent;
}

}  // namespace network_settings
