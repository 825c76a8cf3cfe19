// The saved-connection list in the settings file: read by position, repaired, written in order.
#include "source/settings/SavedConnections.h"

#include <gtest/gtest.h>

#include "source/settings/SettingsFile.h"
#include "source/settings/SettingsLog.h"

namespace {

// Fills the fields in the file's order: Description, DeviceLayer, IP, ComPort, BaudRate, Pwd,
// PwdEn. Any other field keeps its default.
SavedConnection Entry(std::string description, std::string layer, std::string ip,
                      std::string com_port, std::string baud_rate, std::string pwd,
                      std::string pwd_en) {
    return {description, layer, ip, com_port, baud_rate, pwd, pwd_en};
}

// Builds an INI section: the bracketed name, then one line per item, each ending in a newline.
std::string Section(const std::string& name, const std::vector<std::string>& lines) {
    std::string text = "[" + name + "]\n";
    for (const auto& line : lines) {
        text += line + "\n";
    }
    return text;
}

// One named file text and the list ReadSavedConnections must return for it. The name also becomes
// the instantiated test's name.
struct ReadCase {
    const char* name;
    std::string file;
    SavedConnectionList expected;
};

void PrintTo(const ReadCase& c, std::ostream* os) {
    *os << c.name;
}

class ReadSavedConnectionsTest : public testing::TestWithParam<ReadCase> {};

TEST_P(ReadSavedConnectionsTest, ReadsByPositionAndRepairs) {
    SettingsFile file("");
    file.OpenFromText(GetParam().file);
    EXPECT_EQ(ReadSavedConnections(file), GetParam().expected);
}

// A full entry 0 with valid values, which reads back as kLab unchanged.
const std::vector<std::string> kOneEntry = {"Description0=Lab", "DeviceLayer0=dlWinsock",
                                            "IP0=10.0.0.5",     "ComPort0=3",
                                            "BaudRate0=6",      "Pwd0=pw",
                                            "PwdEn0=1"};

// Prepends the ItemIndex line, so each case controls the index separately from the entries.
std::vector<std::string> WithIndex(const std::string& index_line,
                                   const std::vector<std::string>& entries) {
    std::vector<std::string> lines{index_line};
    lines.insert(lines.end(), entries.begin(), entries.end());
    return lines;
}

// Description is "E" plus the entry number, and every other value is "1". That is a valid ComPort
// and BaudRate, so reading repairs nothing.
std::vector<std::string> Entries(int count) {
    std::vector<std::string> lines;
    for (int n = 0; n < count; ++n) {
        const std::string i = std::to_string(n);
        for (const char* key :
             {"Description", "DeviceLayer", "IP", "ComPort", "BaudRate", "Pwd", "PwdEn"}) {
            lines.push_back(key + i + "=" + (std::string(key) == "Description" ? "E" + i : "1"));
        }
    }
    return lines;
}

// The list that Entries(count) should read back as, with the given selected index.
SavedConnectionList ListOf(int count, int index) {
    SavedConnectionList list{index, {}};
    for (int n = 0; n < count; ++n) {
        list.entries.push_back(Entry("E" + std::to_string(n), "1", "1", "1", "1", "1", "1"));
    }
    return list;
}

const SavedConnection kLab = Entry("Lab", "dlWinsock", "10.0.0.5", "3", "6", "pw", "1");

// In the "other order" case, values go by line position, not by name. PwdEn0's 1 becomes
// ItemIndex, "Lab" becomes Description, and ItemIndex's 0 becomes DeviceLayer. The non-numeric
// ComPort is repaired to 1, and "pw" ends as PwdEn. Index 1 of one entry and 3 of three stay, as
// does 10 of twelve, but 10 of three, -1 and empty become 0. ComPort 0, -4 or empty becomes 1;
// BaudRate -1, empty or "abc" becomes 8. A repeated line's later value wins.
INSTANTIATE_TEST_SUITE_P(
    Files, ReadSavedConnectionsTest,
    testing::Values(
        ReadCase{"NoSectionIsEmpty", "[Other]\nA=1\n", {0, {}}},
        ReadCase{"OneEntry",
                 Section(kSavedConnectionsSection, WithIndex("ItemIndex=0", kOneEntry)),
                 {0, {kLab}}},
        ReadCase{"KeysInAnotherOrderGoByPosition",
                 Section(kSavedConnectionsSection,
                         {"PwdEn0=1", "Description0=Lab", "ItemIndex=0", "IP0=dlWinsock",
                          "DeviceLayer0=10.0.0.5", "BaudRate0=3", "ComPort0=6", "Pwd0=pw"}),
                 // ComPort "10.0.0.5" is no number and is repaired to 1.
                 {1, {Entry("Lab", "0", "dlWinsock", "1", "3", "6", "pw")}}},
        // A stray or lost line must not cost the operator the connections.
        ReadCase{"StrayLineIsIgnored",
                 Section(kSavedConnectionsSection, WithIndex("ItemIndex=1", Entries(2)))
                     .append("Extra=1\n"),
                 ListOf(2, 1)},
        ReadCase{"StrayLineInTheMiddleIsIgnored",
                 Section(kSavedConnectionsSection,
                         WithIndex("ItemIndex=0",
                                   {"Description0=Lab", "DeviceLayer0=dlWinsock", "IP0=10.0.0.5",
                                    "Note=x", "ComPort0=3", "BaudRate0=6", "Pwd0=pw", "PwdEn0=1"})),
                 {0, {kLab}}},
        ReadCase{"LostLineGivesThatValueItsDefault",
                 Section(kSavedConnectionsSection,
                         WithIndex("ItemIndex=0",
                                   {"Description0=Lab", "DeviceLayer0=dlWinsock", "IP0=10.0.0.5",
                                    "BaudRate0=6", "Pwd0=pw", "PwdEn0=1"})),
                 {0, {Entry("Lab", "dlWinsock", "10.0.0.5", "1", "6", "pw", "1")}}},
        ReadCase{"DuplicatedLineKeepsTheEntries",
                 Section(kSavedConnectionsSection, WithIndex("ItemIndex=0", Entries(2)))
                     .append("Pwd1=again\n"),
                 {0,
                  {Entry("E0", "1", "1", "1", "1", "1", "1"),
                   Entry("E1", "1", "1", "1", "1", "again", "1")}}},
        ReadCase{"EmptySectionGivesEmptyList", Section(kSavedConnectionsSection, {}), {0, {}}},
        ReadCase{"IndexTenOfTwelveStays",
                 Section(kSavedConnectionsSection, WithIndex("ItemIndex=10", Entries(12))),
                 ListOf(12, 10)},
        ReadCase{"IndexTenOfThreeBecomesZero",
                 Section(kSavedConnectionsSection, WithIndex("ItemIndex=10", Entries(3))),
                 ListOf(3, 0)},
        ReadCase{"IndexOfNewSaveStays",
                 Section(kSavedConnectionsSection, WithIndex("ItemIndex=3", Entries(3))),
                 ListOf(3, 3)},
        ReadCase{"NegativeIndexBecomesZero",
                 Section(kSavedConnectionsSection, WithIndex("ItemIndex=-1", Entries(3))),
                 ListOf(3, 0)},
        ReadCase{"EmptyIndexBecomesZero",
                 Section(kSavedConnectionsSection, WithIndex("ItemIndex=", Entries(3))),
                 ListOf(3, 0)},
        ReadCase{"BadComPortAndBaudRateAreRepaired",
                 Section(kSavedConnectionsSection,
                         {"ItemIndex=0",    "Description0=A", "DeviceLayer0=x", "IP0=",
                          "ComPort0=0",     "BaudRate0=-1",   "Pwd0=",          "PwdEn0=0",
                          "Description1=B", "DeviceLayer1=x", "IP1=",           "ComPort1=",
                          "BaudRate1=",     "Pwd1=",          "PwdEn1=0",       "Description2=C",
                          "DeviceLayer2=x", "IP2=",           "ComPort2=-4",    "BaudRate2=abc",
                          "Pwd2=",          "PwdEn2=0"}),
                 {0,
                  {Entry("A", "x", "", "1", "8", "", "0"), Entry("B", "x", "", "1", "8", "", "0"),
                   Entry("C", "x", "", "1", "8", "", "0")}}},
        ReadCase{
            "OlderSectionGetsIndexZero", Section(kOldConnectionsSection, kOneEntry), {0, {kLab}}},
        ReadCase{"NewerSectionWinsOverOlder",
                 Section(kOldConnectionsSection, kOneEntry) +
                     Section(kSavedConnectionsSection, WithIndex("ItemIndex=3", Entries(3))),
                 ListOf(3, 3)}),
    [](const auto& info) { return std::string(info.param.name); });

// Keeps every status line so the tests can count them and search their text.
class RecordingLog final : public SettingsLog {
public:
    void StatusLine(const std::string& line) override { lines.push_back(line); }
    std::vector<std::string> lines;
};

// The entry numbers name the remembered secrets, so they must survive a damaged section.
TEST(ReadSavedConnectionsTest, DamagedSectionKeepsEntryNumbersAndLogsWhatWasIgnored) {
    SettingsFile file("");
    // Entry 1 has no lines at all, so only entries 0 and 2 survive. They keep StoredPosition 0 and
    // 2, and ItemIndex 2 is moved to 1, entry 2's place in the list. The stored count is 3.
    // "Pwd99999" is ignored rather than counted, and one log line lists both ignored names.
    file.OpenFromText(
        Section(kSavedConnectionsSection, {"ItemIndex=2", "Description0=A", "Comment=secret-free",
                                           "Description2=C", "PwdEn2=1", "Pwd99999=x"}));
    RecordingLog log;
    const SavedConnectionList list = ReadSavedConnections(file, &log);
    ASSERT_EQ(list.entries.size(), 2u);
    EXPECT_EQ(list.entries[0].Description, "A");
    EXPECT_EQ(list.entries[0].StoredPosition, 0);
    EXPECT_EQ(list.entries[1].Description, "C");
    EXPECT_EQ(list.entries[1].StoredPosition, 2);
    EXPECT_EQ(list.ItemIndex, 1);
    EXPECT_EQ(StoredSavedConnectionCount(file), 3u);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("Comment, Pwd99999"), std::string::npos) << log.lines[0];
}

