// Destinations, the destination container and the resource manager with their block readers.
#include "zir_345/destination_container.h"
#include "zir_345/internal_error.h"
#include "zir_345/macro_parser.h"
#include "zir_345/persist.h"
#include "zir_345/resource_manager.h"

#include <gtest/gtest.h>

#include "tests/support/CollectedInternalErrors.h"

#include <string>
#include <vector>

namespace {

// Reads a block the way the mirror does and returns the line it stops on.
std::string ReadContainerBlock(const std::string& text, destination_container_t* container) {
    // The opening line is loaded before parsing, so the parser starts on the block's first line.
    persistent_line_reader_t reader(text);
    reader.read_line();
    EXPECT_TRUE(ParseDestinationContainer(reader, container));
    return reader.has_line() ? std::string(reader.line()) : std::string("<none>");
}

TEST(DestinationContainer, SubSectionsNeedASeparatingLine) {
    destination_container_t container;
    // No blank line between the two sections.
    const std::string together =
        "<destination_container=\n[destination_types]\ni[0]=rad_ch\ni[4]=rad_fr\n"
        "[destinations]\ni[0]={ch=0x5}\n}>\n<after=1>\n";
    EXPECT_EQ(ReadContainerBlock(together, &container), "<after=1>");
    EXPECT_EQ(container.get_destination_type(0), destination_t::DESTINATION_RADIO_CHANNEL_T);
    EXPECT_EQ(container.get_destination_type(4), destination_t::DESTINATION_RADIO_FREQ_T);
    // The destinations header ended the types and was lost.
    EXPECT_EQ(static_cast<destination_radio_channel_t*>(container.get_destination(0))
                  ->get_channel_number(),
              1);

    // Same container as before, so destination 4 keeps the rad_fr type from the first read for its
    // i[4] row.
    const std::string separated =
        "<destination_container=\n[destination_types]\ni[0]=rad_ch\n\n"
        "[destinations]\ni[0]={ch=0x5,de=\"Fire\"}\ni[1]={ch=0x6}\ni[4]={rx=0x8BBB7C0,pw=X}\n}>";
    // "}>" is the last text, so the reader has no line left.
    EXPECT_EQ(ReadContainerBlock(separated, &container), "<none>");
    const auto* channel = static_cast<destination_radio_channel_t*>(container.get_destination(0));
    EXPECT_EQ(channel->get_channel_number(), 5);
    EXPECT_STREQ(channel->get_description(), "Fire");
    const auto* freq = static_cast<destination_radio_freq_t*>(container.get_destination(4));
    // rx=0x8BBB7C0 is hex for 146520000.
    EXPECT_EQ(freq->get_rx_frequency(), 146520000u);
    // The refused pw keeps the very-low power, which is also what a new frequency destination
    // starts with.
    EXPECT_EQ(freq->get_rf_pwr(), RF_PWR_VERY_LOW);  // pw=X refused
    // The i[1] row has no type row behind it, so destination 1 stays empty.
    EXPECT_EQ(container.get_destination_type(1), destination_t::DESTINATION_EMPTY_T);
}

TEST(DestinationContainer, EndsAtTextEndAndBadIndex) {
    destination_container_t container;
    // Text ending inside the types section still returns and keeps the row read so far.
    EXPECT_EQ(
        ReadContainerBlock("<destination_container=\n[destination_types]\ni[2]=rad_ch", &container),
        "<none>");
    EXPECT_EQ(container.get_destination_type(2), destination_t::DESTINATION_RADIO_CHANNEL_T);
    // After the out-of-range i[999] row, the i[2]=empty row is not applied either, so destination
    // 2 keeps its channel type.
    ReadContainerBlock(
        "<destination_container=\n[destination_types]\ni[999]=rad_fr\ni[2]=empty\n}>", &container);
    EXPECT_EQ(container.get_destination_type(2), destination_t::DESTINATION_RADIO_CHANNEL_T);
    // "}>" right after the last row still closes the container.
    EXPECT_EQ(
        ReadContainerBlock("<destination_container=\n[destination_types]\ni[2]=empty\n}>\n<x=1>",
                           &container),
        "<x=1>");
    EXPECT_EQ(container.get_destination_type(2), destination_t::DESTINATION_EMPTY_T);
    // An empty destination reads "[empty]" with no enabled ports.
    EXPECT_STREQ(container.get_destination(2)->get_description(), "[empty]");
    EXPECT_EQ(container.get_destination(2)->get_ports_enabled_mask(), 0);
}

TEST(DestinationContainer, KindChangeKeepsDescriptionPortsAndPage) {
    destination_container_t container;
    container.set_destination_type(5, destination_t::DESTINATION_RADIO_CHANNEL_T);
    auto* channel = static_cast<destination_radio_channel_t*>(container.get_destination(5));
    channel->set_description("Fire");
    channel->set_ports_enabled_mask(0x15);
    channel->set_channel_number(12);
    // Gives the page content so the copy below can be compared after the kind changes.
    macro_builder_t(&channel->page()).append(40, "0200010500");
    const macro_storage_t page = channel->get_page();

    container.set_destination_type(5, destination_t::DESTINATION_RADIO_CHANNEL_T);
    EXPECT_EQ(container.get_destination(5), channel);  // same kind: same object

    // A new kind brings over description, port mask and page; the frequency fields start at their
    // defaults.
    container.set_destination_type(5, destination_t::DESTINATION_RADIO_FREQ_T);
    const auto* freq = static_cast<destination_radio_freq_t*>(container.get_destination(5));
    EXPECT_STREQ(freq->get_description(), "Fire");
    EXPECT_EQ(freq->get_ports_enabled_mask(), 0x15);
    EXPECT_EQ(freq->get_page(), page);
    EXPECT_EQ(freq->get_rx_frequency(), 0u);
    EXPECT_EQ(freq->get_tx_frequency(), 0u);
    EXPECT_EQ(freq->get_rf_pwr(), RF_PWR_VERY_LOW);
    EXPECT_EQ(freq->get_bandwidth(), BANDWIDTH_WIDE);
}

TEST(DestinationContainer, InvalidIndexIsAnInternalError) {
    // errors.rules collects the rule text of each internal error in order.
    CollectedInternalErrors errors;
    destination_container_t container;
    // Index 999 reads as an empty type but is still reported.
    EXPECT_EQ(container.get_destination_type(999), destination_t::DESTINATION_EMPTY_T);
    container.set_destination_type(-1, destination_t::DESTINATION_RADIO_FREQ_T);
    // make_new_destination(3) gives null and reports "Shouldn't get here".
    EXPECT_EQ(destination_container_t::make_new_destination(3), nullptr);
    EXPECT_EQ(errors.rules,
              (std::vector<std::string>{"destination_index_is_valid ( destination_index )",
                                        "destination_index_is_valid ( destination_index )",
                                        "Shouldn't get here"}));
}

// A new destination reads "---", and a longer description keeps its first 18 characters.
TEST(Destinations, DescriptionIsCutTo18) {
    destination_radio_channel_t channel;
    EXPECT_STREQ(channel.get_description(), "---");
    channel.set_description("abcdefghijklmnopqrstuvwxy");
    EXPECT_STREQ(channel.get_description(), "abcdefghijklmnopqr");
}

// --- resources ----------------------------------------------------------------------------------

std::string ReadManagerBlock(const std::string& text, resource_manager_t* manager) {
    // Same as ReadContainerBlock, for the resource manager block.
    persistent_line_reader_t reader(text);
    reader.read_line();
    EXPECT_TRUE(ParseResourceManager(reader, manager));
    return reader.has_line() ? std::string(reader.line()) : std::string("<none>");
}

TEST(ResourceManager, TypesSectionSetsEveryPort) {
    resource_manager_t manager;
    manager.set_resource_type(0, resource_t::RESOURCE_EIA_TONE_CONTROLLED_RADIO_T);
    EXPECT_EQ(ReadManagerBlock("<resource_manager=\n[resource_types]\ni[2]=tait\n\n"
                               "[resources]\ni[2]={a=1,b=2}\n\n"
                               "[selected_destination_index]\ni[2]=41\ni[3]=999\n}>\nnext",
                               &manager),
              "next");
    // Only ports listed under [resource_types] get a controllable type, so port 0's EIA type set
    // above reverts to NotControllable.
    for (int port = 0; port < NUM_PORTS; ++port) {
        EXPECT_EQ(manager.get_resource_type(port), port == 2
                                                       ? resource_t::RESOURCE_TAIT_RADIO_T
                                                       : resource_t::RESOURCE_NOT_CONTROLLABLE_T);
    }
    EXPECT_EQ(manager.get_selected_destination_index(2), 41);
    // Index 999 is not a valid destination, so port 3 stays at 0.
    EXPECT_EQ(manager.get_selected_destination_index(3), 0);

    const resource_t* tait = manager.get_resource(2);
    ReadManagerBlock("<resource_manager=\n[resource_types]\ni[2]=tait\ni[3]=bogus\n}>", &manager);
    EXPECT_EQ(manager.get_resource(2), tait);  // same kind keeps the object
    // A type row naming no known kind leaves the port NotControllable.
    EXPECT_EQ(manager.get_resource_type(3), resource_t::RESOURCE_NOT_CONTROLLABLE_T);
}

TEST(ResourceManager, WhatEachResourceCanHandle) {
    resource_eia_tone_controlled_radio_t eia(0);
    resource_tait_radio_t tait(1);
    destination_radio_channel_t channel;
    destination_radio_freq_t freq;
    // The EIA radio takes channel numbers 1 to 16 only and no frequency destination; the Tait
    // radio takes both kinds but not the shared empty destination.
    for (int number : {1, 16}) {
        channel.set_channel_number(number);
        EXPECT_TRUE(eia.can_handle_destination(channel));
    }
    for (int number : {0, 17}) {
        channel.set_channel_number(number);
        EXPECT_FALSE(eia.can_handle_destination(channel));
    }
    EXPECT_FALSE(eia.can_handle_destination(freq));
    EXPECT_TRUE(tait.can_handle_destination(channel));
    EXPECT_TRUE(tait.can_handle_destination(freq));
    EXPECT_FALSE(tait.can_handle_destination(destination_empty_t::shared_instance()));
    EXPECT_STREQ(tait.get_pretty_string(), "Tait Radio");
    EXPECT_STREQ(get_resource_type_pretty_string(2), "EIA Tone Controlled Radio");
}

TEST(ResourceManager, BadArgumentsAreInternalErrors) {
    CollectedInternalErrors errors;
    resource_manager_t manager;
    // Port 12 fails the port < NUM_PORTS rule, and destination 999 fails the index rule.
    manager.set_selected_destination_index(12, 1);
    manager.set_selected_destination_index(1, 999);
    // make_resource(7, 0) still returns an object while reporting "p_resource != NULL".
    EXPECT_NE(resource_manager_t::make_resource(7, 0), nullptr);
    EXPECT_EQ(errors.rules,
              (std::vector<std::string>{"( port < NUM_PORTS )",
                                        "destination_container_t::destination_index_is_valid ( "
                                        "destination_index )",
                                        "p_resource != NULL"}));
    // Copy construction and then copy assignment; the assigned copy shows the later type change of
    // port 4.
    resource_manager_t copy(manager);
    manager.set_resource_type(4, resource_t::RESOURCE_TAIT_RADIO_T);
    copy = manager;
    EXPECT_EQ(copy.get_resource_type(4), resource_t::RESOURCE_TAIT_RADIO_T);
}

}  // namespace
