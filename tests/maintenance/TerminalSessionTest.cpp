// The terminal's logic: Enter, the reply filter and its states, the shown lines and the verbose
// log, with a gateway stand-in that counts updates like the device link.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "source/maintenance/TerminalSession.h"
#include "tests/maintenance/TerminalFakes.h"

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// Each test gets its own fakes and session. The session is declared after the gateway and host
// fakes, so both are already constructed when they are passed to it.
class TerminalSessionTest : public ::testing::Test {
protected:
    // Show runs before every test body, so each test starts with the window open and the prompt
    // offered rather than from a hidden session.
    TerminalSessionTest() { session.Show(); }

    // Copies only the text of each buffered line, so matchers compare plain strings and ignore the
    // per-line time stamps.
    std::vector<std::string> Shown() const {
        std::vector<std::string> lines;
        for (const auto& line : session.Lines().Lines()) {
            lines.push_back(line.text);
        }
        return lines;
    }

    // Enter on the input line with the command typed after the prompt.
    void Type(const std::string& typed) { session.Enter(session.Prompt() + typed); }

    FakeTerminalGateway gateway;
    FakeTerminalHost host;
    TerminalSession session{gateway, host};
};

// Showing sets the prompt but adds no line: the prompt is kept apart from the shown lines until
// Enter turns the typed input into one.
TEST_F(TerminalSessionTest, ShowingPrintsThePrompt) {
    EXPECT_EQ(session.Prompt(), "ZORA>");
    EXPECT_EQ(session.State(), ReplyState::Idle);
    EXPECT_THAT(Shown(), IsEmpty());
}

// The gateway gets the prepared command, with the prompt and everything from ';' removed. The
// shown line keeps the whole typed text, and the prompt stays empty until the reply has ended.
TEST_F(TerminalSessionTest, EnterSendsThePreparedCommandAndAwaitsTheEcho) {
    Type("N017 1 2;comment");
    EXPECT_THAT(gateway.sent, ElementsAre("N017 1 2"));
    EXPECT_THAT(Shown(), ElementsAre("ZORA>N017 1 2;comment"));
    EXPECT_EQ(session.Prompt(), "") << "the prompt comes back with the reply";
    EXPECT_EQ(session.State(), ReplyState::AwaitingEcho);
}

// A bare prompt prepares to an empty command. Nothing is sent, the line is shown as typed and the
// prompt is offered again at once, so the state never leaves Idle.
TEST_F(TerminalSessionTest, EnterOnTheBarePromptPrintsAFreshPromptAndSendsNothing) {
    Type("");
    EXPECT_THAT(gateway.sent, IsEmpty());
    EXPECT_THAT(Shown(), ElementsAre("ZORA>"));
    EXPECT_EQ(session.Prompt(), "ZORA>");
    EXPECT_EQ(session.State(), ReplyState::Idle);
}

// One row: the full command length and whether that command must reach the gateway.
struct LengthCase {
    std::size_t length;
    bool sent;
};
// Gives gtest a short readable label for the row in failure messages.
void PrintTo(const LengthCase& row, std::ostream* out) {
    *out << row.length << " characters";
}

class CommandLengthTest : public TerminalSessionTest,
                          public ::testing::WithParamInterface<LengthCase> {};

TEST_P(CommandLengthTest, CommandsOf200CharactersOrMoreAreRefused) {
    // The prefix is nine characters, so padding with length − 9 'x' makes the whole command
    // exactly length long, e.g. 199 → 190 x's. The subtraction is unsigned, so every row needs a
    // length of at least 9.
    const std::string command = "N237 01 \"" + std::string(GetParam().length - 9, 'x');
    ASSERT_EQ(command.size(), GetParam().length);
    Type(command);
    if (GetParam().sent) {
        EXPECT_THAT(gateway.sent, ElementsAre(command));
        // Only the typed line appears; no error line follows a command that was sent.
        EXPECT_EQ(Shown().size(), 1u);
    } else {
        EXPECT_THAT(gateway.sent, IsEmpty());
        // The refusal is shown as a line after the typed line, and nothing reaches the gateway.
        EXPECT_EQ(Shown().back(), "Error: Cmd too long, not sending");
        EXPECT_EQ(session.Prompt(), "ZORA>") << "the next command can be typed at once";
    }
}