TEST(ReadSavedConnectionsTest, RepeatedLinesAreLogged) {
    SettingsFile file("");
    // "pwd0 = again" counts as a repeat of Pwd0 despite the case and spaces, and it wins. The Pwd0
    // under [Other] does not count, since it lies outside the section.
    file.OpenFromText(Section(kSavedConnectionsSection, WithIndex("ItemIndex=0", Entries(1))) +
                      "pwd0 = again\n[Other]\nPwd0=elsewhere\n");
    RecordingLog log;
    const SavedConnectionList list = ReadSavedConnections(file, &log);
    ASSERT_EQ(list.entries.size(), 1u);
    EXPECT_EQ(list.entries[0].Pwd, "again");
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("repeated lines"), std::string::npos);
    EXPECT_NE(log.lines[0].find("pwd0"), std::string::npos);
    EXPECT_EQ(log.lines[0].find("again"), std::string::npos);  // names only, never values
}

// Writing replaces the whole saved section, so "Stale" goes, while the older section stays word
// for word. Output is ItemIndex, then the seven keys for each entry in turn.
TEST(WriteSavedConnectionsTest, WritesIndexThenSevenKeysPerEntryAndLeavesTheOlderSection) {
    SettingsFile file("");
    file.OpenFromText("[ConnectionsSection]\nA=1\n\n[SavedConnectionsSection]\nStale=1\n");
    WriteSavedConnections(file,
                          {1, {kLab, Entry("Bench", "dlWin32", "0.0.0.0", "7", "8", "", "0")}});
    EXPECT_EQ(file.Text(),
              "[ConnectionsSection]\nA=1\n\n"
              "[SavedConnectionsSection]\n"
              "ItemIndex=1\n"
              "Description0=Lab\nDeviceLayer0=dlWinsock\nIP0=10.0.0.5\nComPort0=3\n"
              "BaudRate0=6\nPwd0=pw\nPwdEn0=1\n"
              "Description1=Bench\nDeviceLayer1=dlWin32\nIP1=0.0.0.0\nComPort1=7\n"
              "BaudRate1=8\nPwd1=\nPwdEn1=0\n");
}

TEST(WriteSavedConnectionsTest, WrittenListReadsBackTheSame) {
    SettingsFile file("");
    file.OpenFromText("");
    // ItemIndex 2 of three entries is in range. BaudRate "0", unlike ComPort 0, is not repaired on
    // reading, so the list reads back equal.
    const SavedConnectionList list{2, {kLab, kLab, Entry("x", "y", "z", "4", "0", "", "0")}};
    WriteSavedConnections(file, list);
    EXPECT_EQ(ReadSavedConnections(file), list);
}

}  // namespace
