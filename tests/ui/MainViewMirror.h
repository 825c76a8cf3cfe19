// A real device mirror prepared the way the main window's tests need it, with the window's read
// view of it: the tests show the window exactly what the gateway's report would leave behind.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>

#include "source/mirror/DeviceMirror.h"
#include "source/ui/main/MirrorMainViewSource.h"
#include "zir_345/destinations.h"
#include "zir_345/macro_parser.h"

class MainViewMirror {
public:
    MainViewMirror() : mirror_(std::make_unique<DeviceMirror>()), source_(*mirror_) {}

    DeviceMirror& Mirror() { return *mirror_; }
    MainViewSource& Source() { return source_; }

    // Mask of the given 1-based port numbers.
    static std::uint16_t Ports(std::initializer_list<int> port_numbers) {
        std::uint16_t mask = 0;
        for (int port_number : port_numbers) {
            mask |= static_cast<std::uint16_t>(1u << (port_number - 1));
        }
        return mask;
    }

    // Ports 1..count installed (as the report says it), named "Radio n"; groups "Group n",
    // enabled.
    void Install(int count) {
        char report[40];
        std::snprintf(report, sizeof report, "<installed_ports=0x%03X>\n", (1u << count) - 1);
        mirror_->ReadPersistentText(report, std::strlen(report));
        for (int port_index = 0; port_index < 12; ++port_index) {
            Copy(mirror_->radio_name[port_index], "Radio " + std::to_string(port_index + 1));
        }
        for (int group = 0; group < 12; ++group) {
            Copy(mirror_->group_name[group], "Group " + std::to_string(group + 1));
            mirror_->port_group_enabled[group] = true;
        }
    }

    void SetGroupSetDescription(int group_set, const std::string& text) {
        Copy(mirror_->group_set_descriptions[group_set], text);
    }

    void SetResourceKind(int port_index, PortResourceKind kind) {
        mirror_->resource_manager.set_resource_type(port_index, ResourceType(kind));
    }

    void SetCurrentDestination(int port_index, int destination_index) {
        mirror_->resource_manager.set_selected_destination_index(port_index, destination_index);
    }

    // A radio channel with the description and ports; with a page, a one-tone send-page macro.
    void SetDestination(int destination_index, const std::string& description, std::uint16_t ports,
                        bool has_page) {
        auto& container = mirror_->destination_container;
        container.set_destination_type(destination_index,
                                       destination_t::DESTINATION_RADIO_CHANNEL_T);
        destination_t* destination = container.get_destination(destination_index);
        destination->set_description(description.c_str());
        destination->set_ports_enabled_mask(ports);
        auto* paged = static_cast<destination_with_send_page_macro_t*>(destination);
        paged->page().clear();
        if (has_page) {
            macro_builder_t(&paged->page()).append(MACRO_COMMAND_SEND_TONE, "0200010500");
        }
    }

private:
    template <std::size_t N>
    static void Copy(char (&field)[N], const std::string& text) {
        std::memset(field, 0, N);
        std::memcpy(field, text.data(), std::min(text.size(), N - 1));
    }

    static resource_t::resource_enum_t ResourceType(PortResourceKind kind) {
        switch (kind) {
            case PortResourceKind::TaitRadio:
                return resource_t::RESOURCE_TAIT_RADIO_T;
            case PortResourceKind::EiaToneControlled:
                return resource_t::RESOURCE_EIA_TONE_CONTROLLED_RADIO_T;
            default:
                return resource_t::RESOURCE_NOT_CONTROLLABLE_T;
        }
    }

    std::unique_ptr<DeviceMirror> mirror_;
    MirrorMainViewSource source_;
};
