// A full report as the gateway sends it after connecting: every mirrored variable, 999
// destinations, 1000 commands and 700 macros.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <sstream>
#include <string>

#include "RecordingObserver.h"
#include "source/mirror/DeviceMirror.h"
#include "zir_345/internal_error.h"
#include "zir_345/macro_parser.h"

namespace {

// Reads the whole fixture in binary mode, so the text reaches the reader byte for byte. If the
// file cannot be opened, the stream yields nothing and the result is empty, which the size check
// in the first test reports.
std::string LoadFullReport() {
    std::ifstream file(ZT_FULL_REPORT_PATH, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Every test in this suite inspects one mirror that read the report once. No test may change the
// mirror or the recorded calls, or later tests would see those changes.
class MirrorFullReportTest : public ::testing::Test {
protected:
    // The observer is added before the read so that every notification raised while reading is
    // recorded. The error handler lives only for the read, so it collects only internal errors
    // raised by ReadPersistentText, each as its rule string.
    static void SetUpTestSuite() {
        report_ = new std::string(LoadFullReport());
        mirror_ = new DeviceMirror();
        observer_ = new RecordingObserver();
        mirror_->AddObserver(observer_);
        const InternalErrorHandlerScope collect(
            [](const char* rule, const char*, int) { internal_errors_.emplace_back(rule); });
        mirror_->ReadPersistentText(report_->c_str(), report_->size());
    }
    static void TearDownTestSuite() {
        delete observer_;
        delete mirror_;
        delete report_;
    }

    static inline std::string* report_ = nullptr;
    static inline DeviceMirror* mirror_ = nullptr;
    static inline RecordingObserver* observer_ = nullptr;
    // Filled by the handler during SetUpTestSuite; empty means the report raised no internal
    // error.
    static inline std::vector<std::string> internal_errors_;
};

TEST_F(MirrorFullReportTest, EveryVariableIsReadOnceWithoutInternalErrors) {
    // A missing or short fixture fails here first, instead of showing up as wrong counts below.
    ASSERT_GT(report_->size(), 100000u) << "fixture missing: " << ZT_FULL_REPORT_PATH;
    // 278 reads and 278 distinct names together mean every mirrored variable was read exactly
    // once. The count matches DeviceMirror::VariableCount in the reader tests.
    EXPECT_EQ(observer_->variables_read.size(), 278u);
    const std::set<std::string> distinct(observer_->variables_read.begin(),
                                         observer_->variables_read.end());
    EXPECT_EQ(distinct.size(), 278u);
    // front() sits in the failure message, which gtest evaluates only when the check fails, so it
    // is never called on an empty vector.
    EXPECT_TRUE(internal_errors_.empty()) << internal_errors_.front();
    EXPECT_TRUE(mirror_->InstalledPortsReceived());
}

TEST_F(MirrorFullReportTest, ScalarsAndSections) {
    const DeviceMirror& m = *mirror_;
    EXPECT_EQ(m.port_active, 5);
    EXPECT_EQ(m.installed_ports, 0x0FFF);
    // 3000 is what the last test sees as ShowAfterPageHangTime 3.0: the value divided by 1000,
    // shown with one decimal.
    EXPECT_EQ(m.after_page_hang_time, 3000);
    EXPECT_EQ(m.baud_rate, 9600u);
    EXPECT_STREQ(m.persistent_cause_of_reset, "Power on\nWatchdog");
    EXPECT_STREQ(m.radio_name[0], "FIRE");
    EXPECT_STREQ(m.radio_name[11], "POLICE 12");
    EXPECT_STREQ(m.group_name[4], "Group5");
    EXPECT_STREQ(m.radio_description[3], "Line one\nLine two");
    EXPECT_EQ(m.cw_frequency[0], 800);
    EXPECT_EQ(m.cw_frequency2[0], 600);
    // The hang timer subset is a window onto timers starting at element 24, so these two checks
    // read the same element.
    EXPECT_EQ(m.timers[24].rst, 100);
    EXPECT_EQ(m.hang_timer_subset[0].rst, 100);
    EXPECT_EQ(m.timers[306].rst, 65535);
    EXPECT_EQ(m.commands[999].nl, 3);
    EXPECT_STREQ(m.commands[999].nm, "999");
    // The entry code shares storage with commands[557]; nl is 4, the length of 1357.
    EXPECT_EQ(m.r_DTMF_ENTER_PROGRAMMING_MACRO.nl, 4);
    EXPECT_STREQ(m.r_DTMF_ENTER_PROGRAMMING_MACRO.nm, "1357");
    EXPECT_STREQ(m.r_DTMF_EXIT_PROGRAMMING_MACRO.nm, "#9");
    EXPECT_EQ(m.vox_response[5], VOX_RESPONSE_FAST);
    EXPECT_EQ(m.per_cmd_source_sync_value[3], 0x1234);
    EXPECT_EQ(m.patch_link_dialout_state[2], patch_link_dialout_state_type::dialing_send_number);
    EXPECT_EQ(m.personality_index[0].i, 7);
    EXPECT_EQ(m.personality_index[4].i, 9);
    EXPECT_EQ(m.ports_monitoring_port_group[3], 7);
    EXPECT_STREQ(m.NetworkConfigStruct.ipa, "192.168.10.20");
    EXPECT_STREQ(m.CurrentNetworkConfig.ipa, "192.168.10.21");
    EXPECT_EQ(m.NetworkConfigStruct.en, 1);
}

TEST_F(MirrorFullReportTest, Macros) {
    // macro_storage and all_macros are one storage under two names, so the first macro is taken
    // through one name and the last through the other. The parser walks one macro line at a time;
    // command 40 is the cmd=0x28 form seen in the reader tests.
    macro_parser_t first(mirror_->macro_storage[0]);
    ASSERT_FALSE(first.finished());
    EXPECT_EQ(first.command(), 40);
    EXPECT_EQ(first.data_text(), "0200010500");
    first.next();
    ASSERT_FALSE(first.finished());
    EXPECT_EQ(first.command(), 66);
    EXPECT_EQ(first.data_text(), "hello");

    macro_parser_t last(mirror_->all_macros[699]);
    ASSERT_FALSE(last.finished());
    EXPECT_EQ(last.command(), 118);
    EXPECT_EQ(last.data_text(), "CQ");
}

TEST_F(MirrorFullReportTest, Destinations) {
    const destination_container_t& container = mirror_->destination_container;
    int occupied = 0;
    for (int n = 0; n < MAX_DESTINATIONS; ++n) {
        occupied += container.get_destination_type(n) != destination_t::DESTINATION_EMPTY_T;
    }
    EXPECT_EQ(occupied, MAX_DESTINATIONS - 19);  // every 50th is free
    EXPECT_EQ(container.get_destination_type(49), destination_t::DESTINATION_EMPTY_T);

    // dynamic_cast yields null when the slot holds another kind of destination, and ASSERT_NE then
    // ends the test before the pointer is used.
    const auto* fire =
        dynamic_cast<const destination_radio_channel_t*>(container.get_destination(0));
    ASSERT_NE(fire, nullptr);
    EXPECT_EQ(fire->get_channel_number(), 12);
    EXPECT_STREQ(fire->get_description(), "Fire");
    EXPECT_EQ(fire->get_ports_enabled_mask(), 0x0FFF);

    const auto* simplex =
        dynamic_cast<const destination_radio_freq_t*>(container.get_destination(1));
    ASSERT_NE(simplex, nullptr);
    // Frequencies compare as unsigned whole numbers: 146520000 is 0x8BBB7C0.
    EXPECT_EQ(simplex->get_rx_frequency(), 146520000u);
    EXPECT_EQ(simplex->get_rf_pwr(), RF_PWR_HIGH);
    EXPECT_EQ(simplex->get_bandwidth(), BANDWIDTH_NARROW);
    EXPECT_EQ(simplex->get_ctcss_frequency(), 1000u);
    EXPECT_EQ(simplex->get_ports_enabled_mask(), 0x15);

    const auto* last =
        dynamic_cast<const destination_radio_channel_t*>(container.get_destination(998));
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->get_channel_number(), 999);
}

TEST_F(MirrorFullReportTest, ResourcesAndTheirNotifications) {
    const resource_manager_t& manager = mirror_->resource_manager;
    // Slot 2 holds the default type, which is why no ResourceTypeChanged 2 is expected below.
    EXPECT_EQ(manager.get_resource_type(0), resource_t::RESOURCE_TAIT_RADIO_T);
    EXPECT_EQ(manager.get_resource_type(1), resource_t::RESOURCE_EIA_TONE_CONTROLLED_RADIO_T);
    EXPECT_EQ(manager.get_resource_type(2), resource_t::RESOURCE_NOT_CONTROLLABLE_T);
    for (int port = 0; port < NUM_PORTS; ++port) {
        // Each port p selects destination 10 * p. The grid notifications below number destinations
        // from one.
        EXPECT_EQ(manager.get_selected_destination_index(port), 10 * port);
    }
    const auto& calls = observer_->calls;
    const auto count = [&](const std::string& call) {
        return std::count(calls.begin(), calls.end(), call);
    };
    EXPECT_EQ(count("ResourceTypeChanged 0"), 1);
    EXPECT_EQ(count("ResourceTypeChanged 1"), 1);
    EXPECT_EQ(count("ResourceTypeChanged 2"), 0);
    EXPECT_EQ(count("CurrentDestinationChanged 0"), 0);  // destination 0, as at start
    EXPECT_EQ(count("ShowDestinationInGrid 111"), 1);    // port 11 selects index 110
    EXPECT_EQ(count("PortActivityChanged"), 1);
    EXPECT_EQ(count("RebuildSelectedPortDestinations"), 1);
    EXPECT_EQ(count("ShowAfterPageHangTime 3.0"), 1);
    EXPECT_EQ(count("ShowProgrammingEntryCode 1357"), 2);  // after each of the two code lines
}

}  // namespace
