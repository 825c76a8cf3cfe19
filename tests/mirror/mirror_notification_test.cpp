// What the windows hear from the mirror: the change notifications that follow a variable, the
// caught-up test and the refresh after a block.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "RecordingObserver.h"
#include "source/mirror/DeviceMirror.h"

namespace {

using Strings = std::vector<std::string>;

// Each test starts with a fresh mirror that has the one recording observer attached.
class MirrorNotificationTest : public ::testing::Test {
protected:
    MirrorNotificationTest() : mirror_(std::make_unique<DeviceMirror>()) {
        mirror_->AddObserver(&observer_);
    }

    // Clears what earlier reads recorded and returns only the notifications this text raised, so
    // one test can check its steps one after another.
    Strings Read(const std::string& text) {
        observer_.Clear();
        mirror_->ReadPersistentText(text.c_str(), text.size());
        return observer_.calls;
    }

    std::unique_ptr<DeviceMirror> mirror_;
    RecordingObserver observer_;
};

struct NotificationCase {
    const char* text;
    Strings calls;
};

TEST_F(MirrorNotificationTest, EachVariableRaisesItsOwnNotification) {
    // A notification follows a recognised name even when its value is rejected, as with
    // port_active=bad, while CurrentNetworkConfig, personality_index and xpt_private raise none.
    // The programming codes show only nl characters of nm, capped by the text itself: nl 2 of 1357
    // shows 13, nl 7 of 135 shows 135, and nl 0 shows nothing. The hang time is shown in
    // thousands: 0x0BB8 is 3000 and shows as 3.0.
    const NotificationCase cases[] = {
        {"<port_active=0x1>", {"PortActivityChanged"}},
        {"<port_active=bad>", {"PortActivityChanged"}},
        {"<tones_active=0x1>", {"TonesChanged"}},
        {"<NetworkConfigStruct={ipa=\"10.0.0.2\"}>", {"RefreshNetworkSettings"}},
        {"<CurrentNetworkConfig={ipa=\"10.0.0.2\"}>", {}},
        {"<installed_ports=0xFFF>", {"RefreshMainView"}},
        {"[user_personalities]\ni[0]={name=\"Mine\"}", {"RebuildPersonalitiesList"}},
        {"[user_personalities]\n", {"RebuildPersonalitiesList"}},
        {"<after_page_hang_time=2500>", {"ShowAfterPageHangTime 2.5"}},
        {"<after_page_hang_time=0x0BB8>", {"ShowAfterPageHangTime 3.0"}},
        {"<after_page_hang_time=0>", {"ShowAfterPageHangTime 0.0"}},
        {"<destination_container=\n}>",
         {"RefreshDestinationsGrid", "RefreshDestinationEditor", "RebuildSelectedPortDestinations",
          "RefreshMainView"}},
        {"<personality_index[1-1].index=3>", {}},
        {"[xpt_private]\ni[0]=0x1", {}},
        {"<r_DTMF_ENTER_PROGRAMMING_MACRO={nl=0x4,nm=\"1357\"}>",
         {"ShowProgrammingEntryCode 1357"}},
        {"<r_DTMF_EXIT_PROGRAMMING_MACRO={nl=0x2,nm=\"#9\"}>", {"ShowProgrammingExitCode #9"}},
        {"<r_DTMF_ENTER_PROGRAMMING_MACRO={nl=0x2,nm=\"1357\"}>", {"ShowProgrammingEntryCode 13"}},
        {"<r_DTMF_ENTER_PROGRAMMING_MACRO={nl=0x7,nm=\"135\"}>", {"ShowProgrammingEntryCode 135"}},
        {"<r_DTMF_ENTER_PROGRAMMING_MACRO={nl=0x0,nm=\"1357\"}>", {}},
    };
    for (const NotificationCase& c : cases) {
        SCOPED_TRACE(c.text);
        // A fresh mirror per case keeps an earlier case's values from suppressing this case's
        // notifications; Read clears the observer.
        mirror_ = std::make_unique<DeviceMirror>();
        mirror_->AddObserver(&observer_);
        EXPECT_EQ(Read(c.text), c.calls);
    }
}

TEST_F(MirrorNotificationTest, ProgrammingCodesShowBothWhenEachIsSet) {
    // commands 557 and 558 are the storage of the entry and exit codes. Once both are set, reading
    // the exit code shows the entry code first and then the exit code.
    Read("[commands]\ni[557]={nl=0x3,nm=\"123\"}\ni[558]={nl=0x3,nm=\"456\"}\n");
    EXPECT_EQ(Read("<r_DTMF_EXIT_PROGRAMMING_MACRO={nl=0x3,nm=\"789\"}>"),
              (Strings{"ShowProgrammingEntryCode 123", "ShowProgrammingExitCode 789"}));
}

TEST_F(MirrorNotificationTest, InstalledPortsSetsTheReceivedFlagForGood) {
    EXPECT_FALSE(mirror_->InstalledPortsReceived());
    // Even a rejected value sets the flag, and a later, unrelated variable does not clear it.
    Read("<installed_ports=bad>");
    EXPECT_TRUE(mirror_->InstalledPortsReceived());
    Read("<port_active=0x1>");
    EXPECT_TRUE(mirror_->InstalledPortsReceived());
}

TEST_F(MirrorNotificationTest, GroupNamesReportOnlyChangedShownGroups) {
    // Index 5 is not reported in any of these reads, and a shown group is reported only when its
    // name differs from the last one seen. A shortened name and one changed to empty both count,
    // but group 1, never set, already held empty.
    EXPECT_EQ(Read("[group_name]\ni[0]=\"Fire\"\ni[4]=\"Police\"\ni[5]=\"Hidden\"\n"),
              (Strings{"GroupNameChanged 0 Fire", "GroupNameChanged 4 Police"}));
    EXPECT_EQ(Read("[group_name]\ni[0]=\"Fire\"\ni[4]=\"Police\"\n"), Strings{});
    EXPECT_EQ(Read("[group_name]\ni[2]=\"EMS\"\ni[5]=\"Other\"\n"),
              (Strings{"GroupNameChanged 2 EMS"}));
    EXPECT_EQ(Read("[group_name]\ni[0]=\"Fir\"\n"), (Strings{"GroupNameChanged 0 Fir"}));
    EXPECT_EQ(Read("[group_name]\ni[2]=\"\"\n"), (Strings{"GroupNameChanged 2 "}));
    EXPECT_EQ(Read("[group_name]\ni[1]=\"\"\n"), Strings{});  // empty, as last seen
}

TEST_F(MirrorNotificationTest, ResourceManagerReportsPortsThatDifferFromLastSeen) {
    FakeCommandSink sink;
    mirror_->SetCommandSink(&sink);
    observer_.sink = &sink;
    const std::string block =
        "<resource_manager=\n[resource_types]\ni[1]=tait\n\n"
        "[selected_destination_index]\ni[1]=0x4\ni[3]=0x9\n\n}>\n";

    // Ports 1 and 3 select indices 4 and 9, shown in the grid as 5 and 10, each followed by its
    // CurrentDestinationChanged. The resource type change comes first.
    EXPECT_EQ(Read(block), (Strings{"ResourceTypeChanged 1", "ShowDestinationInGrid 5",
                                    "CurrentDestinationChanged 1", "ShowDestinationInGrid 10",
                                    "CurrentDestinationChanged 3"}));
    // Only the first notification sees command sending enabled. Sending stays off while the
    // destination notifications run, and the sink is enabled again once the block is done.
    EXPECT_EQ(observer_.sending_enabled_at_call,
              (std::vector<bool>{true, false, false, false, false}));
    EXPECT_TRUE(sink.enabled);

    EXPECT_EQ(Read(block), Strings{});  // nothing changed since

    // Port 1 is reported again although this block names only port 3, so after this read its type
    // no longer matches the tait seen before. The selected destinations, absent from the block,
    // raise nothing.
    EXPECT_EQ(Read("<resource_manager=\n[resource_types]\ni[3]=eia_tone\n\n}>\n"),
              (Strings{"ResourceTypeChanged 1", "ResourceTypeChanged 3"}));
}

TEST_F(MirrorNotificationTest, ResourceManagerWorksWithoutALink) {
    // Without a command sink the destination notifications still arrive, in the same order.
    EXPECT_EQ(Read("<resource_manager=\n[selected_destination_index]\ni[0]=0x1\n\n}>\n"),
              (Strings{"ShowDestinationInGrid 2", "CurrentDestinationChanged 0"}));
}

TEST_F(MirrorNotificationTest, ObserversHearEachHookInTheOrderAdded) {
    RecordingObserver second;
    mirror_->AddObserver(&second);
    Read("<destination_container=\n}>");
    EXPECT_EQ(second.calls, observer_.calls);

    // Both observers saw the same calls; after removal, only the remaining observer hears
    // port_active.
    mirror_->RemoveObserver(&observer_);
    second.Clear();
    EXPECT_EQ(Read("<port_active=0x1>"), Strings{});
    EXPECT_EQ(second.calls, Strings{"PortActivityChanged"});
}

struct CaughtUpCase {
    int command_source;
    std::uint16_t sequence_counter;
    bool caught_up;
};

// CommandsCaughtUp is true only when the sync value stored for the given source equals the
// sequence. Sources -1, 18 and 25 give false even for sequence 0, while source 0, holding 0, gives
// true.
TEST_F(MirrorNotificationTest, CommandsCaughtUpComparesOnlyThisConsolesSource) {
    Read("[per_cmd_source_sync_value]\ni[12]=0x11\ni[13]=0x22\ni[17]=0x5\ni[0]=0x0\n");
    const CaughtUpCase cases[] = {
        {12, 0x11, true}, {12, 0x22, false}, {13, 0x22, true}, {13, 0x11, false}, {17, 5, true},
        {0, 0, true},     {18, 0, false},    {25, 0, false},   {-1, 0, false},
    };
    for (const CaughtUpCase& c : cases) {
        EXPECT_EQ(mirror_->CommandsCaughtUp(c.command_source, c.sequence_counter), c.caught_up)
            << "source " << c.command_source << " sequence " << c.sequence_counter;
    }
}

// The order a full refresh raises its calls in. The programming codes are shown between
// RefreshNetworkSettings and RefreshVoIPRouting, as the last test inserts.
const Strings kFullRefresh = {
    "ClearUpdatingStatus",      "RefreshGroupSetsBox",     "RefreshAdvancedRadioProperties",
    "RefreshDestinationEditor", "RefreshDestinationsGrid", "RefreshMacroEditor",
    "RefreshCommandSettings",   "RefreshIOSettings",       "RefreshGroupProperties",
    "RefreshNetworkSettings",   "RefreshVoIPRouting",      "RefreshMainView",
};

TEST_F(MirrorNotificationTest, RefreshRunsOnlyWhenTheCrcMovedAndCommandsCaughtUp) {
    Read("[per_cmd_source_sync_value]\ni[13]=0x7\n");
    // Clears the observer and returns only what this refresh raised.
    const auto refresh = [&](std::uint32_t crc, int source, std::uint16_t sequence) {
        observer_.Clear();
        mirror_->RefreshOpenWindows(crc, source, sequence);
        return observer_.calls;
    };

    EXPECT_EQ(refresh(0x100, 13, 7), Strings{});  // the first block only sets the CRC
    EXPECT_EQ(refresh(0x100, 13, 7), Strings{});  // same CRC: nothing new
    EXPECT_EQ(refresh(0x200, 13, 8), Strings{});  // our command 8 still on its way
    EXPECT_EQ(refresh(0x200, 13, 7), Strings{});  // CRC was taken by the previous block
    EXPECT_EQ(refresh(0x300, 25, 0), Strings{});  // source not yet known
    EXPECT_EQ(refresh(0x400, 12, 7), Strings{});  // another source's number
    // Only a new CRC, with source 13 caught up at 7, refreshes; repeating that CRC right after
    // refreshes nothing.
    EXPECT_EQ(refresh(0x500, 13, 7), kFullRefresh);
    EXPECT_EQ(refresh(0x500, 13, 7), Strings{});
    EXPECT_EQ(refresh(0x100, 13, 7), kFullRefresh);  // any change of the CRC counts
}

TEST_F(MirrorNotificationTest, RefreshShowsProgrammingCodesAfterTheNetworkWindow) {
    Read("[per_cmd_source_sync_value]\ni[12]=0x1\n[commands]\ni[557]={nl=0x2,nm=\"12\"}\n");
    // The first call only records CRC 1. The second, with a new CRC and source 12 caught up at 1,
    // refreshes and shows entry code 12 (nl 2); the exit code, never set, is not shown.
    mirror_->RefreshOpenWindows(1, 12, 1);
    observer_.Clear();
    mirror_->RefreshOpenWindows(2, 12, 1);
    Strings expected = kFullRefresh;
    expected.insert(expected.begin() + 10, "ShowProgrammingEntryCode 12");
    EXPECT_EQ(observer_.calls, expected);
}

}  // namespace
