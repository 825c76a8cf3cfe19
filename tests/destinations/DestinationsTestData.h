// A container with one destination of each kind, set up as the gateway would report them.
#pragma once

#include "zir_345/destination_container.h"

namespace destinations_test {

// Destination 5: channel 12 "Fire" on ports 1-3; 7: 146.52/146.00 MHz, CTCSS 100.0 Hz RX/TX,
// low power, narrow, "Marine"; all others empty.
inline void FillSample(destination_container_t& container) {
    container.set_destination_type(4, destination_t::DESTINATION_RADIO_CHANNEL_T);
    auto& channel = static_cast<destination_radio_channel_t&>(*container.get_destination(4));
    channel.set_channel_number(12);
    channel.set_description("Fire");
    channel.set_ports_enabled_mask(0x7);

    container.set_destination_type(6, destination_t::DESTINATION_RADIO_FREQ_T);
    auto& frequency = static_cast<destination_radio_freq_t&>(*container.get_destination(6));
    frequency.set_description("Marine");
    frequency.set_rx_frequency(146520000);
    frequency.set_tx_frequency(146000000);
    frequency.set_subaudible_signaling_type(SUBAUDIBLE_SIGNALING_CTCSS);
    frequency.set_subaudible_rx_tx(SUBAUDIBLE_RX_TX);
    frequency.set_ctcss_frequency(1000);
    frequency.set_rf_pwr(RF_PWR_LOW);
    frequency.set_bandwidth(BANDWIDTH_NARROW);
}

inline constexpr int kChannelDestination = 5;
inline constexpr int kFrequencyDestination = 7;
inline constexpr int kEmptyDestination = 6;

}  // namespace destinations_test
