// The device link: trigger events on the stream, block extraction and CRC check, command framing,
// paced and plain sending, open/close and the firmware version checks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "ConsoleVersion.h"
#include "source/link/FirmwareVersion.h"
#include "source/link/LinkEvents.h"
#include "source/link/SerialCommClass.h"
#include "tests/support/LinkFakes.h"

namespace {

// One FakePort is passed as both the serial port and the TCP port, so every test reads and writes
// through it whatever kind the settings name. The link is declared before commands, so it is
// already built when commands(link) runs; the constructor body then hands the link each fake it
// reports to.
class SerialCommClassTest : public ::testing::Test {
protected:
    SerialCommClassTest() : commands(link) {
        link.SetEventSink(&sink);
        link.SetMirrorHooks(&mirror);
        link.SetView(&view);
        link.SetFirmwareCheckView(&firmware_view);
        link.SetConnectionCommands(&commands);
    }

    // Clearing the writes drops whatever opening sent, so each test compares only its own writes.
    void OpenSerial() {
        ASSERT_TRUE(link.OpenLink());
        port.writes.clear();
    }

    // std::exchange hands back the recorded events and leaves the list empty, so each check sees
    // only the events raised since the previous call.
    std::vector<int> TakeEvents() { return std::exchange(sink.events, {}); }