// 199 is sent and 200 is refused, so commands of 200 characters or more are the ones turned away;
// 450 checks a length well past that edge.
INSTANTIATE_TEST_SUITE_P(Lengths, CommandLengthTest,
                         ::testing::Values(LengthCase{199, true}, LengthCase{200, false},
                                           LengthCase{450, false}));

// After the comment is stripped, "exit" is handled locally: it asks the host to close the window
// and is never sent.
TEST_F(TerminalSessionTest, ExitClosesTheWindow) {
    Type("exit ; bye");
    EXPECT_EQ(host.close_requests, 1);
    EXPECT_THAT(gateway.sent, IsEmpty());
}

// One reply, given as the gateway's lines, after the command has been sent; the lines shown
// after the typed line, the prompt and the state at the end.
struct ReplyCase {
    // Used both as the gtest case name and as the failure label.
    std::string name;
    std::string reply;
    std::vector<std::string> shown;
    // True when the full prompt must be back at the end, false when it must be empty.
    bool prompt;
    ReplyState state;
};
// Prints the row's name, so a failure names the reply case rather than its raw text.
void PrintTo(const ReplyCase& row, std::ostream* out) {
    *out << row.name;
}

class ReplyFilterTest : public TerminalSessionTest,
                        public ::testing::WithParamInterface<ReplyCase> {};

// The command is entered first so the session awaits the echo. The whole reply then arrives in one
// Received call, split into lines by the session.
TEST_P(ReplyFilterTest, ShowsOnlyTheOutputBetweenEchoAndBracketedLine) {
    Type("N223");
    session.Received(GetParam().reply);
    std::vector<std::string> shown = Shown();
    shown.erase(shown.begin());  // the typed line
    EXPECT_THAT(shown, ElementsAreArray(GetParam().shown));
    // The prompt is either the full prompt or empty, never partial.
    EXPECT_EQ(session.Prompt(), GetParam().prompt ? "ZORA>" : "");
    EXPECT_EQ(session.State(), GetParam().state);
}

// The rows trace the states. A line starting "ZORA>!" moves AwaitingEcho to EchoSeen, and a
// following output line moves it to Showing. A bracketed line ends the reply back in AwaitingEcho;
// a bracketed line while awaiting the echo brings the prompt and Idle. The echo's text is not
// compared with the command (N223 is answered by "!201!"). E.g. SecondBracketPrintsPrompt: echo →
// EchoSeen, "[OK]" → AwaitingEcho, "[radio_name]" → Idle with the prompt, and the rest is ignored.
INSTANTIATE_TEST_SUITE_P(
    Replies, ReplyFilterTest,
    ::testing::Values(
        ReplyCase{"EchoOnly", "ZORA>!N223!\n", {}, false, ReplyState::EchoSeen},
        ReplyCase{"OutputShown",
                  "ZORA>!201!\nIP address 1\nnetmask 2\n",
                  {"IP address 1", "netmask 2"},
                  false,
                  ReplyState::Showing},
        ReplyCase{"BracketEndsReply",
                  "ZORA>!201!\nIP address 1\n[OK]\nlater text\n",
                  {"IP address 1"},
                  false,
                  ReplyState::AwaitingEcho},
        ReplyCase{"SecondBracketPrintsPrompt",
                  "ZORA>!N223!\n[OK]\n[radio_name]\ni[0]=\"x\"\n",
                  {},
                  true,
                  ReplyState::Idle},
        ReplyCase{"BracketBeforeEchoPrintsPrompt", "[OK]\n", {}, true, ReplyState::Idle},
        ReplyCase{"OutputBeforeEchoHidden", "noise\nZORA>\n", {}, false, ReplyState::AwaitingEcho},
        ReplyCase{"PromptWithoutBangIsNoEcho", "ZORA>\nout\n", {}, false, ReplyState::AwaitingEcho},
        ReplyCase{"CarriageReturnsDropped",
                  "ZORA>!201!\r\nIP address 1\r\n",
                  {"IP address 1"},
                  false,
                  ReplyState::Showing},
        ReplyCase{"UnfinishedLineWaits", "ZORA>!201!\nIP addr", {}, false, ReplyState::EchoSeen},
        ReplyCase{"SecretsInOutputMasked",
                  "ZORA>!N215!\n<user_password=\"pw\">\n",
                  {"<user_password=\"********\">"},
                  false,
                  ReplyState::Showing},
        ReplyCase{"NextEchoAfterIdleIgnored",
                  "ZORA>!N223!\n[OK]\n[x]\nZORA>!N236 1!\nout\n",
                  {},
                  true,
                  ReplyState::Idle}),
    [](const auto& info) { return info.param.name; });

