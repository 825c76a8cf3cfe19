// The main window's view of a real device mirror filled from remote-logging text.
#include <gtest/gtest.h>

#include <string>

#include "source/mirror/DeviceMirror.h"
#include "source/ui/main/MirrorMainViewSource.h"
#include "source/ui/main/PortGroupView.h"

namespace {

// Members are built in declaration order, so mirror exists before source is constructed from it.
class MirrorAdaptorTest : public testing::Test {
protected:
    // Hands the mirror the text's bytes and their count, so the text needs no terminating null.
    void Read(const std::string& text) { mirror.ReadPersistentText(text.data(), text.size()); }
    DeviceMirror mirror;
    MirrorMainViewSource source{mirror};
};

TEST_F(MirrorAdaptorTest, ReadsPortsGroupsAndDestinations) {
    EXPECT_FALSE(source.InstalledPortsReceived());
    // Single values sit in angle brackets, lists in bracket sections of i[n] rows ended by a blank
    // line, and the resource_manager and destination_container blocks run until "}>".
    Read(
        "<installed_ports=0x01F>\n<port_active=0x2>\n<last_ptt_active=0x4>\n"
        "<rx_timed_out=0x8>\n<tones_active=0x10>\n<active_group_set=3>\n"
        "[radio_name]\ni[0]=\"FIRE\"\ni[1]=\"POLICE\"\n\n"
        "[group_name]\ni[0]=\"North\"\n\n"
        "[ports_monitoring_port_group]\ni[0]=0x3\n\n"
        "[port_group_enabled]\ni[0]=1\n\n"
        "[group_set_descriptions]\ni[3]=\"Night shift\"\n\n"
        "<resource_manager=\n[resource_types]\ni[1]=tait\n\n"
        "[selected_destination_index]\ni[1]=0x1\n\n}>\n"
        "<destination_container=\n[destination_types]\ni[0]=rad_ch\ni[1]=rad_ch\n\n"
        "[destinations]\ni[0]={pt=0x2,de=\"Tac 1\",pg={},ch=0x1}\n"
        "i[1]={pt=0x3,de=\"Tac 2\",pg={},ch=0x2}\n}>\n");
    EXPECT_TRUE(source.InstalledPortsReceived());
    EXPECT_EQ(source.InstalledPorts(), 0x1F);
    EXPECT_EQ(source.PortActive(), 2);
    EXPECT_EQ(source.LastPttActive(), 4);
    EXPECT_EQ(source.RxTimedOut(), 8);
    EXPECT_EQ(source.TonesActive(), 0x10);
    EXPECT_EQ(source.ActiveGroupSet(), 3);
    EXPECT_EQ(source.GroupSetDescription(3), "Night shift");
    // The members mask 0x3 of group 0 sets bits 0 and 1.
    EXPECT_EQ(source.GroupMembers(0), 3);
    EXPECT_TRUE(source.GroupEnabled(0));
    EXPECT_EQ(source.GroupName(0), "North");
    EXPECT_EQ(source.ResourceKind(1), PortResourceKind::TaitRadio);
    // Port 0 has no resource_types row, so it reads as NotControllable.
    EXPECT_EQ(source.ResourceKind(0), PortResourceKind::NotControllable);
    EXPECT_EQ(source.CurrentDestination(1), 1);
    EXPECT_EQ(source.DestinationDescription(1), "Tac 2");
    EXPECT_EQ(source.DestinationPortsMask(0), 2);
    EXPECT_FALSE(source.DestinationHasSendPage(0));
    // Indexes outside the destination list read as 0 and as an empty string.
    EXPECT_EQ(source.DestinationPortsMask(500), 0);
    EXPECT_EQ(source.DestinationDescription(-1), "");
    // Port 1's radio name "POLICE", then " :", then the description of its current destination 1,
    // "Tac 2".
    EXPECT_EQ(port_groups::PortCaption(source, 1), "POLICE :Tac 2");
}

}  // namespace