    FakePort port;
    FakeSettings settings;
    FakeClock clock;
    SerialCommClass link{port, port, settings, clock};
    LinkConnectionCommands commands;
    RecordingEventSink sink;
    FakeMirror mirror;
    FakeLinkView view;
    FakeFirmwareCheckView firmware_view;
};

// ---- trigger events ------------------------------------------------------------------------

// "Clear Remote CRC" counts only as a block's first line (see TriggerPlacementTest).
TEST_F(SerialCommClassTest, EachTriggerTextRaisesItsEventAndZoraPromptArrivesAsPromptHandle) {
    OpenSerial();
    for (const auto& trigger : kTriggerTexts) {
        if (trigger.event == SynchHandle) {
            continue;
        }
        SCOPED_TRACE(std::string(trigger.text));
        // Text on both sides shows that a trigger is found inside a read, not only at its start.
        port.Receive("xx " + std::string(trigger.text) + " yy");
        EXPECT_EQ(TakeEvents(), std::vector<int>{trigger.event});
    }
    port.Receive("ZORA>");
    EXPECT_EQ(TakeEvents(), std::vector<int>{PromptHandle});
}

TEST_F(SerialCommClassTest, MatchingIsCaseSensitive) {
    OpenSerial();
    // Each text differs from a trigger only in letter case, and no event at all may be raised.
    port.Receive("zora> PASSWORD: Root: BFIN>");
    EXPECT_TRUE(TakeEvents().empty());
}

TEST_F(SerialCommClassTest, TriggerSplitAcrossReadsIsFoundOnce) {
    OpenSerial();
    const std::string text = "\r\nblackfin login: ";
    // Split runs from 0 to the full length, which includes an empty first read and an empty second
    // read; every split must give exactly one event.
    for (std::size_t split = 0; split <= text.size(); ++split) {
        SCOPED_TRACE(split);
        port.Receive(text.substr(0, split));
        port.Receive(text.substr(split));
        EXPECT_EQ(TakeEvents(), std::vector<int>{TelnetUserPromptHandle});
    }
}

TEST_F(SerialCommClassTest, EveryOccurrenceRaisesItsEventInStreamOrder) {
    OpenSerial();
    // As the expected list shows, each '+' between the texts raises its own OldFirmFinished,
    // placed between the events of the texts around it.
    port.Receive("ZORA>+root:+(telnet 3).+Save Complete.ZORA>");
    EXPECT_EQ(TakeEvents(),
              (std::vector<int>{PromptHandle, OldFirmFinished, DSPRootPromptHandle, OldFirmFinished,
                                Telnet3SourceHandle, OldFirmFinished, SaveFinished, PromptHandle}));
}

// A burst of prompts in one read (a gateway answering each of the console's "\r" while a paced
// send waited) is one prompt, not a queue of them to be answered one after the other.
TEST_F(SerialCommClassTest, RepeatedTriggerWithinOneReadIsRaisedOnce) {
    OpenSerial();
    std::string burst;
    for (int i = 0; i < 40; ++i) {
        burst += "bfin> \r\n";
    }
    port.Receive(burst);
    EXPECT_EQ(TakeEvents(), std::vector<int>{BootLoaderPromptHandle});
    // The same text in two separate reads still gives two events; only repeats within one read
    // collapse into one.
    port.Receive("bfin> ");
    port.Receive("bfin> ");
    EXPECT_EQ(TakeEvents(), (std::vector<int>{BootLoaderPromptHandle, BootLoaderPromptHandle}));
}

// A prompt answers a command only when it follows the command's echo: one read before the echo
// was sent, the echo split over two reads, or all of it in a single read.
TEST_F(SerialCommClassTest, APromptFollowsTheWatchedEchoOnlyWhenItComesAfterIt) {
    OpenSerial();
    std::vector<bool> follows;
    // The callback reads EventFollowsEcho at the moment each event is raised, so it records one
    // answer per prompt.
    sink.on_event = [&](int) { follows.push_back(link.EventFollowsEcho()); };
    link.WatchForEcho("eeprom write");
    port.Receive("bfin> ");
    // This read starts with a prompt and ends with half of the echo, so its prompt still comes
    // before the echo.
    port.Receive("bfin> eepr");
    port.Receive("om write 0x1000000\r\nEEPROM ... done\r\nbfin> ");
    EXPECT_EQ(follows, (std::vector<bool>{false, false, true}));

    follows.clear();
    link.WatchForEcho("eeprom write");
    port.Receive("bfin> eeprom write 0x1000000\r\ndone\r\nbfin> ");
    EXPECT_EQ(follows, (std::vector<bool>{false, true}));
}

// Telnet pads a carriage return with a NUL; only the NUL bytes go, the rest of the read counts.
TEST_F(SerialCommClassTest, NulBytesAreDroppedAndTheRestOfTheReadKept) {
    OpenSerial();
    view.terminal_visible = true;
    // The explicit length of 12 keeps both NULs, where the const char* constructor would stop at
    // the first one.
    port.Receive(std::string("ZORA>\0root:\0", 12));
    EXPECT_EQ(TakeEvents(), (std::vector<int>{PromptHandle, DSPRootPromptHandle}));
    EXPECT_EQ(view.terminal, std::vector<std::string>{"ZORA>root:"});

    std::string padded = RemoteLoggingBlock("<port_active=0x0001>\r\n");
    // Each step skips the NUL just inserted after the carriage return it found, so every '\r' gets
    // exactly one NUL after it.
    for (std::size_t at = padded.find('\r'); at != std::string::npos;
         at = padded.find('\r', at + 2)) {
        padded.insert(at + 1, 1, '\0');
    }
    // The last 5 bytes come in a second read, so the padded block must also be joined across
    // reads; the CRC still matches, so the NULs never reach it.
    port.Receive(padded.substr(0, padded.size() - 5));
    port.Receive(padded.substr(padded.size() - 5));
    EXPECT_EQ(mirror.blocks.size(), 1u);
    EXPECT_EQ(TakeEvents(), (std::vector<int>{SynchHandle, CORRECT_CRC_RECEIVED}));
}

// Where a trigger text counts: a stored value holding one (a destination description "ZORA>") is
// no prompt, while the gateway's own lines are, even inside a block whose end never came (a reset
// in the middle of the full report).
struct PlacementCase {
    const char* name;
    std::vector<std::string> reads;
    std::vector<int> events;  // trigger events, CRC results left out
};

// gtest prints the case's name instead of its bytes when a case fails.
void PrintTo(const PlacementCase& c, std::ostream* os) {
    *os << c.name;
}

class TriggerPlacementTest : public SerialCommClassTest,
                             public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(TriggerPlacementTest, RaisesOnlyTheGatewaysOwnPrompts) {
    OpenSerial();
    for (const auto& read : GetParam().reads) {
        port.Receive(read);
    }
    std::vector<int> events;
    for (int event : sink.events) {
        // CRC results are left out, so each case lists only the trigger events it is about.
        if (event != CORRECT_CRC_RECEIVED && event != FORCE_RESYNC) {
            events.push_back(event);
        }
    }
    EXPECT_EQ(events, GetParam().events);
}

// In the destination row the only prompts are the two outside the block. In the open block the
// boot loader's text counts because it stands on lines of its own. Clear Remote CRC counts only as
// a block's first text after blanks, and in the lost-end case a second start marker inside the
// open block begins a new first line.
INSTANTIATE_TEST_SUITE_P(
    Cases, TriggerPlacementTest,
    ::testing::Values(
        PlacementCase{
            "PromptInADestinationRow",
            {"ZORA>" + RemoteLoggingBlock("i[4]={de=\"ZORA> bfin> root:\"}\n", false) + "\nZORA>"},
            {PromptHandle, PromptHandle}},
        PlacementCase{"PromptInAScalarSplitOverReads",
                      {"{Start Remote Logging}\n<radio_description=\"Pass",
                       "word: (telnet 2).\">\n", "RemoteCRC 0x0\n{End Remote Logging}"},
                      {}},
        PlacementCase{"BootLoaderPromptOnItsOwnLineInAnOpenBlock",
                      {"{Start Remote Logging}\nClear Remote CRC\n<x=1>\n<y=\"ab",
                       "\r\nHit any key to stop autoboot:  0 \r\nbfin> "},
                      {SynchHandle, ShouldWeRunHandle, BootLoaderPromptHandle}},
        PlacementCase{"ClearRemoteCrcAfterBlankLines",
                      {"{Start Remote Logging}\r\n\r\nClear Remote CRC\n"},
                      {SynchHandle}},
        PlacementCase{"ClearRemoteCrcInAValue",
                      {"{Start Remote Logging}\n<radio_name=\"Clear Remote CRC\">\n"},
                      {}},
        PlacementCase{"ClearRemoteCrcOnALaterLine",
                      {"{Start Remote Logging}\n<x=1>\nClear Remote CRC\n"},
                      {}},
        PlacementCase{"ClearRemoteCrcOutsideABlock", {"ZORA>Clear Remote CRC\n"}, {PromptHandle}},
        PlacementCase{
            "ClearRemoteCrcAfterABlockWhoseEndWasLost",
            {"{Start Remote Logging}\n<x=1>\n", "{Start Remote Logging}\nClear Remote CRC\n"},
            {SynchHandle}},
        PlacementCase{
            "StartMarkerInAValueStartsNoLine",
            {"{Start Remote Logging}\n<d=\"{Start Remote Logging}ZORA>Clear Remote CRC\">\n"},
            {}},
        PlacementCase{"EndMarkerInAValueEndsNoBlock",
                      {"{Start Remote Logging}\ni[1]={de=\"{End Remote Logging}ZORA>\"}\n"},
                      {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SerialCommClassTest, LongNotificationIsReadInChunksOf4096) {
    OpenSerial();
    view.terminal_visible = true;
    std::string data(10000, '.');
    // Bytes 4093 to 4097 hold the prompt, so it spans the 4096 boundary between the first and
    // second chunks and must still be found once.
    data.replace(4093, 5, "ZORA>");  // straddles the first chunk boundary
    port.Receive(data);
    EXPECT_EQ(TakeEvents(), std::vector<int>{PromptHandle});
    // The 10000 bytes reach the terminal as 4096, 4096 and 1808 bytes, so the third chunk is 10000
    // - 8192.
    ASSERT_EQ(view.terminal.size(), 3u);
    EXPECT_EQ(view.terminal[0].size(), 4096u);
    EXPECT_EQ(view.terminal[2].size(), 10000u - 8192u);
}

TEST_F(SerialCommClassTest, TcpRegistersTriggersOnlyOnceConnectedAndShowsItsStatus) {
    settings.port.kind = LinkPortKind::dlWinsock;
    ASSERT_TRUE(link.OpenLink());
    // Until the TCP connection reports itself connected, no triggers are registered, so the login
    // prompt is ignored.
    EXPECT_FALSE(link.TriggersRegistered());
    port.Receive("blackfin login:");
    EXPECT_TRUE(TakeEvents().empty());

    port.Listener()->TcpConnected();
    EXPECT_EQ(view.panels[0], "Connected");
    port.Receive("blackfin login:");
    EXPECT_EQ(TakeEvents(), std::vector<int>{TelnetUserPromptHandle});

    // Error and disconnect notices from the port overwrite panel 0, and the error shows its code.
    port.Listener()->TcpError(7);
    EXPECT_EQ(view.panels[0], "Error #7");
    port.Listener()->TcpDisconnected();
    EXPECT_EQ(view.panels[0], "Disconnected");
}

// ---- blocks and the remote CRC ----------------------------------------------------------------

struct BlockCase {
    const char* name;
    std::vector<std::string> reads;
    std::vector<std::string> blocks_read;  // texts handed to the mirror, in order
    std::vector<int> crc_events;           // CRC results (trigger events filtered out)
};

// StartOf and EndOf cut a block at half its length, giving one read that ends inside the block and
// one that finishes it.
std::string StartOf(const std::string& block) {
    return block.substr(0, block.size() / 2);
}
std::string EndOf(const std::string& block) {
    return block.substr(block.size() / 2);
}
// Strips the 22-character start marker and the 20-character end marker, leaving the text the
// mirror is handed.
std::string BodyOf(const std::string& block) {
    const std::string start = "{Start Remote Logging}";
    const std::string end = "{End Remote Logging}";
    return block.substr(start.size(), block.size() - start.size() - end.size());
}

std::vector<BlockCase> BlockCases() {
    const std::string a = RemoteLoggingBlock("<port_active=0x0001>\n");
    const std::string b = RemoteLoggingBlock("<cor_active=0x0002>\r\n");
    // first and continued share running, so continued's RemoteCRC carries on from first's value;
    // orphan_continued is built the same way but follows other text, so its check fails.
    crc_t running;
    const std::string first = RemoteLoggingBlock("<port_active=0x0001>\n", true, &running);
    const std::string continued = RemoteLoggingBlock("<tones_active=0x0004>\n", false, &running);
    const std::string no_crc =
        "{Start Remote Logging}Clear Remote CRC\n<x=1>\n{End Remote Logging}";
    const std::string bad_crc =
        "{Start Remote Logging}Clear Remote CRC\n<x=1>\nRemoteCRC 0x12345678\n{End Remote Logging}";
    const std::string bad_hex =
        "{Start Remote Logging}Clear Remote CRC\n<x=1>\nRemoteCRC 0xZZ\n{End Remote Logging}";
    const std::string orphan_continued = RemoteLoggingBlock("<x=1>\n", false);
    // Stored values holding the link's own texts, as another console or the terminal may leave
    // them.
    const std::string crc_in_value =
        RemoteLoggingBlock("[destination_container]\ni[4]={de=\"RemoteCRC 0x12345678\"}\n");
    const std::string end_in_value =
        RemoteLoggingBlock("<radio_description=\"{End Remote Logging}\">\n<port_active=0x0001>\n");
    // marked carries before_clear_in_value's CRC into clear_in_value, whose value holds the start
    // marker and Clear Remote CRC and so must not reset it.
    crc_t marked;
    const std::string before_clear_in_value = RemoteLoggingBlock("<x=1>\n", true, &marked);
    const std::string clear_in_value = RemoteLoggingBlock(
        "<group_set_descriptions=\"{Start Remote Logging}Clear Remote CRC\">\n", false, &marked);
    // With no end marker the block stays open, and the next block's start marker begins a new
    // first line. The mirror gets lost_end's text after its 22-character marker, joined to the
    // whole next block minus its 20-character end marker.
    const std::string lost_end = "{Start Remote Logging}\n<port_active=0x0003>\n";
    const std::string report_after_lost_end = RemoteLoggingBlock("<port_active=0x0001>\n");
    // An empty block still reaches the mirror as an empty string but raises no CRC result, and
    // text before any start marker, like the port_active line in the last case, never reaches the
    // mirror.
    return {
        {"OneBlockAmongChatter", {"ZORA>\n" + a + "\nZORA>"}, {BodyOf(a)}, {CORRECT_CRC_RECEIVED}},
        {"BlockSplitOverReads",
         {"chat" + StartOf(a), EndOf(a) + "more"},
         {BodyOf(a)},
         {CORRECT_CRC_RECEIVED}},
        {"TwoBlocksInOneRead",
         {a + "\n" + b},
         {BodyOf(a), BodyOf(b)},
         {CORRECT_CRC_RECEIVED, CORRECT_CRC_RECEIVED}},
        {"EndMarkerWithoutStartIsDiscarded", {"<x=1>{End Remote Logging}"}, {}, {}},
        {"StartAfterEnd",
         {"{End Remote Logging}" + StartOf(a), EndOf(a)},
         {BodyOf(a)},
         {CORRECT_CRC_RECEIVED}},
        {"BlockWithoutRemoteCrcForcesResync", {no_crc}, {BodyOf(no_crc)}, {FORCE_RESYNC}},
        {"WrongCrcForcesResync", {bad_crc}, {BodyOf(bad_crc)}, {FORCE_RESYNC}},
        {"UnreadableCrcForcesResync", {bad_hex}, {BodyOf(bad_hex)}, {FORCE_RESYNC}},
        {"CrcContinuesAcrossBlocks",
         {first, continued},
         {BodyOf(first), BodyOf(continued)},
         {CORRECT_CRC_RECEIVED, CORRECT_CRC_RECEIVED}},
        {"ClearRemoteCrcResetsTheRunningValue",
         {b, a},
         {BodyOf(b), BodyOf(a)},
         {CORRECT_CRC_RECEIVED, CORRECT_CRC_RECEIVED}},
        {"ContinuedBlockAfterOtherTextMismatches",
         {b, orphan_continued},
         {BodyOf(b), BodyOf(orphan_continued)},
         {CORRECT_CRC_RECEIVED, FORCE_RESYNC}},
        {"EmptyBlockRaisesNoEvent", {"{Start Remote Logging}{End Remote Logging}"}, {""}, {}},
        {"RemoteCrcInAValueIsNotTheCrcLine",
         {crc_in_value},
         {BodyOf(crc_in_value)},
         {CORRECT_CRC_RECEIVED}},
        {"EndMarkerInAValueDoesNotEndTheBlock",
         {end_in_value},
         {BodyOf(end_in_value)},
         {CORRECT_CRC_RECEIVED}},
        {"ClearRemoteCrcInAValueDoesNotResetTheCrc",
         {before_clear_in_value, clear_in_value},
         {BodyOf(before_clear_in_value), BodyOf(clear_in_value)},
         {CORRECT_CRC_RECEIVED, CORRECT_CRC_RECEIVED}},
        {"FullReportAfterABlockWhoseEndWasLost",
         {lost_end, report_after_lost_end},
         {lost_end.substr(22) + report_after_lost_end.substr(0, report_after_lost_end.size() - 20)},
         {CORRECT_CRC_RECEIVED}},
        {"ChatterBeforeBlockIsNeverRead",
         {"<port_active=0x0FFF>\nZORA>", a},
         {BodyOf(a)},
         {CORRECT_CRC_RECEIVED}},
    };
}

void PrintTo(const BlockCase& c, std::ostream* os) {
    *os << c.name;
}

class BlockExtractionTest : public SerialCommClassTest,
                            public ::testing::WithParamInterface<BlockCase> {};

TEST_P(BlockExtractionTest, HandsEachBlockToTheMirrorOnceWithItsCrcResult) {
    OpenSerial();
    for (const auto& read : GetParam().reads) {
        port.Receive(read);
    }
    EXPECT_EQ(mirror.blocks, GetParam().blocks_read);
    std::vector<int> crc_events;
    for (int event : sink.events) {
        if (event == CORRECT_CRC_RECEIVED || event == FORCE_RESYNC) {
            crc_events.push_back(event);
        }
    }
    EXPECT_EQ(crc_events, GetParam().crc_events);
    // Every block handed to the mirror brings exactly one refresh, whatever its CRC result.
    EXPECT_EQ(mirror.refreshes.size(), GetParam().blocks_read.size());
}

INSTANTIATE_TEST_SUITE_P(Cases, BlockExtractionTest, ::testing::ValuesIn(BlockCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// The running count reaches the view after each chunk's events were handled, so a state change
// caused by a chunk is seen before that chunk's bytes.
TEST_F(SerialCommClassTest, RunningByteCountFollowsEachChunkAfterItsEvents) {
    OpenSerial();
    std::vector<std::size_t> counts_at_event;
    // The callback records how many counts the view had received when the prompt fired.
    sink.on_event = [&](int) { counts_at_event.push_back(view.byte_counts.size()); };
    port.Receive("login");
    port.Receive(std::string(5000, '.') + "ZORA>");
    // login gives 5. The second read of 5005 bytes comes as 4096 and then 909 bytes, giving 4101
    // and 5010. The prompt at 5000 to 5004 lies in the second chunk and fires while the view holds
    // two counts, before 5010 arrives.
    EXPECT_EQ(view.byte_counts, (std::vector<std::uint64_t>{5, 4101, 5010}));
    EXPECT_EQ(counts_at_event, std::vector<std::size_t>{2});
    EXPECT_EQ(link.BytesReceived(), 5010u);
}

TEST_F(SerialCommClassTest, BlockArrivingOneByteAtATimeIsProcessedOnce) {
    OpenSerial();
    const std::string block = RemoteLoggingBlock("<port_active=0x0001>\n");
    for (char c : block) {
        // Each byte is a read of its own, so every marker and line is joined across reads, and the
        // block must still come out exactly once.
        port.Receive(std::string(1, c));
    }
    EXPECT_EQ(mirror.blocks, std::vector<std::string>{BodyOf(block)});
    EXPECT_EQ(TakeEvents(), (std::vector<int>{SynchHandle, CORRECT_CRC_RECEIVED}));
}

TEST_F(SerialCommClassTest, EventsAndBlocksAreHandledInStreamOrder) {
    OpenSerial();
    std::vector<std::size_t> blocks_read_at_event;
    sink.on_event = [&](int) { blocks_read_at_event.push_back(mirror.blocks.size()); };
    port.Receive("ZORA>" + RemoteLoggingBlock("<port_active=0x0001>\n") + "\nZORA>");
    EXPECT_EQ(TakeEvents(),
              (std::vector<int>{PromptHandle, SynchHandle, CORRECT_CRC_RECEIVED, PromptHandle}));
    // The prompt after the block finds it read.
    EXPECT_EQ(blocks_read_at_event, (std::vector<std::size_t>{0, 0, 0, 1}));
}

TEST_F(SerialCommClassTest, RefreshGetsCrcSourceAndSequenceAndCaughtUpRunsTheImportStep) {
    OpenSerial();
    // The command source comes from the event sink, and the SendCommand with an expected update
    // produces the sequence number 1 that the refresh carries.
    sink.command_source = 13;
    link.SendCommand("N215 ", true);
    const std::string block = RemoteLoggingBlock("<port_active=0x0001>\n");
    port.Receive(block);
    ASSERT_EQ(mirror.refreshes.size(), 1u);
    EXPECT_EQ(mirror.refreshes[0].crc, link.RemoteCrc());
    EXPECT_EQ(mirror.refreshes[0].command_source, 13);
    EXPECT_EQ(mirror.refreshes[0].sequence, 1);
    EXPECT_EQ(mirror.import_steps, 0);

    // Only when the mirror reports itself caught up does the next block run the import step, and
    // it runs once.
    mirror.caught_up = true;
    port.Receive(block);
    EXPECT_EQ(mirror.import_steps, 1);
}

TEST_F(SerialCommClassTest, WorkedExampleCrcCoversTheLineBreakAfterClearAndTheVariableLine) {
    OpenSerial();
    port.Receive(RemoteLoggingBlock("<port_active=0x0001>\n"));
    // Worked out by hand, bit by bit (the same routine gives 0x89A1897F for "123456789", the
    // published CRC-32/POSIX check value 0x765E7680 before its final inversion).
    EXPECT_EQ(link.RemoteCrc(), 0x9504AD9Au);
}

// The extraction written the plain way: the stream kept whole and looked at byte by byte, lines
// told apart by their first character, the gateway's lines found by searching each block's lines
// again. The link must hand the mirror the same blocks and raise the same CRC results.
class PlainBlockExtraction {
public:
    // Appends one byte at a time and runs Step after each, so chunk boundaries cannot change the
    // result; stream_ is kept whole and never trimmed.
    void Receive(std::string_view chunk) {
        for (char c : chunk) {
            stream_ += c;
            Step();
        }
    }

    std::vector<std::string> blocks;
    std::vector<int> crc_events;

private:
    static constexpr std::string_view kStart = "{Start Remote Logging}";
    static constexpr std::string_view kEnd = "{End Remote Logging}";

    // Tests the stream so far, so a marker is found on the byte that completes it.
    bool EndsWith(std::string_view text) const {
        return stream_.size() >= text.size() &&
               std::string_view(stream_).substr(stream_.size() - text.size()) == text;
    }
    // A value line of an open block: a variable line ("<", "[", "i[") with text before `begin`.
    bool InValue(std::size_t begin) const {
        // begin > line_ means the marker does not open its line, so a marker at the start of a
        // line never counts as inside a value.
        return open_ && begin > line_ &&
               std::string_view("<[i").find(stream_[line_]) != std::string_view::npos;
    }

    void Step() {
        // line_ always indexes the first byte of the current line, here the byte after the
        // newline.
        if (stream_.back() == '\n') {
            line_ = stream_.size();
        } else if (EndsWith(kStart)) {
            const std::size_t begin = stream_.size() - kStart.size();
            // A start marker inside an open block keeps the block's original start, so the later
            // marker stays in the block's text, but it still begins a new line.
            if (!InValue(begin)) {
                if (!open_) {
                    block_from_ = stream_.size();
                }
                open_ = true;
                line_ = stream_.size();
            }
        } else if (EndsWith(kEnd)) {
            const std::size_t begin = stream_.size() - kEnd.size();
            // An end marker outside a value always closes the block; its text, up to the marker,
            // is checked and recorded only when a block was open.
            if (!InValue(begin) && open_) {
                const std::string block = stream_.substr(block_from_, begin - block_from_);
                Check(block);
                blocks.push_back(block);
            }
            if (!InValue(begin)) {
                open_ = false;
            }
        }
    }

    // The block's lines: each line, and the text after each start marker that is not in a value,
    // begins a line. "Clear Remote CRC" right after such a start (blanks allowed) resets the CRC,
    // the last line beginning "RemoteCRC" carries it.
    void Check(const std::string& t) {
        // An empty block raises no CRC result, and the link must match this.
        if (t.empty()) {
            return;
        }
        // Position 0 counts both as after a start and as a line start, since the block's text
        // begins right after the opening marker.
        std::vector<std::size_t> after_starts = {0};
        std::vector<std::size_t> line_starts = {0};
        std::size_t line = 0;
        for (std::size_t i = 0; i < t.size(); ++i) {
            if (t[i] == '\n') {
                line = i + 1;
                line_starts.push_back(line);
            } else if (t.compare(i, kStart.size(), kStart) == 0 &&
                       !(i > line && std::string("<[i").find(t[line]) != std::string::npos)) {
                // A nested start marker that is not inside a value begins a line and a Clear
                // Remote CRC position; i jumps to the marker's last byte, so the loop resumes
                // right after it.
                line = i + kStart.size();
                line_starts.push_back(line);
                after_starts.push_back(line);
                i = line - 1;
            }
        }
        std::size_t from = std::string::npos;
        // The last start whose first non-blank text is Clear Remote CRC wins, and the CRC bytes
        // begin right after those 16 characters.
        for (std::size_t start : after_starts) {
            const std::size_t text = t.find_first_not_of(" \t\r\n", start);
            if (text != std::string::npos && t.compare(text, 16, "Clear Remote CRC") == 0) {
                from = text + 16;
            }
        }
        std::size_t tail = std::string::npos;
        // The last line that starts with RemoteCRC carries the check value; a RemoteCRC inside a
        // value is not at a line start and is ignored.
        for (std::size_t start : line_starts) {
            if (t.compare(start, 9, "RemoteCRC") == 0) {
                tail = start;
            }
        }
        // Without Clear Remote CRC, the running value carries on from the previous block, starting
        // at this block's first byte.
        if (from != std::string::npos) {
            crc_.reset();
        } else {
            from = 0;
        }
        const std::size_t to = tail == std::string::npos ? t.size() : tail;
        // Bytes up to the RemoteCRC line, or the whole block when there is none, go in except
        // carriage returns, so CRLF and LF blocks give the same value.
        for (std::size_t i = from; i < to; ++i) {
            if (t[i] != '\r') {
                crc_.add_byte(static_cast<std::uint8_t>(t[i]));
            }
        }
        // A block with no RemoteCRC line has already advanced the running CRC when it forces a
        // resync.
        if (tail == std::string::npos) {
            crc_events.push_back(FORCE_RESYNC);
            return;
        }
        std::string rest = t.substr(tail);
        const std::size_t hex = rest.find("0x");
        unsigned long value = 0;
        bool ok = false;
        if (hex != std::string::npos) {
            rest = rest.substr(hex);
            // Trailing bytes at or below space, such as \r and \n, are cut so that the hex digits
            // must reach the end.
            while (!rest.empty() && static_cast<unsigned char>(rest.back()) <= ' ') {
                rest.pop_back();
            }
            char* stop = nullptr;
            value = std::strtoul(rest.c_str() + 2, &stop, 16);
            // Needs 1 to 8 hex digits after 0x, all of them consumed, and a digit right after 0x,
            // because strtoul alone would accept leading blanks or a sign; 0xZZ fails at its first
            // Z.
            ok = rest.size() > 2 && rest.size() <= 10 && *stop == '\0' &&
                 std::isxdigit(static_cast<unsigned char>(rest[2]));
        }
        crc_events.push_back(ok && value == crc_.value() ? CORRECT_CRC_RECEIVED : FORCE_RESYNC);
    }

    std::string stream_;
    bool open_ = false;
    // block_from_ is the index just after the opening start marker; line_ is the first byte of the
    // current line.
    std::size_t block_from_ = 0;
    std::size_t line_ = 0;
    // Like the link's, the running CRC persists across blocks.
    crc_t crc_;
};

TEST_F(SerialCommClassTest, AgreesWithThePlainAlgorithmOnRandomStreams) {
    OpenSerial();
    // The pieces include split markers, values holding marker and CRC texts, an unreadable CRC and
    // two valid blocks, so random joins reach every placement rule.
    const std::vector<std::string> pieces = {
        "{Start Remote Logging}",
        "{End Remote Logging}",
        "Clear Remote CRC",
        "RemoteCRC 0x00000000\n",
        "RemoteCRC 0xZZ\n",
        "<port_active=0x0001>\n",
        "\r\n",
        "}",
        "{Start Remote",
        " Logging}",
        "{End Rem",
        "ote Logging}",
        "ZORA>",
        "text ",
        "\n<d=\"",
        "i[3]={de=\"RemoteCRC 0x0\"}\n",
        "\"Clear Remote CRC\"",
        RemoteLoggingBlock("<cor_active=0x0002>\n"),
        RemoteLoggingBlock("<cor_active=0x0003>\r\n"),
    };
    // A fixed seed gives the same 300 streams on every run, so any disagreement can be reproduced.
    std::mt19937 random(345);
    PlainBlockExtraction plain;
    // Both extractors keep their state across rounds, so a block left open or half received in one
    // round carries into the next.
    for (int round = 0; round < 300; ++round) {
        std::string stream;
        const int count = std::uniform_int_distribution<int>(1, 40)(random);
        for (int i = 0; i < count; ++i) {
            stream +=
                pieces[std::uniform_int_distribution<std::size_t>(0, pieces.size() - 1)(random)];
        }
        for (std::size_t at = 0; at < stream.size();) {
            // Chunk lengths are 1 to 64 bytes; substr shortens the last chunk to what is left.
            const std::size_t length = std::uniform_int_distribution<std::size_t>(1, 64)(random);
            const std::string chunk = stream.substr(at, length);
            port.Receive(chunk);
            plain.Receive(chunk);
            at += length;
        }
    }
    std::vector<int> crc_events;
    for (int event : sink.events) {
        if (event == CORRECT_CRC_RECEIVED || event == FORCE_RESYNC) {
            crc_events.push_back(event);
        }
    }
    EXPECT_EQ(mirror.blocks, plain.blocks);
    EXPECT_EQ(crc_events, plain.crc_events);
    // More than 10 correct CRCs show that the random streams really produced matching blocks, not
    // only resyncs.
    EXPECT_GT(std::count(crc_events.begin(), crc_events.end(), CORRECT_CRC_RECEIVED), 10);
}

// ---- the receive buffer stays bounded ---------------------------------------------------------

TEST_F(SerialCommClassTest, ChatterWithoutBlocksKeepsOnlyAMarkerSizedTail) {
    OpenSerial();
    const std::string chatter(4096, 'x');
    for (int i = 0; i < 256; ++i) {
        port.Receive(chatter);
    }
    // 256 reads of 4096 bytes make 1 MiB of text with no marker, and fewer than 32 bytes of it may
    // stay, which is still room for a partial 22-byte start marker.
    EXPECT_LT(link.BufferedBytes(), 32u);
    // A start marker split across that tail still opens a block.
    const std::string block = RemoteLoggingBlock("<port_active=0x0001>\n");
    // The first 10 bytes end inside the start marker, so that partial marker must survive in the
    // tail.
    port.Receive(block.substr(0, 10));
    port.Receive(block.substr(10));
    EXPECT_EQ(mirror.blocks.size(), 1u);
}

TEST_F(SerialCommClassTest, BlockStillArrivingIsKept) {
    OpenSerial();
    // Each line is 21 bytes, so the 5000-line body is 105000 bytes, under the 1 MiB limit, and it
    // arrives over many 4096-byte reads.
    link.SetBlockSizeLimit(1 << 20);
    std::string body;
    for (int i = 0; i < 5000; ++i) {
        body += "<port_active=0x0001>\n";
    }
    const std::string block = RemoteLoggingBlock(body);
    port.Receive("chatter before");
    for (std::size_t at = 0; at < block.size(); at += 4096) {
        port.Receive(block.substr(at, 4096));
    }
    EXPECT_EQ(mirror.blocks, std::vector<std::string>{BodyOf(block)});
    EXPECT_EQ(TakeEvents().back(), CORRECT_CRC_RECEIVED);
}

TEST_F(SerialCommClassTest, OversizedBlockIsDroppedAndForcesResync) {
    OpenSerial();
    link.SetBlockSizeLimit(64 * 1024);
    // The Clear Remote CRC first line raises SynchHandle at once; the 100 lines of 1000 bytes that
    // follow take the block past the 64 KiB limit.
    port.Receive("{Start Remote Logging}Clear Remote CRC\n");
    const std::string line(1000, 'y');
    for (int i = 0; i < 100; ++i) {
        port.Receive(line);
    }
    // Crossing the limit drops the block, raises one FORCE_RESYNC and frees the block's bytes.
    EXPECT_EQ(TakeEvents(), (std::vector<int>{SynchHandle, FORCE_RESYNC}));
    EXPECT_LT(link.BufferedBytes(), 64u * 1024u);
    // The rest of the dropped block, end marker included, gives no block and no event.
    port.Receive("RemoteCRC 0x0\n{End Remote Logging}");
    EXPECT_TRUE(mirror.blocks.empty());
    EXPECT_TRUE(TakeEvents().empty());

    const std::string next = RemoteLoggingBlock("<port_active=0x0001>\n");
    port.Receive(next);
    EXPECT_EQ(mirror.blocks, std::vector<std::string>{BodyOf(next)});
}

TEST_F(SerialCommClassTest, StartMarkerWhoseEndNeverCameIsGivenUpForALaterOne) {
    OpenSerial();
    link.SetBlockSizeLimit(4096);
    // The unfinished block holds 3031 bytes, and with the next block's more than 2000 bytes the
    // two exceed the 4096 limit. The older start is given up without a FORCE_RESYNC, and the newer
    // block is read whole.
    port.Receive("{Start Remote Logging}<lost=1>\n" + std::string(3000, 'z'));
    const std::string block =
        RemoteLoggingBlock("<port_active=0x0001>\n" + std::string(2000, '\n'));
    // The block's last 30 bytes, which hold its end marker, come in a read of their own.
    port.Receive(block.substr(0, block.size() - 30));
    port.Receive(block.substr(block.size() - 30));
    EXPECT_EQ(mirror.blocks, std::vector<std::string>{BodyOf(block)});
    EXPECT_EQ(TakeEvents(), (std::vector<int>{SynchHandle, CORRECT_CRC_RECEIVED}));
}

// ---- sending ---------------------------------------------------------------------------------

struct SendCase {
    const char* text;
    bool expect_update;
    std::vector<std::string> writes;
};

void PrintTo(const SendCase& c, std::ostream* os) {
    // Gives readable case labels in failure output: characters other than letters and digits
    // become '_', and empty text is labelled Empty.
    std::string name = c.text;
    for (char& ch : name) {
        if (!std::isalnum(static_cast<unsigned char>(ch))) {
            ch = '_';
        }
    }
    *os << (name.empty() ? "Empty" : name) << (c.expect_update ? "_ExpectingUpdate" : "");
}

class SendCommandTest : public SerialCommClassTest,
                        public ::testing::WithParamInterface<SendCase> {};

TEST_P(SendCommandTest, FramesTheTextAndRequestsASequenceNumberWhenAnUpdateIsExpected) {
    OpenSerial();
    link.SendCommand(GetParam().text, GetParam().expect_update);
    EXPECT_EQ(port.writes, GetParam().writes);
    // Panel 3 is set only when an update was expected and something was written, so the empty
    // command leaves it untouched.
    EXPECT_EQ(view.panels.count(3) == 1, GetParam().expect_update && !GetParam().writes.empty());
}

// Text gets a leading and a trailing '!' where it lacks them. When an update is expected, a second
// write follows: the sequence request with the counter, here 1. Empty text writes nothing, and no
// request either.
INSTANTIATE_TEST_SUITE_P(
    Cases, SendCommandTest,
    ::testing::Values(SendCase{"N017 0 0 0 02 03 !", true, {"!N017 0 0 0 02 03 !", "N236 1!"}},
                      SendCase{"035!", false, {"!035!"}},
                      SendCase{"035!", true, {"!035!", "N236 1!"}},
                      SendCase{"N214 1", false, {"!N214 1!"}},
                      SendCase{"!207 1!", false, {"!207 1!"}},
                      SendCase{"N002 1 \"Radio\"", true, {"!N002 1 \"Radio\"!", "N236 1!"}},
                      SendCase{"", true, {}}));

TEST_F(SerialCommClassTest, SendingDisabledDropsCommandsButNotPlainText) {
    OpenSerial();
    {
        // Sending stays disabled while this object lives and is enabled again when the scope
        // closes.
        DisableSendingZirCommandsUntilExitScope_t quiet(link);
        link.SendCommand("N215 ", true);
        link.SendText("\r");
    }
    // Only the plain text was written, and the dropped command took no sequence number.
    EXPECT_EQ(port.writes, std::vector<std::string>{"\r"});
    EXPECT_EQ(link.SequenceCounter(), 0);
    EXPECT_TRUE(link.SendingEnabled());
}

TEST_F(SerialCommClassTest, WriteErrorAbandonsTheSequenceRequest) {
    OpenSerial();
    // With every write failing, the fake records nothing and the counter does not move.
    port.fail_writes = true;
    link.SendCommand("N215 ", true);
    link.SendText("x");
    EXPECT_TRUE(port.writes.empty());
    EXPECT_EQ(link.SequenceCounter(), 0);
}

TEST_F(SerialCommClassTest, SequenceCounterWrapsFrom65535ToZero) {
    OpenSerial();
    // The counter goes up before each request, so 65535 commands end at 65535 and the next two
    // wrap to 0 and 1.
    for (int i = 0; i < 65535; ++i) {
        link.SendCommand("N215 ", true);
    }
    EXPECT_EQ(port.writes.back(), "N236 65535!");
    link.SendCommand("N215 ", true);
    EXPECT_EQ(port.writes.back(), "N236 0!");
    link.SendCommand("N215 ", true);
    EXPECT_EQ(port.writes.back(), "N236 1!");
}

TEST_F(SerialCommClassTest, PacedTextWaits100MsProcessingEventsBeforeEachCharacter) {
    OpenSerial();
    std::vector<std::string> seen_at_wait;
    // Counting the writes at each wait shows that the wait comes before its character: 0 before a,
    // 1 before b and 2 before the carriage return.
    clock.during_wait = [&] { seen_at_wait.push_back(std::to_string(port.writes.size())); };
    link.SendTextPaced("ab\r");
    EXPECT_EQ(port.writes, (std::vector<std::string>{"a", "b", "\r"}));
    EXPECT_EQ(clock.waits, (std::vector<int>{100, 100, 100}));
    EXPECT_EQ(seen_at_wait, (std::vector<std::string>{"0", "1", "2"}));
}

// ---- open and close --------------------------------------------------------------------------

TEST_F(SerialCommClassTest, OpenUsesThePortOfTheConfiguredKind) {
    FakePort tcp;
    // Separate fakes here tell the two ports apart; this test sets no TCP port number, and the
    // port is opened with 23.
    SerialCommClass two_ports(port, tcp, settings, clock);
    settings.port.kind = LinkPortKind::dlWinsock;
    settings.port.address = "127.0.0.1";
    EXPECT_TRUE(two_ports.OpenLink());
    EXPECT_EQ(tcp.open_calls, 1);
    EXPECT_EQ(port.open_calls, 0);
    EXPECT_FALSE(two_ports.IsSerialLink());
    EXPECT_EQ(tcp.opened_with.tcp_port, 23);
}

TEST_F(SerialCommClassTest, OpenFailureIsReported) {
    port.open_succeeds = false;
    // A failed open leaves the triggers unregistered.
    EXPECT_FALSE(link.OpenLink());
    EXPECT_FALSE(link.TriggersRegistered());
}

struct CloseCase {
    int closes_needed;
    bool close_succeeds;
    bool result;
    int close_calls;
};

void PrintTo(const CloseCase& c, std::ostream* os) {
    *os << "ClosesAfter" << c.closes_needed << (c.close_succeeds ? "" : "_CloseFails");
}

class CloseLinkTest : public SerialCommClassTest,
                      public ::testing::WithParamInterface<CloseCase> {};

TEST_P(CloseLinkTest, SwitchesRemoteLoggingOffThenTriesUpToTenTimes) {
    OpenSerial();
    port.closes_needed = GetParam().closes_needed;
    port.close_succeeds = GetParam().close_succeeds;
    // The switching-off command is the only write. The clock records one 100 ms sleep per close
    // call when closing succeeds, and none when it fails.
    EXPECT_EQ(link.CloseLink(), GetParam().result);
    EXPECT_EQ(port.writes, std::vector<std::string>{"!N214 0!"});
    EXPECT_EQ(port.close_calls, GetParam().close_calls);
    EXPECT_EQ(
        clock.sleeps,
        std::vector<int>(
            static_cast<std::size_t>(GetParam().close_succeeds ? GetParam().close_calls : 0), 100));
}

// When 1 or 3 closes are needed, that many calls are made; 1000 stops at ten calls; a failing
// close gives false after one call.
INSTANTIATE_TEST_SUITE_P(Cases, CloseLinkTest,
                         ::testing::Values(CloseCase{1, true, true, 1}, CloseCase{3, true, true, 3},
                                           CloseCase{1000, true, true, 10},
                                           CloseCase{1, false, false, 1}));

// ---- firmware versions ------------------------------------------------------------------------

TEST(FirmwareVersionTest, ReadsMajorAndMinorFromTheFirstTwoPieces) {
    const struct {
        const char* text;
        FirmwareVersionNumbers expected;
    } cases[] = {
        {"V3.17", {3, 17}}, {"V3.17.2", {3, 17}}, {"V3.17 beta", {3, 17}}, {"3.17", {3, 17}},
        {"V3", {3, 0}},     {"", {0, 0}},         {"Vx.y", {0, 0}},        {"V12.5b.9", {12, 5}},
    };
    // A leading V is optional, anything after the minor number's digits is ignored, a missing
    // minor reads as 0, and text without digits gives 0.0.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseFirmwareVersion(c.text), c.expected);
    }
}

TEST_F(SerialCommClassTest, FirmwareVersionIsAndAtMostCompareWithTheGatewayVersion) {
    const struct {
        const char* gateway;
        bool is_3_17;
        bool at_most_3_17;
    } cases[] = {
        {"V3.17", true, true},  {"V3.17.2", true, true}, {"V3.17 beta", true, true},
        {"3.17", true, true},   {"V3.16", false, true},  {"V3.18", false, false},
        {"V2.99", false, true}, {"V4.0", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gateway);
        mirror.firmware_version = c.gateway;
        // Both compare only the major and minor numbers, so V3.17.2 counts as 3.17, and V2.99 is
        // at most 3.17 while V4.0 is not.
        EXPECT_EQ(link.FirmwareVersionIs("V3.17"), c.is_3_17);
        EXPECT_EQ(link.FirmwareVersionAtMost("V3.17"), c.at_most_3_17);
    }
}

TEST_F(SerialCommClassTest, CheckFirmwareAgainstConsoleFillsTheSynchronizer) {
    const std::string major = std::to_string(console_version::kMajor);
    const std::string minor = std::to_string(console_version::kMinor);
    const std::string tovix = "  Tovix     : V" + major + "." + minor + ".x";
    // These are the versions one minor number below and one above the console's own.
    const std::string older = "V" + major + "." + std::to_string(console_version::kMinor - 1);
    const std::string newer = "V" + major + "." + std::to_string(console_version::kMinor + 1);
    const struct {
        std::string gateway;
        bool result;
        std::vector<std::string> memo;
        int update_button;
        int check_online_button;
        std::size_t messages;
    } cases[] = {
        {major + "." + minor,
         false,
         {"Unable to determine ZORA11 firmware version", "  Firmware: " + major + "." + minor,
          tovix},
         0,
         -1,
         0},
        {"Vx.y.z build 7",
         false,
         {"Unable to determine ZORA11 firmware version", "  Firmware: Vx.y.z build 7", tovix},
         0,
         -1,
         0},
        {"", false, {"Unable to determine ZORA11 firmware version", tovix}, 0, -1, 0},
        {"V" + major + "." + minor + " beta", true, {}, -1, -1, 0},
        {older,
         false,
         {"Firmware Update Needed",
          "  Firmware: V" + major + "." + std::to_string(console_version::kMinor - 1) + ".x",
          tovix},
         1,
         0,
         0},
        {newer,
         true,
         {"  Firmware: V" + major + "." + std::to_string(console_version::kMinor + 1) + ".x",
          tovix},
         0,
         1,
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gateway);
        // A fresh view for each case starts with empty records, and the fixture's own view is
        // restored after the loop.
        FakeFirmwareCheckView view;
        link.SetFirmwareCheckView(&view);
        mirror.firmware_version = c.gateway;
        // A gateway string with the console's version but no V, or one that cannot be read, gives
        // false with Unable to determine. The same version with V and a suffix passes with nothing
        // recorded. An older one asks for an update, and a newer one passes with one message.
        EXPECT_EQ(link.CheckFirmwareAgainstConsole(), c.result);
        EXPECT_EQ(view.memo, c.memo);
        EXPECT_EQ(view.update_button, c.update_button);
        EXPECT_EQ(view.check_online_button, c.check_online_button);
        EXPECT_EQ(view.messages.size(), c.messages);
    }
    link.SetFirmwareCheckView(&firmware_view);
}

}  // namespace
