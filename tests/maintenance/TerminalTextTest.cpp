// The terminal's text rules: command preparation, secrets masked, upload checks, the protected
// prompt and the command history.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "source/maintenance/CommandHistory.h"
#include "source/maintenance/TerminalText.h"

namespace {

using terminal::EditKey;

// One row: the raw input line and the command text it must prepare to, empty when nothing is to be
// sent.
struct PrepareCase {
    std::string line;
    std::string command;
};
void PrintTo(const PrepareCase& row, std::ostream* out) {
    *out << '"' << row.line << '"';
}

class PrepareCommandLineTest : public ::testing::TestWithParam<PrepareCase> {};

// Preparation trims outer whitespace, including tab and CR, removes one leading "ZORA>", cuts from
// the first ';' and trims again. E.g. "   ZORA>  N223  " → "N223", and "a;b;c" → "a".
TEST_P(PrepareCommandLineTest, GivesTheCommandText) {
    EXPECT_EQ(terminal::PrepareCommandLine(GetParam().line), GetParam().command);
}

// The cases are named by index because their texts contain characters gtest does not allow in test
// names.
INSTANTIATE_TEST_SUITE_P(
    Lines, PrepareCommandLineTest,
    ::testing::Values(PrepareCase{"ZORA>N017 1 2;comment", "N017 1 2"}, PrepareCase{"ZORA>", ""},
                      PrepareCase{"   ZORA>  N223  ", "N223"},
                      PrepareCase{"N204 01 \"Blaze\"", "N204 01 \"Blaze\""},
                      PrepareCase{"ZORA>;only a comment", ""}, PrepareCase{"ZORA>exit", "exit"},
                      PrepareCase{"a;b;c", "a"},
                      // Only a leading prompt is the prompt; one inside the text stays.
                      PrepareCase{"N237 01 \"ZORA>\"", "N237 01 \"ZORA>\""},
                      PrepareCase{"\tZORA>N215 \r", "N215"}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

// One row: the lines fed in order to the same mask, and how the last of them must come out.
struct MaskCase {
    std::vector<std::string> lines;  // earlier lines give the section
    std::string masked_last;
};
void PrintTo(const MaskCase& row, std::ostream* out) {
    *out << '"' << (row.lines.empty() ? std::string() : row.lines.back()) << '"';
}

class SecretMaskTest : public ::testing::TestWithParam<MaskCase> {};

// One mask sees every line in turn, so a section header such as "[commands]" sets the context for
// the line that follows it.
TEST_P(SecretMaskTest, HidesTheSecretValue) {
    terminal::SecretMask mask;
    std::string last;
    for (const auto& line : GetParam().lines) {
        last = mask.Apply(line);
    }
    EXPECT_EQ(last, GetParam().masked_last);
}

// The user and admin password values, even an empty one, the quoted argument of a "194 038" echo
// and the argument after "N010 557" all become eight asterisks. nm in row 557 is masked only under
// "[commands]". The word password used as a value, or in plain text, is left alone.
INSTANTIATE_TEST_SUITE_P(
    Lines, SecretMaskTest,
    ::testing::Values(MaskCase{{"<user_password=\"letmein\">"}, "<user_password=\"********\">"},
                      MaskCase{{"<admin_password=\"s3cret!\">"}, "<admin_password=\"********\">"},
                      MaskCase{{"<admin_password=\"\">"}, "<admin_password=\"********\">"},
                      MaskCase{{"ZORA>!194 038 2 \"newpass\"!"}, "ZORA>!194 038 2 \"********\"!"},
                      MaskCase{{"ZORA>!N010 557 *123#!"}, "ZORA>!N010 557 ********!"},
                      MaskCase{{"[commands]", "i[557]={nl=4,ul=0,eb=0x0000,nm=\"1234\"}"},
                               "i[557]={nl=4,ul=0,eb=0x0000,nm=\"********\"}"},
                      // Row 557 of another section, and other rows of commands, are not secrets.
                      MaskCase{{"[timers]", "i[557]={nm=\"1234\"}"}, "i[557]={nm=\"1234\"}"},
                      MaskCase{{"[commands]", "i[12]={nl=2,ul=0,eb=0x0000,nm=\"12\"}"},
                               "i[12]={nl=2,ul=0,eb=0x0000,nm=\"12\"}"},
                      MaskCase{{"<radio_name=\"password\">"}, "<radio_name=\"password\">"},
                      MaskCase{{"Password changed"}, "Password changed"}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

// The size is given apart from the content, so the size limit can be tested without building a
// megabyte of text.
struct UploadCase {
    std::string name;
    std::size_t size;
    std::string content;
    bool refused;
    std::string reason;
};
void PrintTo(const UploadCase& row, std::ostream* out) {
    *out << row.name;
}

class UploadRefusalTest : public ::testing::TestWithParam<UploadCase> {};

// UploadRefusal gives no value for an acceptable file; otherwise it gives a message that names the
// file in quotes and states the reason.
TEST_P(UploadRefusalTest, RefusesWhatIsNotASmallTextFile) {
    const auto& c = GetParam();
    const auto refusal = terminal::UploadRefusal("setup.txt", c.size, c.content);
    ASSERT_EQ(refusal.has_value(), c.refused);
    if (refusal) {
        EXPECT_THAT(*refusal, ::testing::HasSubstr("\"setup.txt\""));
        EXPECT_THAT(*refusal, ::testing::HasSubstr(c.reason));
    }
}

// 1048576 bytes are accepted and one byte more is refused. NUL and escape bytes make a file "not a
// text file", while high bytes, CR LF and the end-of-file mark pass. The escape row is split into
// two literals so that 'b' is not read as part of the hex escape.
INSTANTIATE_TEST_SUITE_P(
    Files, UploadRefusalTest,
    ::testing::Values(UploadCase{"Text", 16, "N223\r\nN215\n", false, ""},
                      UploadCase{"Latin1", 8, "N237 01 \"\xe9t\xe9\"", false, ""},
                      UploadCase{"DosEndOfFile", 6, "N223\n\x1a", false, ""},
                      UploadCase{"Exactly1MB", 1024 * 1024, "", false, ""},
                      UploadCase{"TooLarge", 1024 * 1024 + 1, "", true, "larger than 1 MB"},
                      UploadCase{"Nul", 4, std::string("ab\0c", 4), true, "not a text file"},
                      UploadCase{"Escape", 3,
                                 "a\x1b"
                                 "b",
                                 true, "not a text file"}),
    [](const auto& info) { return info.param.name; });

// anchor and position are the two ends of the selection, in either order; start and end are the
// range after adjustment, checked only when the key is not ignored.
struct PromptEditCase {
    std::string name;
    int anchor;
    int position;
    EditKey key;
    bool ignored;
    int start;
    int end;
};
void PrintTo(const PromptEditCase& row, std::ostream* out) {
    *out << row.name;
}

class ProtectPromptTest : public ::testing::TestWithParam<PromptEditCase> {};

// The input line "ZORA>N017": the prompt is the first five characters.
TEST_P(ProtectPromptTest, KeepsThePrompt) {
    const auto& c = GetParam();
    // The 5 is the prompt length, so positions 0–4 are the prompt and 5 is the first typed
    // character.
    const auto decision = terminal::ProtectPrompt(5, c.anchor, c.position, c.key);
    EXPECT_EQ(decision.ignore, c.ignored);
    if (!c.ignored) {
        EXPECT_EQ(decision.start, c.start);
        EXPECT_EQ(decision.end, c.end);
    }
}

// Backspace at or before position 5, and Delete inside the prompt, are ignored. A selection
// reaching into the prompt is clipped to start at 5: anchor 2 with position 8 gives 5..8, and the
// reversed 8 with 0 does the same. A selection wholly inside the prompt is ignored for Backspace
// and Delete, while typing turns it into a caret at 5.
INSTANTIATE_TEST_SUITE_P(
    Keys, ProtectPromptTest,
    ::testing::Values(
        PromptEditCase{"BackspaceRightAfterPrompt", 5, 5, EditKey::Backspace, true, 0, 0},
        PromptEditCase{"BackspaceInPrompt", 2, 2, EditKey::Backspace, true, 0, 0},
        PromptEditCase{"BackspaceInText", 7, 7, EditKey::Backspace, false, 7, 7},
        PromptEditCase{"DeleteInPrompt", 4, 4, EditKey::Delete, true, 0, 0},
        PromptEditCase{"DeleteAfterPrompt", 5, 5, EditKey::Delete, false, 5, 5},
        PromptEditCase{"TypingInPromptMovesCaret", 1, 1, EditKey::Other, false, 5, 5},
        PromptEditCase{"SelectionIntoPromptShortened", 2, 8, EditKey::Backspace, false, 5, 8},
        PromptEditCase{"ReversedSelectionShortened", 8, 0, EditKey::Other, false, 5, 8},
        PromptEditCase{"SelectionOnlyInPromptBackspace", 1, 4, EditKey::Backspace, true, 0, 0},
        PromptEditCase{"SelectionOnlyInPromptDelete", 0, 5, EditKey::Delete, true, 0, 0},
        PromptEditCase{"SelectionOnlyInPromptTyping", 0, 5, EditKey::Other, false, 5, 5}),
    [](const auto& info) { return info.param.name; });

// Of 120 commands, only the newest kMaxEntries are kept, and the repeat of the newest is not
// stored twice. The first Older saves its argument as the draft; later calls ignore their
// argument. Newer walks back to the draft and then gives nullopt. From the draft, 100 Older calls
// reach 120 − 100 + 1 = 21, and one more gives nullopt.
TEST(CommandHistoryTest, RecallsTheLastHundredCommandsAndTheDraft) {
    CommandHistory history;
    for (int i = 1; i <= 120; ++i) {
        history.Add("N223 " + std::to_string(i));
    }
    history.Add("N223 120");  // a repeat is kept once
    ASSERT_EQ(history.Entries().size(), CommandHistory::kMaxEntries);
    EXPECT_EQ(history.Older("draft"), "N223 120");
    EXPECT_EQ(history.Older("ignored"), "N223 119");
    EXPECT_EQ(history.Newer(), "N223 120");
    EXPECT_EQ(history.Newer(), "draft");
    EXPECT_EQ(history.Newer(), std::nullopt);
    std::optional<std::string> oldest;
    for (int i = 0; i < 100; ++i) {
        oldest = history.Older("draft");
    }
    EXPECT_EQ(oldest, "N223 21") << "the 21st command is the oldest kept";
    EXPECT_EQ(history.Older("x"), std::nullopt);
}

// An empty command is not stored, so with nothing stored even the first Older gives nullopt
// instead of saving a draft.
TEST(CommandHistoryTest, EmptyHistoryRecallsNothing) {
    CommandHistory history;
    history.Add("");
    EXPECT_EQ(history.Older("typed"), std::nullopt);
    EXPECT_EQ(history.Newer(), std::nullopt);
}

}  // namespace