// The chunks cut through the prompt, the echo, an output line and the bracket. Partial lines are
// held until their newline, so the result matches a single chunk: the output is shown and "[OK]"
// returns the state to AwaitingEcho.
TEST_F(TerminalSessionTest, ALineSplitOverChunksIsClassifiedWhole) {
    Type("201");
    for (const char* chunk : {"ZOR", "A>!20", "1!\nIP ad", "dress 1\n[O", "K]\n"}) {
        session.Received(chunk);
    }
    EXPECT_THAT(Shown(), ElementsAre("ZORA>201", "IP address 1"));
    EXPECT_EQ(session.State(), ReplyState::AwaitingEcho);
}

// The gateway prints its prompt at the end of a reply and the echo of the next command after
// it: the prompt received earlier (even while the window was hidden) starts the echo line.
TEST_F(TerminalSessionTest, ThePromptThatEndedTheLastReplyStartsTheNextEchoLine) {
    // While the window is closed, received text is still taken in. The trailing "ZORA>" has no
    // newline, so it stays held, and the later "!201!\n" completes it into the echo line.
    session.Close();
    session.Received("[OK]\nZORA>");
    session.Show();
    Type("201");
    session.Received("!201!\nIP address 1\n[OK]\n");
    EXPECT_THAT(Shown(), ElementsAre("ZORA>201", "IP address 1"));
}

// The link reads the block that confirms the command before it hands the text on: the reply
// that arrives in the same read as its confirmation is still the reply.
TEST_F(TerminalSessionTest, AReplyArrivingWithItsConfirmationIsStillShown) {
    // CatchUp makes the processed counter equal the update counter (both 1) before the text
    // arrives. The reply in that same chunk is still shown, and the second echo, bracket and
    // logging block after it end in Idle with nothing else shown.
    Type("201");
    gateway.CatchUp();  // the link has read the block with the new processed-update counter
    session.Received(
        "ZORA>!201!\nIP address 1\n[OK]\nZORA>!N236 1!\n[OK]\n{Start Remote Logging}\n"
        "[per_cmd_source_sync_value]\ni[13]=0x0001\nRemoteCRC 0x1\n{End Remote Logging}\nZORA>");
    EXPECT_THAT(Shown(), ElementsAre("ZORA>201", "IP address 1"));
    EXPECT_EQ(session.Prompt(), "ZORA>");
    EXPECT_EQ(session.State(), ReplyState::Idle);
    // Afterwards the gateway's text is no reply any more.
    session.Received(
        "{Start Remote Logging}\n<ten_ms_count=0x1>\nRemoteCRC 0x2\n{End Remote Logging}\n");
    // Without verbose, a logging block received outside a reply adds no lines, so only the two
    // earlier lines remain.
    EXPECT_EQ(Shown().size(), 2u);
}

// With verbose on, a block outside a reply is shown line by line without its Start and End marker
// lines, and the password value inside it is masked like reply output.
TEST_F(TerminalSessionTest, OutsideAReplyVerboseShowsTheBlockWithoutItsMarkers) {
    session.SetVerbose(true);
    session.Received(
        "{Start Remote Logging}\n<ten_ms_count=0x1>\n<admin_password=\"a\">\n"
        "RemoteCRC 0x2\n{End Remote Logging}\n");
    EXPECT_THAT(Shown(), ElementsAre("<ten_ms_count=0x1>", "<admin_password=\"********\">",
                                     "RemoteCRC 0x2"));
}

