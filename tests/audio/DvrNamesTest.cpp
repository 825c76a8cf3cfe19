// The DVR manager's naming rules and its gateway lists, as tables.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "source/audio/DvrListing.h"
#include "source/audio/DvrNames.h"
#include "tests/audio/DvrFakes.h"

namespace {

// Input text and expected result, shared by the track-number and file-type tables.
struct TextCase {
    const char* input;
    const char* expected;
};

// Prints the input as a quoted string, so the empty case is visible in test names.
void PrintTo(const TextCase& c, std::ostream* os) {
    *os << testing::PrintToString(std::string(c.input));
}

class DvrTrackNumberTextTest : public ::testing::TestWithParam<TextCase> {};

// The leading "track" is optional, leading zeros are dropped and the extension's case is ignored.
// Another prefix, no digits, trailing letters, eleven digits or an empty name all give "invalid".
TEST_P(DvrTrackNumberTextTest, ReadsTheFirstPieceAsTheNumber) {
    EXPECT_EQ(DvrTrackNumberText(GetParam().input), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Names, DvrTrackNumberTextTest,
    ::testing::Values(TextCase{"track0012.wav", "12"}, TextCase{"track0000.wav", "0"},
                      TextCase{"track0999.wav", "999"}, TextCase{"mytrack5.wav", "invalid"},
                      TextCase{"7.wav", "7"}, TextCase{"track0003.WAV", "3"},
                      TextCase{"track.wav", "invalid"}, TextCase{"track12b.wav", "invalid"},
                      TextCase{"track99999999999.wav", "invalid"}, TextCase{"", "invalid"}));

class DvrFileTypeTest : public ::testing::TestWithParam<TextCase> {};

// The type runs from the first dot to the next dot or ";". A name without a dot, or ending in one,
// has an empty type.
TEST_P(DvrFileTypeTest, IsThePieceAfterTheFirstDot) {
    EXPECT_EQ(DvrFileType(GetParam().input), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Names, DvrFileTypeTest,
                         ::testing::Values(TextCase{"tone.wav", "wav"}, TextCase{"tone.WAV", "WAV"},
                                           TextCase{"a.b.wav", "b"}, TextCase{"noext", ""},
                                           TextCase{"x.wav;1234;-rw-r--r--", "wav"},
                                           TextCase{"tone.", ""}));

// A track name needs exactly the lower-case type "wav" after its first dot; a bare "wav" has no
// dot and is refused.
TEST(DvrNames, OnlyLowerCaseWavIsATrack) {
    EXPECT_TRUE(DvrIsWavName("tone.wav"));
    EXPECT_FALSE(DvrIsWavName("tone.WAV"));
    EXPECT_FALSE(DvrIsWavName("a.b.wav"));
    EXPECT_FALSE(DvrIsWavName("wav"));
}

struct TrackFileCase {
    int number;
    std::optional<std::string> expected;
};

void PrintTo(const TrackFileCase& c, std::ostream* os) {
    *os << c.number;
}

class DvrTrackFileNameTest : public ::testing::TestWithParam<TrackFileCase> {};

// Numbers 0 to 999 give a zero-padded four-digit name in the track directory; -1 and 1000 give no
// name.
TEST_P(DvrTrackFileNameTest, NamesTheTrackInTheSelectedDirectory) {
    EXPECT_EQ(DvrTrackFileName(GetParam().number), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Numbers, DvrTrackFileNameTest,
                         ::testing::Values(TrackFileCase{7, "/dvr/selected/track0007.wav"},
                                           TrackFileCase{0, "/dvr/selected/track0000.wav"},
                                           TrackFileCase{999, "/dvr/selected/track0999.wav"},
                                           TrackFileCase{-1, std::nullopt},
                                           TrackFileCase{1000, std::nullopt}));

struct DownloadNameCase {
    const char* typed;
    const char* track;
    std::optional<std::string> expected;
};

void PrintTo(const DownloadNameCase& c, std::ostream* os) {
    *os << testing::PrintToString(std::string(c.typed) + " from " + c.track);
}

class DvrTrackDownloadNameTest : public ::testing::TestWithParam<DownloadNameCase> {};

// The typed extension is replaced by the track's, so "Greeting.mp3" becomes "Greeting.wav", and a
// track without one leaves the name bare. Path separators, "..", an empty name and a control
// character in the track name give no name.
TEST_P(DvrTrackDownloadNameTest, KeepsTheTrackExtensionAndStaysInTheFolder) {
    EXPECT_EQ(DvrTrackDownloadName(GetParam().typed, GetParam().track), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Names, DvrTrackDownloadNameTest,
    ::testing::Values(DownloadNameCase{"Greeting", "track0003.wav", "Greeting.wav"},
                      DownloadNameCase{"Greeting.mp3", "track0003.wav", "Greeting.wav"},
                      DownloadNameCase{"noext", "track0003", "noext"},
                      DownloadNameCase{"../../etc/evil", "track0003.wav", std::nullopt},
                      DownloadNameCase{"..", "track0003.wav", std::nullopt},
                      DownloadNameCase{"a\\b", "track0003.wav", std::nullopt},
                      DownloadNameCase{"sub/name", "track0003.wav", std::nullopt},
                      DownloadNameCase{"", "track0003.wav", std::nullopt},
                      DownloadNameCase{"ok", "track0003.w\nav", std::nullopt}));

TEST(DvrNames, Latin1NamesBecomeUtf8LocalNames) {
    // The literal is split because a hex escape would otherwise also take the following "de" as
    // hex digits. The byte 0xFC becomes two UTF-8 bytes, and plain ASCII is unchanged.
    EXPECT_EQ(DvrLatin1ToUtf8("Ansage_M\xFC"
                              "de.wav"),
              "Ansage_M\xC3\xBC"
              "de.wav");
    EXPECT_EQ(DvrLatin1ToUtf8("plain"), "plain");
}

TEST(DvrNames, UploadPathJoinsDirectoryAndName) {
    EXPECT_EQ(DvrRemoteUploadPath("/mnt/usb", "a.wav"), "/mnt/usb/a.wav");
    // With "/" as the directory the slash is not doubled.
    EXPECT_EQ(DvrRemoteUploadPath("/", "a.wav"), "/a.wav");
}

// The "total" line and the "." and ".." entries are dropped and the parent row is put first, so
// six input lines give four items.
TEST(DvrListing, DriveListStartsWithTheParentAndMarksDirectories) {
    const auto items = DvrDriveItems({"total 3", FileLine("zeta.wav", 10), DirLine("Announce"),
                                      FileLine("alpha;x.wav", 20), DirLine("."), DirLine("..")});
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0].text, "../");
    EXPECT_TRUE(items[0].IsParent());
    // Sorted by text: "/" sorts before letters, so directories come first.
    EXPECT_EQ(items[1].text, "/Announce;4096;drwxr-xr-x;Dec 13 05:47");
    EXPECT_TRUE(items[1].IsDirectory());
    EXPECT_EQ(items[1].name, "Announce");
    EXPECT_EQ(items[2].name, "alpha;x.wav");
    EXPECT_EQ(items[2].columns[0], "alpha;x.wav");  // a ";" in a name does not shift columns
    EXPECT_EQ(items[2].columns[1], "20");
    EXPECT_EQ(items[3].text, "zeta.wav;10;-rw-r--r--;Dec 13 05:47");
    EXPECT_EQ(items[3].size, 10u);
}

TEST(DvrListing, ANameKeepsItsQuestionMark) {
    // Cutting it there would make rename and delete address another file.
    const auto items = DvrDriveItems({FileLine("why?.wav"), FileLine("a?b")});
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[1].name, "a?b");
    EXPECT_EQ(items[2].name, "why?.wav");
}

// The directory is dropped. Text compares character by character, so "12;" sorts before "2;", and
// "invalid" comes last.
TEST(DvrListing, TrackListShowsTheNumberOrInvalid) {
    const auto items = DvrTrackItems({FileLine("track0012.wav", 5), FileLine("mytrack5.wav", 6),
                                      FileLine("track0002.wav", 7), DirLine("sub")});
    ASSERT_EQ(items.size(), 3u);
    // Sorted by item text, as the list shows them.
    EXPECT_EQ(items[0].text, "12;track0012.wav;5;Dec 13 05:47");
    EXPECT_EQ(items[1].text, "2;track0002.wav;7;Dec 13 05:47");
    EXPECT_EQ(items[2].track, "invalid");
    EXPECT_EQ(items[2].name, "mytrack5.wav");
}

}  // namespace
