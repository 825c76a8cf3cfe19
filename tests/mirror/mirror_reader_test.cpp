// Reading remote-logging text into the mirror: line rules, name dispatch, sections, containers,
// shared storage and the values the mirror starts with.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "RecordingObserver.h"
#include "source/mirror/DeviceMirror.h"

namespace {

// Each test reads text into a fresh mirror watched by a recording observer.
class MirrorReaderTest : public ::testing::Test {
protected:
    MirrorReaderTest() : mirror_(std::make_unique<DeviceMirror>()) {
        mirror_->AddObserver(&observer_);
    }

    // Unlike the notification fixture, Read here does not clear the observer, so variables_read
    // and calls collect across every Read in a test.
    void Read(const std::string& text) { mirror_->ReadPersistentText(text.c_str(), text.size()); }

    std::unique_ptr<DeviceMirror> mirror_;
    RecordingObserver observer_;
};

using Strings = std::vector<std::string>;

TEST_F(MirrorReaderTest, WorkedExampleEndsSectionAtBadRowAndReadsNextScalar) {
    // i[12] is past the twelve xpt_private elements, so that row ends the section. i[1] then comes
    // after the section and is ignored, while the scalar line that follows is read as usual. The
    // section is recorded once as read and raises no notification.
    Read("[xpt_private]\ni[0]=0x0003\ni[12]=0x0001\ni[1]=0x0004\n<port_active=0x0005>");

    EXPECT_EQ(mirror_->xpt_private[0], 3);
    EXPECT_EQ(mirror_->xpt_private[1], 0);  // its row came after the section had ended
    EXPECT_EQ(mirror_->port_active, 5);
    EXPECT_EQ(observer_.variables_read, (Strings{"xpt_private", "port_active"}));
    EXPECT_EQ(observer_.calls, (Strings{"PortActivityChanged"}));
}

// recognised means the line named port_active: the name is recorded and PortActivityChanged raised
// even when the value is rejected and port_active keeps its initial 0.
struct ScalarCase {
    const char* text;
    std::uint16_t port_active;
    bool recognised;
};

TEST_F(MirrorReaderTest, ScalarLines) {
    // A scalar line must start with < in its first column, name the variable exactly and follow
    // the name with =. A value is stored only if it ends with > and is a whole number from 0 to
    // 65535; text after > is ignored. Carriage returns, blank lines and unrelated lines around it
    // do not matter.
    const ScalarCase cases[] = {
        {"<port_active=0x0005>", 5, true},
        {"<port_active=0x0005>text after the value", 5, true},
        {"<port_active=0x0005>\r\n", 5, true},
        {"\r\n\r\n<port_active=0x0005>\r\nRemoteCRC 0x1234", 5, true},
        {"<port_active=0xFFFF>", 65535, true},
        {"<port_active=0x0005", 0, true},  // no ">": no value, still its line
        {"<port_active=65536>", 0, true},
        {"<port_active=-1>", 0, true},
        {"<port_active=5x>", 0, true},
        {"<port_active 5>", 0, false},
        {"<port_activ=5>", 0, false},
        {"<port_active_ignoring=5>", 0, false},
        {" <port_active=5>", 0, false},
        {"port_active=5", 0, false},
        {"[port_active]\ni[0]=5", 0, false},  // a scalar's name as a section header
    };
    for (const ScalarCase& c : cases) {
        SCOPED_TRACE(c.text);
        // Each case gets a new mirror and a cleared observer, so only this case's line is
        // recorded.
        mirror_ = std::make_unique<DeviceMirror>();
        observer_.Clear();
        mirror_->AddObserver(&observer_);
        Read(c.text);
        EXPECT_EQ(mirror_->port_active, c.port_active);
        // Both lists are compared whole, so an extra read or notification fails the case.
        EXPECT_EQ(observer_.variables_read, c.recognised ? Strings{"port_active"} : Strings{});
        EXPECT_EQ(observer_.calls, c.recognised ? Strings{"PortActivityChanged"} : Strings{});
    }
}

struct SectionCase {
    const char* text;
    std::map<int, std::uint16_t> xpt_private;  // elements that are not 0
    std::uint16_t port_active;
};

TEST_F(MirrorReaderTest, OneDimensionalSections) {
    // Header text after ] is ignored, and a header without ] is no header. Indices accept hex and
    // octal prefixes, so 0x0A is 10 and 010 is 8, and a repeated index keeps the last value. A
    // rejected value, a negative index or a scalar line ends the section, and rows after it are
    // not read.
    const SectionCase cases[] = {
        {"[xpt_private]\ni[2]=0x7", {{2, 7}}, 0},
        {"[xpt_private] text after the header\ni[2]=0x7", {{2, 7}}, 0},
        {"[xpt_private]\r\ni[2]=0x7\r\ni[3]=0x8\r\n", {{2, 7}, {3, 8}}, 0},
        {"[xpt_private]\ni[0x0A]=0x7", {{10, 7}}, 0},
        {"[xpt_private]\ni[010]=0x7", {{8, 7}}, 0},
        {"[xpt_private]\ni[11]=0x7\ni[2]=0x1\ni[11]=0x9", {{11, 9}, {2, 1}}, 0},
        {"[xpt_private]\ni[2]=0x7\ni[3]=bad\ni[4]=0x9", {{2, 7}}, 0},
        {"[xpt_private]\ni[-1]=0x7\ni[4]=0x9", {}, 0},
        {"[xpt_private]\n<port_active=0x1>", {}, 1},
        {"[xpt_private]\ni[2]=0x7\n<port_active=0x1>\ni[3]=0x8", {{2, 7}}, 1},
        {"[xpt_private\ni[2]=0x7", {}, 0},
    };
    for (const SectionCase& c : cases) {
        SCOPED_TRACE(c.text);
        mirror_ = std::make_unique<DeviceMirror>();
        Read(c.text);
        // All twelve elements are compared, so a value landing on any wrong index shows up.
        for (int i = 0; i < 12; ++i) {
            const auto expected = c.xpt_private.find(i);
            EXPECT_EQ(mirror_->xpt_private[i],
                      expected == c.xpt_private.end() ? 0 : expected->second)
                << "element " << i;
        }
        EXPECT_EQ(mirror_->port_active, c.port_active);
    }
}

TEST_F(MirrorReaderTest, NameDispatchKeepsSimilarNamesApart) {
    // Names match whole: cw_frequency2 does not also fill cw_frequency.
    Read("[cw_frequency2]\ni[0]=0x9\n");
    EXPECT_EQ(mirror_->cw_frequency2[0], 9);
    EXPECT_EQ(mirror_->cw_frequency[0], 0);

    // The unknown header cw_frequency3 ends the cw_frequency section, so its i[2] row is not read
    // into cw_frequency. The scalar form of an array's name is not recorded as another read.
    Read("[cw_frequency]\ni[1]=0x4\n[cw_frequency3]\ni[2]=0x5\n<cw_frequency=0x6>\n");
    EXPECT_EQ(mirror_->cw_frequency[1], 4);
    EXPECT_EQ(mirror_->cw_frequency[2], 0);
    EXPECT_EQ(mirror_->cw_frequency2[1], 0);
    EXPECT_EQ(observer_.variables_read, (Strings{"cw_frequency2", "cw_frequency"}));
}

TEST_F(MirrorReaderTest, TwoDimensionalSectionChecksBothBounds) {
    // The second index runs up to 23 here: i[0][24] is rejected and ends the section, so the
    // i[0][0] row after it is lost and that element stays 0. alarm_points takes signed decimal
    // values, and its untouched [0][0] keeps the initial -9999.
    Read(
        "[ports_monitoring_port_group_in_group_set]\ni[2][23]=0x5\ni[9][0]=0x6\ni[0][24]=0x1\n"
        "i[0][0]=0x2\n[alarm_points]\ni[1][15]=-5\ni[2][0]=7\n");
    EXPECT_EQ(mirror_->ports_monitoring_port_group_in_group_set[2][23], 5);
    EXPECT_EQ(mirror_->ports_monitoring_port_group_in_group_set[9][0], 6);
    EXPECT_EQ(mirror_->ports_monitoring_port_group_in_group_set[0][0], 0);
    EXPECT_EQ(mirror_->alarm_points[1][15], -5);
    EXPECT_EQ(mirror_->alarm_points[0][0], -9999);
}

// Each string variable takes at most capacity - 1 characters.
struct StringCase {
    const char* name;
    // Tells whether the variable is written as a section row at index 3 or as a scalar line.
    bool section;
    std::size_t capacity;
    // Returns the mirror's buffer for the variable, looked at after each Read.
    const char* (*stored)(const DeviceMirror&);
};

TEST_F(MirrorReaderTest, StringsKeepTheirCapacity) {
    const StringCase cases[] = {
        {"CVNTypeLastSavedWith", false, 6,
         [](const DeviceMirror& m) -> const char* { return m.CVNTypeLastSavedWith; }},
        {"persistent_cause_of_reset", false, 151,
         [](const DeviceMirror& m) -> const char* { return m.persistent_cause_of_reset; }},
        {"admin_password", false, 16,
         [](const DeviceMirror& m) -> const char* { return m.admin_password; }},
        {"radio_name", true, 10,
         [](const DeviceMirror& m) -> const char* { return m.radio_name[3]; }},
        {"radio_description", true, 101,
         [](const DeviceMirror& m) -> const char* { return m.radio_description[3]; }},
        {"patch_link_dialout_number", true, 31,
         [](const DeviceMirror& m) -> const char* { return m.patch_link_dialout_number[3]; }},
        {"patch_link_hangup_handshake", true, 7,
         [](const DeviceMirror& m) -> const char* { return m.patch_link_hangup_handshake[3]; }},
        {"group_set_descriptions", true, 101,
         [](const DeviceMirror& m) -> const char* { return m.group_set_descriptions[3]; }},
    };
    for (const StringCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto text_of = [&](const std::string& value) {
            return c.section ? "[" + std::string(c.name) + "]\ni[3]=\"" + value + "\"\n"
                             : "<" + std::string(c.name) + "=\"" + value + "\">\n";
        };
        // capacity - 1 characters is the longest value that is kept whole.
        const std::string longest(c.capacity - 1, 'a');
        Read(text_of(longest));
        EXPECT_EQ(std::string(c.stored(*mirror_)), longest);
        // A value one character longer is rejected outright: the stored text stays the run of a
        // characters rather than becoming a shortened run of b characters.
        Read(text_of(std::string(c.capacity, 'b')));
        EXPECT_EQ(std::string(c.stored(*mirror_)), longest);
        // Within a quoted value, the byte 0x8A is stored as a newline.
        Read(text_of("x\x8Ay"));
        EXPECT_EQ(std::string(c.stored(*mirror_)), "x\ny");
    }
}

TEST_F(MirrorReaderTest, TextEndsAtItsLengthOrAtNul) {
    // The NUL inside the array ends the text even though the length passed includes the cor_active
    // line after it, so cor_active stays 0.
    const char text[] = "<port_active=0x1>\n<tones_active=0x2>\0<cor_active=0x3>";
    mirror_->ReadPersistentText(text, sizeof(text) - 1);
    EXPECT_EQ(mirror_->port_active, 1);
    EXPECT_EQ(mirror_->tones_active, 2);
    EXPECT_EQ(mirror_->cor_active, 0);

    // Ten characters end inside the first line, before its >, so port_active is not rewritten; a
    // null text with length 0 changes nothing.
    mirror_->ReadPersistentText(text, 10);  // cut inside the first line: no ">"
    mirror_->ReadPersistentText(nullptr, 0);
    EXPECT_EQ(mirror_->port_active, 1);
}

TEST_F(MirrorReaderTest, OverlongLineIsCutAndItsRestReadAsTheNextLine) {
    // The scalar is 20 characters, so the filler is exactly 4096 characters. The line is cut
    // there, and the next line starts exactly at <tones_active, which it must, since a line not
    // starting with < is not read.
    const std::string filler = "<port_active=0x0009>" + std::string(4096 - 20, 'x');
    Read(filler + "<tones_active=0x0002>" + std::string(883, 'y') + "\n<cor_active=0x3>");
    EXPECT_EQ(mirror_->port_active, 9);
    EXPECT_EQ(mirror_->tones_active, 2);
    EXPECT_EQ(mirror_->cor_active, 3);
    EXPECT_EQ(observer_.variables_read, (Strings{"port_active", "tones_active", "cor_active"}));
}

TEST_F(MirrorReaderTest, DestinationSubSectionsNeedALineBetweenThem) {
    // Inside a container, a sub-section header must follow a blank line. The container ends at }>,
    // and the line after it is read as a scalar.
    const std::string types =
        "<destination_container=\n[destination_types]\ni[0]=rad_ch\ni[1]=rad_fr\n";
    const std::string destinations =
        "[destinations]\ni[0]={pt=0x5,de=\"Fire\",pg={},ch=0xC}\n"
        "i[1]={pt=0xFFF,de=\"Simplex\",pg={},rx=0x8BBB7C0,tx=0x8BBB7C0}\n}>\n<port_active=0x2>\n";

    // 0xC is channel 12, and 0x8BBB7C0 is 146520000.
    Read(types + "\n" + destinations);
    auto* channel = dynamic_cast<const destination_radio_channel_t*>(
        mirror_->destination_container.get_destination(0));
    ASSERT_NE(channel, nullptr);
    EXPECT_EQ(channel->get_channel_number(), 12);
    EXPECT_STREQ(channel->get_description(), "Fire");
    auto* frequency = dynamic_cast<const destination_radio_freq_t*>(
        mirror_->destination_container.get_destination(1));
    ASSERT_NE(frequency, nullptr);
    EXPECT_EQ(frequency->get_rx_frequency(), 146520000u);
    EXPECT_EQ(mirror_->port_active, 2);
    // The container is recorded once as read, however many sub-sections it holds.
    EXPECT_EQ(observer_.variables_read, (Strings{"destination_container", "port_active"}));

    mirror_ = std::make_unique<DeviceMirror>();
    Read(types + destinations);  // the destinations header ends the types and is lost
    channel = dynamic_cast<const destination_radio_channel_t*>(
        mirror_->destination_container.get_destination(0));
    ASSERT_NE(channel, nullptr);
    // Channel 1 rather than 12 shows the Fire row was never applied, while the types read before
    // the lost header stay in place.
    EXPECT_EQ(channel->get_channel_number(), 1);
    EXPECT_EQ(mirror_->destination_container.get_destination_type(1),
              destination_t::DESTINATION_RADIO_FREQ_T);
}

TEST_F(MirrorReaderTest, ContainersEndAtTheirCloseOrAtTheEndOfText) {
    // Text after = on the container's opening line is ignored, and slot 0, left out of the type
    // list, reads as not controllable.
    Read(
        "<resource_manager= anything\n[resource_types]\ni[2]=tait\ni[3]=eia_tone\n\n"
        "[selected_destination_index]\ni[2]=0x7\n\n}>\n<tones_active=0x4>\n");
    EXPECT_EQ(mirror_->resource_manager.get_resource_type(2), resource_t::RESOURCE_TAIT_RADIO_T);
    EXPECT_EQ(mirror_->resource_manager.get_resource_type(3),
              resource_t::RESOURCE_EIA_TONE_CONTROLLED_RADIO_T);
    EXPECT_EQ(mirror_->resource_manager.get_resource_type(0),
              resource_t::RESOURCE_NOT_CONTROLLABLE_T);
    EXPECT_EQ(mirror_->resource_manager.get_selected_destination_index(2), 7);
    EXPECT_EQ(mirror_->tones_active, 4);

    observer_.Clear();
    // A container left open at the end of the text still keeps what it read and is recorded as
    // read.
    Read("<destination_container=\n[destination_types]\ni[4]=rad_ch\n");
    EXPECT_EQ(mirror_->destination_container.get_destination_type(4),
              destination_t::DESTINATION_RADIO_CHANNEL_T);
    EXPECT_EQ(observer_.variables_read, (Strings{"destination_container"}));
}

// A value read under either name of shared storage is seen under both.
struct SharedStorageCase {
    const char* text;
    bool (*seen)(const DeviceMirror&);
};

TEST_F(MirrorReaderTest, SharedStorageIsVisibleUnderBothNames) {
    // One-dimensional names are row 0 of their group-set arrays, so element [1][4] is not visible
    // in the one-dimensional form. The programming codes are commands 557 and 558, and
    // macro_storage and all_macros are one array. personality_index takes either a scalar whose
    // element is written as n-1, so [5-1] is element 4, in decimal or hex, or a section row whose
    // i field is stored.
    const SharedStorageCase cases[] = {
        {"[ports_monitoring_port_group]\ni[3]=0x7",
         [](const DeviceMirror& m) {
             return m.ports_monitoring_port_group_in_group_set[0][3] == 7;
         }},
        {"[ports_monitoring_port_group_in_group_set]\ni[0][3]=0x7\ni[1][4]=0x8",
         [](const DeviceMirror& m) {
             return m.ports_monitoring_port_group[3] == 7 && m.ports_monitoring_port_group[4] == 0;
         }},
        {"[ports_that_tx_to_port_group]\ni[23]=0x9",
         [](const DeviceMirror& m) {
             return m.ports_that_tx_to_port_group_in_group_set[0][23] == 9;
         }},
        {"[ports_that_tx_to_port_group_in_group_set]\ni[0][1]=0x9",
         [](const DeviceMirror& m) { return m.ports_that_tx_to_port_group[1] == 9; }},
        {"<r_DTMF_ENTER_PROGRAMMING_MACRO={nl=0x4,ul=0x0,eb=0x1,nm=\"1357\"}>",
         [](const DeviceMirror& m) {
             return m.commands[557].nl == 4 && std::string(m.commands[557].nm) == "1357";
         }},
        {"[commands]\ni[558]={nl=0x2,nm=\"#9\"}",
         [](const DeviceMirror& m) {
             return m.r_DTMF_EXIT_PROGRAMMING_MACRO.nl == 2 &&
                    std::string(m.r_DTMF_EXIT_PROGRAMMING_MACRO.nm) == "#9";
         }},
        {"[all_macros]\ni[5]={i[0]={cmd=0x28,data=\"0200010500\"}}",
         [](const DeviceMirror& m) { return m.macro_storage[5].line_count() == 1; }},
        {"[macro_storage]\ni[699]={i[0]={cmd=0x42,data=\"a\"},i[1]={cmd=0x42,data=\"b\"}}",
         [](const DeviceMirror& m) { return m.all_macros[699].line_count() == 2; }},
        {"<personality_index[1-1].index=7>",
         [](const DeviceMirror& m) { return m.personality_index[0].i == 7; }},
        {"<personality_index[5-1].index=0x9>",
         [](const DeviceMirror& m) { return m.personality_index[4].i == 9; }},
        {"[personality_index]\ni[0]={t=1,i=3}",
         [](const DeviceMirror& m) { return m.personality_index[0].i == 3; }},
    };
    for (const SharedStorageCase& c : cases) {
        SCOPED_TRACE(c.text);
        mirror_ = std::make_unique<DeviceMirror>();
        Read(c.text);
        EXPECT_TRUE(c.seen(*mirror_));
    }
}

// Each subset is a 12-element span starting at first in timers. Row 11 writes timers[first + 11],
// row 12 is past the span and is rejected, and the address check shows the span points into timers
// rather than holding a copy.
TEST_F(MirrorReaderTest, TimerSubsetsAreWindowsOntoTimers) {
    const struct {
        const char* name;
        // A pointer to the span member, so one loop can reach each subset.
        std::span<timer_type, 12> DeviceMirror::*subset;
        int first;
    } subsets[] = {
        {"hang_timer_subset", &DeviceMirror::hang_timer_subset, 24},
        {"mini_hang_timer_subset", &DeviceMirror::mini_hang_timer_subset, 63},
        {"keyup_delay_timer_subset", &DeviceMirror::keyup_delay_timer_subset, 75},
        {"rx_force_half_duplex_timer_subset", &DeviceMirror::rx_force_half_duplex_timer_subset,
         101},
        {"impolite_id_timer_subset", &DeviceMirror::impolite_id_timer_subset, 160},
        {"initial_id_timer_subset", &DeviceMirror::initial_id_timer_subset, 172},
        {"pending_id_timer_subset", &DeviceMirror::pending_id_timer_subset, 184},
        {"time_out_timer_subset", &DeviceMirror::time_out_timer_subset, 196},
    };
    for (const auto& s : subsets) {
        SCOPED_TRACE(s.name);
        mirror_ = std::make_unique<DeviceMirror>();
        Read("[" + std::string(s.name) + "]\ni[11]={rst=0x64}\ni[12]={rst=0x65}\n");
        EXPECT_EQ(mirror_->timers[s.first + 11].rst, 100);
        EXPECT_EQ(mirror_->timers[s.first + 12].rst, 0);
        Read("[timers]\ni[" + std::to_string(s.first) + "]={rst=0x3}\n");
        EXPECT_EQ(((*mirror_).*(s.subset))[0].rst, 3);
        EXPECT_EQ(&((*mirror_).*(s.subset))[0], &mirror_->timers[s.first]);
    }
}

struct InitialValueCase {
    const char* what;
    bool (*holds)(const DeviceMirror&);
};

TEST(MirrorInitialValues, MatchTheGatewayDefaults) {
    // A freshly built mirror, with nothing read into it, compared with its initial values.
    const auto mirror = std::make_unique<DeviceMirror>();
    const InitialValueCase cases[] = {
        {"masks of all ports",
         [](const DeviceMirror& m) {
             return m.dtmf_mute_bypass_enabled_rx_mask == 0x0FFF && m.tx_cbs_enabled == 0x0FFF &&
                    m.rx_agc_enabled == 0x0FFF &&
                    m.zero_to_suppress_ptt_while_update_resource_portmask == 0x0FFF &&
                    m.port_half_duplex == 0x0FFF && m.port_active == 0;
         }},
        {"ones",
         [](const DeviceMirror& m) {
             return m.en_disable_ids == 1 && m.backlight_mode == 1 &&
                    m.reverse_patch_num_rings == 1;
         }},
        {"true flags",
         [](const DeviceMirror& m) {
             return m.use_voice_not_dvr && m.normal_word_order && m.sci_send_lf &&
                    m.suppress_most_serial && m.hf_drop_ptt_while_send_serial &&
                    m.enable_cop_watchdog && !m.PasswordRequired;
         }},
        {"sources",
         [](const DeviceMirror& m) {
             return m.cmd_calling_source == 21 && m.hf_controlling_source == 25;
         }},
        {"default_msg_mask",
         [](const DeviceMirror& m) {
             return m.default_msg_mask[0] == 1 && m.default_msg_mask[11] == 2048 &&
                    m.default_msg_mask[12] == 0 && m.default_msg_mask[17] == 0 &&
                    m.default_msg_mask[18] == 1 && m.default_msg_mask[20] == 1 &&
                    m.default_msg_mask[21] == 0 && m.default_msg_mask[24] == 0;
         }},
        {"rates and times",
         [](const DeviceMirror& m) {
             return m.baud_rate == 9600 && m.ten_ms_to_sec == 100 && m.sec_to_min == 60 &&
                    m.after_page_hang_time == 2000 && m.DelayBeforeRead == 5 &&
                    m.DelayBeforeWrite == 5 && m.patch_initial_delay == 100 &&
                    m.patch_after_predial_delay == 100;
         }},
        {"cmd_eof_key",
         [](const DeviceMirror& m) {
             return m.cmd_eof_key[0] == 'D' && m.cmd_eof_key[11] == 'D' &&
                    m.cmd_eof_key[12] == '!' && m.cmd_eof_key[17] == '!';
         }},
        {"alarm_points",
         [](const DeviceMirror& m) {
             // Row 0 starts at -9999 and row 1 at 9999, checked at indices 0 and 15.
             return m.alarm_points[0][0] == -9999 && m.alarm_points[0][15] == -9999 &&
                    m.alarm_points[1][0] == 9999 && m.alarm_points[1][15] == 9999;
         }},
        {"small signed values",
         [](const DeviceMirror& m) {
             return m.input_high_not_low == 255 && m.wind_speed_analog_line == -1 &&
                    m.hf_prefix_digit == '1' && m.autopatch_port == 12;
         }},
        {"ring tones",
         [](const DeviceMirror& m) {
             return m.reverse_patch_ring_frequency == 480 &&
                    m.reverse_patch_ring_frequency2 == 440 && m.reverse_patch_ring_length == 2000;
         }},
        {"hf_default_offset",
         [](const DeviceMirror& m) {
             return m.hf_default_offset[0] == 0 && m.hf_default_offset[8] == 0 &&
                    m.hf_default_offset[9] == -100000 && m.hf_default_offset[10] == 500000 &&
                    m.hf_default_offset[15] == 20000000 && m.hf_default_offset[16] == 0;
         }},
        {"hf_radio_detailed_state",
         [](const DeviceMirror& m) {
             const auto& s = m.hf_radio_detailed_state;
             return s.rxf == -1 && s.txf == -1 && s.vfo == 67 && s.spl == 2 && s.mod == 99 &&
                    s.utd && !s.nak && s.hcs == 0 && s.plf == 0;
         }},
        {"tolvan_info bytes",
         [](const DeviceMirror& m) {
             std::uint8_t bytes[8];
             TolvanInfoToBytes(m.tolvan_info, bytes);
             const std::uint8_t expected[8] = {0x00, 0xC2, 0xA6, 0x52, 0, 0, 0, 0};
             return std::memcmp(bytes, expected, 8) == 0;
         }},
        {"dvr tracks",
         [](const DeviceMirror& m) {
             return m.dvr_prompt_record_track_num == -1 && m.dvr_play_track_after_record == -1 &&
                    m.dvr_play_track_after_erase == -1;
         }},
        {"rings",
         [](const DeviceMirror& m) {
             return m.d_r_p_general_rings == 5 && m.d_r_p_directed_rings == 3;
         }},
        {"empty containers",
         [](const DeviceMirror& m) {
             return m.destination_container.get_destination_type(0) ==
                        destination_t::DESTINATION_EMPTY_T &&
                    m.resource_manager.get_resource_type(11) ==
                        resource_t::RESOURCE_NOT_CONTROLLABLE_T;
         }},
        {"zeroed",
         [](const DeviceMirror& m) {
             // InstalledPortsReceived starts false and, as the notification tests show, is set by
             // the first installed_ports line.
             return m.radio_name[0][0] == 0 && m.timers[306].rst == 0 &&
                    m.per_cmd_source_sync_value[17] == 0 && m.macro_storage[0].is_empty() &&
                    !m.InstalledPortsReceived();
         }},
    };
    for (const InitialValueCase& c : cases) {
        EXPECT_TRUE(c.holds(*mirror)) << c.what;
    }
}

TEST(MirrorVariableNames, AreTheGatewaysKeysEachOnce) {
    // 278 is the same count the full report reads.
    ASSERT_EQ(DeviceMirror::VariableCount(), 278u);
    std::set<std::string> names;
    for (std::size_t i = 0; i < DeviceMirror::VariableCount(); ++i) {
        const std::string_view name = DeviceMirror::VariableName(i);
        // Every listed name is accepted by IsMirroredName, and the set catches any name listed
        // twice.
        EXPECT_TRUE(DeviceMirror::IsMirroredName(name)) << name;
        names.emplace(name);
    }
    EXPECT_EQ(names.size(), 278u);
    // Names must match whole: a near name, the empty string, two PersistentData names and an
    // indexed personality form that is not a key are all rejected.
    for (const char* unknown : {"cw_frequency3", "", "PersistentDataHeader", "PersistentDataCRC",
                                "personality_index[2-1].index"}) {
        EXPECT_FALSE(DeviceMirror::IsMirroredName(unknown)) << unknown;
    }
}

}  // namespace