// After the send the update counter is 1 while processed is 7, so the counters differ. The block's
// lines are not shown; taken as one bracketed line while awaiting the echo, it brings the prompt
// back.
TEST_F(TerminalSessionTest, OutsideAReplyWithoutVerboseABlockCountsAsABracketedLine) {
    // Sent, but the gateway is behind on an earlier command: the text is no reply.
    gateway.processed = 7;
    Type("N223");
    session.Received("{Start Remote Logging}\n<ten_ms_count=0x1>\n{End Remote Logging}\n");
    EXPECT_THAT(Shown(), ElementsAre("ZORA>N223"));
    EXPECT_EQ(session.Prompt(), "ZORA>") << "Awaiting echo -> Prompt due";
}

// Verbose messages logged before verbose is switched on are dropped, not shown later.
TEST_F(TerminalSessionTest, LogVerboseShowsOnlyWithVerbose) {
    session.LogVerbose("Starting client");
    session.SetVerbose(true);
    session.LogVerbose("Synchronization started...");
    EXPECT_THAT(Shown(), ElementsAre("Synchronization started..."));
}

// The limit counts shown lines, and each line over it removes the oldest first.
TEST_F(TerminalSessionTest, WithTheLimitThreeAFourthLineDropsTheOldest) {
    session.SetLimit(3);
    for (const char* line : {"one", "two", "three", "four"}) {
        session.AddLine(line);
    }
    EXPECT_THAT(Shown(), ElementsAre("two", "three", "four"));
}

// A limit of zero still keeps one line, the newest, so the buffer never empties through the limit
// alone.
TEST_F(TerminalSessionTest, ALimitOfZeroKeepsTheNewestLine) {
    session.SetLimit(0);
    session.AddLine("one");
    session.AddLine("two");
    EXPECT_THAT(Shown(), ElementsAre("two"));
}

// While stopped, the verbose log, added lines and reply output are discarded, not queued for
// later. The typed command line is still shown, so the result is the typed line and then "kept".
TEST_F(TerminalSessionTest, WhileStoppedLinesAreLostNotQueued) {
    session.SetVerbose(true);
    session.SetStopped(true);
    session.LogVerbose("progress");
    session.AddLine("lost");
    Type("201");
    session.Received("ZORA>!201!\nIP address 1\n");
    session.SetStopped(false);
    session.AddLine("kept");
    EXPECT_THAT(Shown(), ElementsAre("ZORA>201", "kept"));
}

// Each text is trimmed as a whole and then split into lines, dropping blank ones. Outer whitespace
// goes, but indentation inside the text stays, as "  indented" shows; an all-blank text adds
// nothing.
TEST_F(TerminalSessionTest, BlankTextsAddNothingAndLinesAreTrimmed) {
    session.AddLine("   ");
    session.AddLine("\n\n  first  \n");
    session.AddLine("a\n  indented\n\n");
    EXPECT_THAT(Shown(), ElementsAre("first", "a", "  indented"));
}

// ClearScreen and Close both empty the line buffer, and a line added in between is removed by
// Close.
TEST_F(TerminalSessionTest, ClearScreenAndClosingRemoveAllLines) {
    session.AddLine("one");
    session.ClearScreen();
    EXPECT_THAT(Shown(), IsEmpty());
    session.AddLine("two");
    session.Close();
    EXPECT_THAT(Shown(), IsEmpty());
}

// The gateway receives the password as typed. Only the shown line is masked, and it always gets
// eight asterisks whatever the secret's length ("hunter2" has seven characters).
TEST_F(TerminalSessionTest, TypedPasswordsAreMaskedInTheShownLine) {
    Type("194 038 1 \"hunter2\"");
    EXPECT_THAT(gateway.sent, ElementsAre("194 038 1 \"hunter2\""));
    EXPECT_THAT(Shown(), ElementsAre("ZORA>194 038 1 \"********\""));
}

