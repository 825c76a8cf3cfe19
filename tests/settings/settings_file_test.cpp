// The settings file: where it lives, how values are read, and that it is written whole and safely.
#include "source/settings/SettingsFile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <map>

#include "tests/settings/TempFolder.h"

namespace {

using namespace std::string_literals;

// One row of the path table. name labels the case, override_path is passed first, environment
// plays the process environment, and expected is the exact text SettingsFilePath must return.
struct PathCase {
    const char* name;
    std::string override_path;
    std::map<std::string, std::string> environment;
    std::string expected;
};

// Makes gtest print only the row's name for a failing case, rather than the bytes of the struct.
void PrintTo(const PathCase& c, std::ostream* os) {
    *os << c.name;
}

class SettingsFilePathTest : public testing::TestWithParam<PathCase> {};

TEST_P(SettingsFilePathTest, PicksThePerUserConfigurationFolder) {
    const PathCase& row = GetParam();
    // The lookup answers only from the row's map. A variable absent from the map reads as unset
    // (nullopt), so the real environment of the test process never affects the result.
    auto lookup = [&row](const char* name) -> std::optional<std::string> {
        auto found = row.environment.find(name);
        if (found == row.environment.end()) {
            return std::nullopt;
        }
        return found->second;
    };
    EXPECT_EQ(SettingsFilePath(row.override_path, lookup), row.expected);
}

// The rows check this order. An override beats any environment. An absolute XDG_CONFIG_HOME is
// used. A relative one is skipped in favour of HOME/.config. HOME alone gives its .config folder.
// With nothing set, only the bare file name remains. The last lambda names each case after its
// row.
INSTANTIATE_TEST_SUITE_P(
    Locations, SettingsFilePathTest,
    testing::Values(
        PathCase{"OverrideWins", "/tmp/other.ini", {{"XDG_CONFIG_HOME", "/x"}}, "/tmp/other.ini"},
        PathCase{"XdgConfigHome",
                 "",
                 {{"XDG_CONFIG_HOME", "/home/op/cfg"}, {"HOME", "/home/op"}},
                 "/home/op/cfg/Arvola/Tovix/ZoraTovixSettings.ini"},
        PathCase{"RelativeXdgIsIgnored",
                 "",
                 {{"XDG_CONFIG_HOME", "cfg"}, {"HOME", "/home/op"}},
                 "/home/op/.config/Arvola/Tovix/ZoraTovixSettings.ini"},
        PathCase{"HomeDotConfig",
                 "",
                 {{"HOME", "/home/op"}},
                 "/home/op/.config/Arvola/Tovix/ZoraTovixSettings.ini"},
        PathCase{"NoFolderGivesBareName", "", {}, "ZoraTovixSettings.ini"}),
    [](const auto& info) { return std::string(info.param.name); });

// Each text becomes the value of key K in section S. The two columns are what ReadInteger with
// fallback -7 and ReadBool with fallback true must give back.
struct NumberCase {
    const char* text;
    int expected_integer;  // with fallback -7
    bool expected_bool;    // with fallback true
};

void PrintTo(const NumberCase& c, std::ostream* os) {
    *os << testing::PrintToString(std::string(c.text));
}

class SettingsFileNumberTest : public testing::TestWithParam<NumberCase> {};

TEST_P(SettingsFileNumberTest, ReadsStrictDecimalOrGivesTheFallback) {
    const NumberCase& row = GetParam();
    // An empty path means no file on disk, and OpenFromText loads the document from memory
    // instead.
    SettingsFile file("");
    file.OpenFromText(std::string("[S]\nK=") + row.text + "\n");
    EXPECT_EQ(file.ReadInteger("S", "K", -7), row.expected_integer);
    // The bool column follows the integer one. "0" reads false, and any other accepted number, 2
    // and -3 included, reads true. Text that is not an accepted number gives the fallback true.
    EXPECT_EQ(file.ReadBool("S", "K", true), row.expected_bool);
}

// Plain decimal with at most one leading sign is accepted. These give the fallback: empty text,
// letters, trailing letters as in "12abc", the "0x10" prefix, "99999999999" (more than a 32-bit
// int holds, whose maximum is 2147483647) and the doubled sign "+-1".
INSTANTIATE_TEST_SUITE_P(Values, SettingsFileNumberTest,
                         testing::Values(NumberCase{"42", 42, true}, NumberCase{"0", 0, false},
                                         NumberCase{"-3", -3, true}, NumberCase{"+5", 5, true},
                                         NumberCase{"2", 2, true}, NumberCase{"", -7, true},
                                         NumberCase{"abc", -7, true}, NumberCase{"12abc", -7, true},
                                         NumberCase{"0x10", -7, true},
                                         NumberCase{"99999999999", -7, true},
                                         NumberCase{"+-1", -7, true}));

// A key missing from an existing section, or any key of a missing section, gives the caller's
// fallback. Reading does not create the section, as SectionExists shows afterwards.
TEST(SettingsFileTest, MissingKeyOrSectionGivesTheFallback) {
    SettingsFile file("");
    file.OpenFromText("[S]\nK=1\n");
    EXPECT_EQ(file.ReadInteger("S", "Other", 9), 9);
    EXPECT_EQ(file.ReadInteger("T", "K", 9), 9);
    EXPECT_EQ(file.ReadString("T", "K", "x"), "x");
    EXPECT_FALSE(file.SectionExists("T"));
}

// Values come back in line order, not sorted by key (Zeta before Alpha, lowercase middle after
// them). An empty value is kept as an empty string, not dropped.
TEST(SettingsFileTest, SectionValuesComeInFileOrderWhateverTheKeys) {
    SettingsFile file("");
    file.OpenFromText("[S]\nZeta=1\nAlpha=2\nmiddle=3\nEmpty=\n");
    EXPECT_EQ(file.SectionValues("S"), (std::vector<std::string>{"1", "2", "3", ""}));
}

// Comments, blank lines, section order and key order all survive a read followed by Text(), byte
// for byte. A comment between two keys of one section stays in its place too.
TEST(SettingsFileTest, UnchangedDocumentIsWrittenBackAsItWasRead) {
    const std::string text =
        "; kept comment\n"
        "\n"
        "[Zeta]\n"
        "b=2\n"
        "a=1\n"
        "\n"
        "; about Alpha\n"
        "[Alpha]\n"
        "x=hello world\n"
        "\n"
        "; about y\n"
        "y=2\n";
    SettingsFile file("");
    file.OpenFromText(text);
    EXPECT_EQ(file.Text(), text);
}

// Carriage returns and line feeds inside a value are removed, so the value cannot start a new line
// that would parse as a section or key. Every other character, brackets included, stays.
TEST(SettingsFileTest, WrittenValuesStayOnOneLine) {
    SettingsFile file("");
    file.OpenFromText("");
    file.WriteString("S", "K", "one\r\n[Injected]\nX=1");
    EXPECT_EQ(file.Text(), "[S]\nK=one[Injected]X=1\n");
}

// Open succeeds on a path whose folders do not exist yet, and Write creates Arvola/Tovix. The
// second Write replaces the content whole, and no file named path plus ".new" is left beside it.
TEST(SettingsFileTest, WriteCreatesTheMissingFoldersAndReplacesTheFile) {
    TempFolder folder;
    const auto path = folder.Path() / "Arvola" / "Tovix" / "ZoraTovixSettings.ini";
    SettingsFile file(path.string());
    ASSERT_TRUE(file.Open());
    file.WriteInteger("S", "K", 1);
    ASSERT_TRUE(file.Write());
    EXPECT_EQ(ReadTextFile(path), "[S]\nK=1\n");

    file.WriteInteger("S", "K", 2);
    ASSERT_TRUE(file.Write());
    EXPECT_EQ(ReadTextFile(path), "[S]\nK=2\n");
    EXPECT_FALSE(std::filesystem::exists(path.string() + ".new"));
}

// A directory at the settings path makes Open fail. After that Write refuses, so the directory
// stays as it was.
TEST(SettingsFileTest, AFileThatCannotBeReadIsNeverOverwritten) {
    TempFolder folder;
    const auto path = folder.Path() / "ZoraTovixSettings.ini";
    std::filesystem::create_directory(path);  // exists, but cannot be read as a file
    SettingsFile file(path.string());
    EXPECT_FALSE(file.Open());
    file.WriteInteger("S", "K", 1);
    EXPECT_FALSE(file.Write());
    EXPECT_TRUE(std::filesystem::is_directory(path));
}

// A regular file whose content must be rejected on read; name labels the case.
struct UnreadableCase {
    const char* name;
    std::string content;
};

void PrintTo(const UnreadableCase& c, std::ostream* os) {
    *os << c.name;
}

class UnreadableSettingsFileTest : public testing::TestWithParam<UnreadableCase> {};

// Saving what was read would write back a truncated file or defaults over the operator's file.
TEST_P(UnreadableSettingsFileTest, RunsOnDefaultsAndIsNeverOverwritten) {
    // Open fails and WriteBlocked reports the block. Reads fall back even for a key the file holds
    // (ConsolePortC=3 still reads 5). The file's bytes are unchanged after the refused Write.
    TempFolder folder;
    const auto path = folder.Path() / "ZoraTovixSettings.ini";
    WriteTextFile(path, GetParam().content);
    SettingsFile file(path.string());
    EXPECT_FALSE(file.Open());
    EXPECT_TRUE(file.WriteBlocked());
    EXPECT_EQ(file.ReadInteger("ConsoleSection", "ConsolePortC", 5), 5);
    EXPECT_FALSE(file.SectionExists("SavedConnectionsSection"));
    file.WriteInteger("S", "K", 1);
    EXPECT_FALSE(file.Write());
    EXPECT_EQ(ReadTextFile(path), GetParam().content);
}

// The NulByte row needs the s suffix, or the literal would end at the \0 and lose what follows.
// FarTooLarge appends kSettingsFileSizeLimit semicolons after the head, so the file is surely over
// the limit.
INSTANTIATE_TEST_SUITE_P(
    Contents, UnreadableSettingsFileTest,
    testing::Values(
        UnreadableCase{
            "NulByte",
            "[ConsoleSection]\nConsolePortC=3\n\0[SavedConnectionsSection]\nItemIndex=0\n"s},
        UnreadableCase{"FarTooLarge", "[ConsoleSection]\nConsolePortC=3\n" +
                                          std::string(kSettingsFileSizeLimit, ';') + "\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// The size is head + (limit - head - 1) + one newline, which is exactly kSettingsFileSizeLimit
// bytes. So a file of exactly the limit is still read, and with FarTooLarge this pins where the
// limit check falls.
TEST(SettingsFileTest, AFileJustUnderTheLimitIsRead) {
    TempFolder folder;
    const auto path = folder.Path() / "ZoraTovixSettings.ini";
    const std::string head = "[ConsoleSection]\nConsolePortC=3\n;";
    WriteTextFile(path, head + std::string(kSettingsFileSizeLimit - head.size() - 1, 'x') + "\n");
    SettingsFile file(path.string());
    EXPECT_TRUE(file.Open());
    EXPECT_EQ(file.ReadInteger("ConsoleSection", "ConsolePortC", 5), 3);
}

// Mode 0640 set before saving must still be the mode after the replacing write, so the new content
// does not take default permissions.
TEST(SettingsFileTest, SavingKeepsThePermissionsOfTheFile) {
    TempFolder folder;
    const auto path = folder.Path() / "ZoraTovixSettings.ini";
    WriteTextFile(path, "[S]\nK=1\n");
    namespace fs = std::filesystem;
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    SettingsFile file(path.string());
    ASSERT_TRUE(file.Open());
    file.WriteInteger("S", "K", 2);
    ASSERT_TRUE(file.Write());
    EXPECT_EQ(fs::status(path).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(ReadTextFile(path), "[S]\nK=2\n");
}

TEST(SettingsFileTest, ANewFileIsReadableByItsOwnerOnlyAndNoTemporaryFileStays) {
    TempFolder folder;
    const auto path = folder.Path() / "Arvola" / "ZoraTovixSettings.ini";
    // A umask of 0022 would leave group and other read on a newly created file. The expected 0600
    // therefore shows that the write sets the mode itself. The old mask is restored before any
    // assertion can end the test.
    const mode_t old_mask = ::umask(0022);
    SettingsFile file(path.string());
    ASSERT_TRUE(file.Open());
    file.WriteInteger("S", "K", 2);
    const bool written = file.Write();
    ::umask(old_mask);
    ASSERT_TRUE(written);
    namespace fs = std::filesystem;
    EXPECT_EQ(fs::status(path).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    // Exactly one entry must remain in the folder: the settings file, with no temporary file
    // beside it.
    int files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(path.parent_path())) {
        ++files;
    }
    EXPECT_EQ(files, 1);
}

// With no path, Open succeeds on an empty document and reads give their fallbacks. Write returns
// false because there is nowhere to write.
TEST(SettingsFileTest, NoPathMeansDefaultsAndNothingWritten) {
    SettingsFile file("");
    EXPECT_TRUE(file.Open());
    EXPECT_EQ(file.ReadInteger("S", "K", 3), 3);
    file.WriteInteger("S", "K", 1);
    EXPECT_FALSE(file.Write());
}

}  // namespace
