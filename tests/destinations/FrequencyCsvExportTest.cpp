// Export of destinations in the console's own format.
#include <string>

#include <gtest/gtest.h>

#include "source/destinations/FrequencyCsvFormat.h"
#include "zir_345/destination_container.h"
#include "zir_345/destinations.h"

namespace {

using destinations_csv::FrequencyCsvExport;

// Both helpers take a one-based destination number, set that entry's kind in the zero-based
// container and return it as the typed destination.
class FrequencyCsvExportTest : public testing::Test {
protected:
    destination_radio_freq_t& Frequency(int number) {
        destinations.set_destination_type(number - 1, destination_t::DESTINATION_RADIO_FREQ_T);
        return static_cast<destination_radio_freq_t&>(*destinations.get_destination(number - 1));
    }
    destination_radio_channel_t& Channel(int number) {
        destinations.set_destination_type(number - 1, destination_t::DESTINATION_RADIO_CHANNEL_T);
        return static_cast<destination_radio_channel_t&>(*destinations.get_destination(number - 1));
    }

    destination_container_t destinations;
};

// Destinations 1 to 4 go out after the header, one CRLF line each. Channel 1 fills only channel,
// ports and description, and empty 2 is ten empty fields. Frequencies are MHz with six decimals,
// and CTCSS 1318 prints as 131.8. Mask 0x1D (bits 0, 2, 3 and 4) prints "1,3-5" and mask 0 prints
// "". Unset power prints very-low, and a blank description prints "---".
TEST_F(FrequencyCsvExportTest, WritesTheRangeExactlyInTheFormat) {
    destination_radio_channel_t& channel = Channel(1);
    channel.set_channel_number(7);
    channel.set_description("Fire Main");
    destination_radio_freq_t& repeater = Frequency(3);
    repeater.set_rx_frequency(146520000);
    repeater.set_tx_frequency(147120500);
    repeater.set_rf_pwr(RF_PWR_HIGH);
    repeater.set_bandwidth(BANDWIDTH_NARROW);
    repeater.set_subaudible_signaling_type(SUBAUDIBLE_SIGNALING_CTCSS);
    repeater.set_ctcss_frequency(1318);
    repeater.set_ports_enabled_mask(0x1D);
    repeater.set_description("Rptr");
    destination_radio_freq_t& dcs = Frequency(4);
    dcs.set_rx_frequency(453100000);
    dcs.set_tx_frequency(0);
    dcs.set_subaudible_signaling_type(SUBAUDIBLE_SIGNALING_DCS);
    dcs.set_dcs_code("754");
    dcs.set_subaudible_rx_tx(SUBAUDIBLE_RX);
    dcs.set_bandwidth(BANDWIDTH_MEDIUM);
    dcs.set_ports_enabled_mask(0);

    EXPECT_EQ(FrequencyCsvExport(destinations, 1, 4),
              "Channel,RX Freq,TX Freq,RF Pwr,Bandwidth,CTCSS Freq,DCS Code,Subaudible RX/TX,"
              "Enabled for ports,Description,\r\n"
              "7,,,,,,,,\"1-12\",Fire Main,\r\n"
              ",,,,,,,,,,\r\n"
              ",146.520000,147.120500,high,narrow,131.8,,RX/TX,\"1,3-5\",Rptr,\r\n"
              ",453.100000,0.000000,very-low,medium,,754,RX,\"\",---,\r\n");
    // A one-destination range of an empty entry leaves only its empty line once the header is cut
    // off.
    EXPECT_EQ(FrequencyCsvExport(destinations, 2, 2)
                  .substr(destinations_csv::FrequencyCsvHeader().size()),
              ",,,,,,,,,,\r\n");
}

// The CRLF (the last two characters) is cut off before reading the line back. Ports never set read
// as "1-12", bandwidth never set reads as wide, and the rewritten line keeps every value that was
// set.
TEST_F(FrequencyCsvExportTest, AnExportedLineReadsBackAsTheSameDestination) {
    destination_radio_freq_t& repeater = Frequency(1);
    repeater.set_rx_frequency(146940000);
    repeater.set_tx_frequency(146340000);
    repeater.set_rf_pwr(RF_PWR_MEDIUM);
    repeater.set_subaudible_signaling_type(SUBAUDIBLE_SIGNALING_CTCSS);
    repeater.set_ctcss_frequency(1000);
    repeater.set_subaudible_rx_tx(SUBAUDIBLE_TX);
    repeater.set_description("W1AW");
    const std::string line = destinations_csv::FrequencyCsvLine(repeater);
    const auto row = destinations_csv::ReadFrequencyCsvRow(line.substr(0, line.size() - 2));
    ASSERT_TRUE(row.destination.has_value());
    EXPECT_EQ(row.destination->kind, 2);
    EXPECT_EQ(row.destination->ports_text, "1-12");
    EXPECT_EQ(destinations_csv::CsvDestinationLine(*row.destination),
              ",146.940000,146.340000,medium,wide,100.0,,TX,,W1AW,\r\n");
}

}  // namespace