// The encoder's frame check: a "!" inside would start a second command on the gateway.
TEST_F(TerminalSessionTest, ALineThatWouldBeTwoCommandsIsRefusedWhileTheFrameIsKept) {
    // Both lines fail the gateway's frame check. Each is shown as typed, reported once through
    // ReportRefusedCommand and followed by an error line, and the prompt returns so typing can go
    // on.
    Type("N223 ! 035");
    Type("N204 01 \"\x85\"");
    EXPECT_THAT(gateway.sent, IsEmpty());
    EXPECT_EQ(gateway.refusals.size(), 2u);
    EXPECT_THAT(Shown(), ElementsAre("ZORA>N223 ! 035", "Error: Cmd refused, not sending",
                                     "ZORA>N204 01 \"\x85\"", "Error: Cmd refused, not sending"));
    EXPECT_EQ(session.Prompt(), "ZORA>");

    // A line wrapped in '!' at both ends counts as one framed command and is sent unchanged.
    Type("!N223!");
    EXPECT_THAT(gateway.sent, ElementsAre("!N223!"));
}

// A refused upload line is reported by its one-based line number, and the lines after it are still
// sent. The end-of-file mark is neither sent nor reported.
TEST_F(TerminalSessionTest, UploadRefusesEveryLineTheFrameCheckRefusesAndSkipsTheEndOfFileMark) {
    session.UploadLines("N223 ! 035\nN204 01 \"A\"\n!N223!\n\x1a");
    EXPECT_THAT(gateway.sent, ElementsAre("N204 01 \"A\"", "!N223!"));
    EXPECT_THAT(Shown(), ElementsAre("Error: Line 1 was refused, omitting"));
}

// Lock shows its message and withdraws the prompt. Neither Enter nor UploadLines sends anything
// until Unlock restores the prompt.
TEST_F(TerminalSessionTest, ALockedTerminalSendsNothingAndOffersNoPrompt) {
    session.Lock("Logged out.");
    EXPECT_THAT(Shown(), ElementsAre("Logged out."));
    EXPECT_EQ(session.Prompt(), "");
    Type("N223");
    session.UploadLines("N223\n");
    EXPECT_THAT(gateway.sent, IsEmpty());

    session.Unlock();
    EXPECT_EQ(session.Prompt(), "ZORA>");
    Type("N223");
    EXPECT_THAT(gateway.sent, ElementsAre("N223"));
}

TEST_F(TerminalSessionTest, UploadSendsEveryLineInOrderAndReportsLongLines) {
    const std::string long_line(200, 'x');
    session.UploadLines("N204 01 \"A\"\r\n\n  ZORA>N204 02 \"B\" ; second\nexit\n" + long_line +
                        "\n;comment\nN223");
    EXPECT_THAT(gateway.sent, ElementsAre("N204 01 \"A\"", "N204 02 \"B\"", "N223"));
    EXPECT_THAT(Shown(), ElementsAre("Error: Line 5 is too long, omitting"));
    EXPECT_EQ(host.close_requests, 0) << "an exit line is skipped";
    EXPECT_EQ(session.State(), ReplyState::AwaitingEcho);
}

// A two-line text gives two entries, each stamped with the host's NowMs at the time of AddLine.
TEST_F(TerminalSessionTest, TimeStampsAreKeptPerLine) {
    host.now_ms = 3723004;
    session.AddLine("a\nb");
    ASSERT_EQ(session.Lines().Lines().size(), 2u);
    EXPECT_EQ(session.Lines().Lines()[1].stamp_ms, 3723004);
}

// 100 chunks of 4096 bytes with no newline make 409600 bytes. The held remainder stays under
// kMaxRemainder, and with verbose on the surplus text is shown instead of being kept.
TEST_F(TerminalSessionTest, GatewayTextWithoutLineEndsStaysBounded) {
    session.SetVerbose(true);
    const std::string chunk(4096, 'z');
    for (int i = 0; i < 100; ++i) {
        session.Received(chunk);
    }
    EXPECT_LT(session.RemainderBytes(), TerminalSession::kMaxRemainder);
    EXPECT_FALSE(session.Lines().Empty());
}

}  // namespace
