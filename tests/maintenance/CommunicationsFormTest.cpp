// The Terminal window on the offscreen platform: the input line with its protected prompt, the
// menus, the log file, the upload checks, and a fast gateway stream.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTimer>
#include <string>
#include <thread>
#include <vector>

#include "source/maintenance/ui/CommunicationsForm.h"
#include "source/maintenance/ui/TerminalEdit.h"
#include "tests/maintenance/TerminalFakes.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

class FakeDialogs final : public TerminalDialogs {
public:
    // An empty name, the default, stands for a cancelled dialog, as the test of cancelling the
    // upload shows.
    QString OpenFileName(QWidget*) override { return open_name; }
    QString SaveFileName(QWidget*) override { return save_name; }
    void ShowMessage(QWidget*, const QString& title, const QString& text) override {
        // Title and text are joined, so tests can match either part with `HasSubstr`.
        messages.push_back((title + ": " + text).toStdString());
    }
    int AskMaxLines(QWidget*, int current) override {
        // Records the limit the form passed in, so a test can check that the form offered its
        // current value.
        asked_with = current;
        return max_lines;
    }

    QString open_name;
    QString save_name;
    std::vector<std::string> messages;
    int max_lines = 100;
    int asked_with = -1;
};

class CommunicationsFormTest : public ::testing::Test {
protected:
    CommunicationsFormTest() {
        form.SetDialogs(&dialogs);
        // The form is shown before any test, because key clicks and the input line need a visible
        // window.
        form.show();
    }

    QString Text() {
        // Rendered first, so the text read includes every line queued since the last render.
        form.RenderNow();
        return form.Memo()->toPlainText();
    }
    // Actions are looked up by object name; a name that is not there gives a null pointer.
    QAction* Action(const char* name) { return form.findChild<QAction*>(name); }
    void Type(const QString& text) { QTest::keyClicks(form.Memo(), text); }
    void Press(Qt::Key key) { QTest::keyClick(form.Memo(), key); }
    QString WriteFile(const QString& name, const QByteArray& content) {
        // Files go in the temporary folder, which is removed along with the fixture.
        const QString path = folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return path;
    }

    QTemporaryDir folder;
    FakeTerminalGateway gateway;
    FakeDialogs dialogs;
    TCommunicationsForm form{gateway};
};

TEST_F(CommunicationsFormTest, ShowingPutsThePromptOnTheInputLine) {
    EXPECT_EQ(form.windowTitle(), "Terminal");
    EXPECT_EQ(Text(), "ZORA>");
}

TEST_F(CommunicationsFormTest, EnterSendsThePreparedLineAndKeepsItInView) {
    Type("N017 1 2;comment");
    Press(Qt::Key_Return);
    // Only the text before ';' is sent, while the shown line keeps the comment as typed.
    EXPECT_THAT(gateway.sent, ElementsAre("N017 1 2"));
    EXPECT_EQ(Text(), "ZORA>N017 1 2;comment\n");
}

TEST_F(CommunicationsFormTest, TheProtectedPromptSurvivesBackspaceDeleteAndTypingInIt) {
    Press(Qt::Key_Backspace);
    Press(Qt::Key_Home);
    Press(Qt::Key_Delete);
    Type("N2");
    EXPECT_EQ(Text(), "ZORA>N2") << "typing in the prompt goes after it";
    QTextCursor cursor = form.Memo()->textCursor();
    // The selection covers positions 2 to 6, "RA>N" of "ZORA>N2". Backspace removes only the part
    // after the prompt, position 5 to 6, leaving "ZORA>2".
    cursor.setPosition(2);
    cursor.setPosition(6, QTextCursor::KeepAnchor);
    form.Memo()->setTextCursor(cursor);
    Press(Qt::Key_Backspace);
    EXPECT_EQ(Text(), "ZORA>2") << "the selection is cut back to after the prompt";
}

TEST_F(CommunicationsFormTest, ProgressLinesGoAboveTheLineBeingTyped) {
    // Verbose must be on, or `LogVerbose` shows nothing, as a later test checks.
    Action("mnuVerbose")->trigger();
    Type("N20");
    form.LogVerbose("Starting client");
    form.AddLine("Synchronization finished.");
    EXPECT_EQ(Text(), "Starting client\nSynchronization finished.\nZORA>N20");
    // Typing after the inserted lines still extends the input line, not a shown line.
    Type("4");
    EXPECT_EQ(Text(), "Starting client\nSynchronization finished.\nZORA>N204");
}

TEST_F(CommunicationsFormTest, ACaretMovedIntoTheShownLinesStaysThereForCopying) {
    form.AddLine("copy me");
    Text();
    QTextCursor cursor = form.Memo()->textCursor();
    cursor.setPosition(0);
    cursor.setPosition(4, QTextCursor::KeepAnchor);
    form.Memo()->setTextCursor(cursor);
    // Ctrl+C copies without moving the caret back, so the selection is still there to check.
    QTest::keyClick(form.Memo(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(form.Memo()->textCursor().selectedText(), "copy");
    Type("x");
    EXPECT_EQ(Text(), "copy me\nZORA>x") << "typing elsewhere goes to the input line";
}

TEST_F(CommunicationsFormTest, TextTypedDuringAReplyKeepsItsPlaceWhenThePromptReturns) {
    Type("N223");
    Press(Qt::Key_Return);
    Type("20");
    // The reply carries a new prompt, and "20" typed while waiting moves onto the new input line.
    // Without Verbose, the echo and "[OK]" lines are not shown.
    form.Session().Received("ZORA>!N223!\n[OK]\n[x]\n");
    Type("1");
    EXPECT_EQ(Text(), "ZORA>N223\nZORA>201");
}

TEST_F(CommunicationsFormTest, ACommandTheGatewayCannotCarryIsRefusedWithTheReason) {
    form.Memo()->moveCursor(QTextCursor::End);
    // `insertPlainText` goes around key handling like a paste, so the character reaches the line
    // and only the check on Enter can refuse it.
    form.Memo()->insertPlainText(QStringLiteral("N204 01 \"\u20ac\""));  // pasted
    Press(Qt::Key_Return);
    EXPECT_THAT(gateway.sent, IsEmpty());
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_THAT(dialogs.messages[0], HasSubstr("U+20AC"));
    EXPECT_EQ(form.Memo()->InputLine(), QStringLiteral("ZORA>N204 01 \"\u20ac\""))
        << "the line stays for correcting";
}

TEST_F(CommunicationsFormTest, WithoutVerboseProgressLinesAreNotShown) {
    form.LogVerbose("Starting client");
    EXPECT_EQ(Text(), "ZORA>");
}

TEST_F(CommunicationsFormTest, UpAndDownRecallTheCommandsOfTheSession) {
    for (const char* command : {"N223", "201"}) {
        Type(command);
        Press(Qt::Key_Return);
        // Each reply brings the prompt back, so the next command starts on a new input line.
        form.Session().Received("ZORA>!x!\n[OK]\n[y]\n");  // the reply brings the prompt back
    }
    Type("draft");
    Press(Qt::Key_Up);
    EXPECT_EQ(form.Memo()->InputLine(), "ZORA>201");
    Press(Qt::Key_Up);
    EXPECT_EQ(form.Memo()->InputLine(), "ZORA>N223");
    // The first Down returns to "201"; the second goes past the newest entry and brings back the
    // unsent draft.
    Press(Qt::Key_Down);
    Press(Qt::Key_Down);
    EXPECT_EQ(form.Memo()->InputLine(), "ZORA>draft");
}

TEST_F(CommunicationsFormTest, TheLinesDialogSetsTheLimit) {
    dialogs.max_lines = 2;
    Action("mnuLines")->trigger();
    // The form's starting limit is 100.
    EXPECT_EQ(dialogs.asked_with, 100);
    EXPECT_EQ(form.MaxLines(), 2);
    for (const char* line : {"one", "two", "three"}) {
        form.AddLine(line);
    }
    // With a limit of 2, the oldest line, "one", is dropped.
    EXPECT_EQ(Text(), "two\nthree\nZORA>");
}

TEST_F(CommunicationsFormTest, StopLosesLinesAndTheItemReadsStart) {
    Action("mnuStop")->trigger();
    EXPECT_EQ(Action("mnuStop")->text(), "Start");
    // Lines added while stopped are dropped, not held back for later.
    form.AddLine("lost");
    Action("mnuStop")->trigger();
    EXPECT_EQ(Action("mnuStop")->text(), "Stop");
    form.AddLine("kept");
    EXPECT_EQ(Text(), "kept\nZORA>");
}

TEST_F(CommunicationsFormTest, ClearScreenAndReopeningStartAfresh) {
    form.AddLine("one");
    Action("mnuClearScreen")->trigger();
    EXPECT_EQ(Text(), "ZORA>");
    form.AddLine("two");
    form.close();
    // Closing and showing again starts from the prompt alone, losing "two".
    form.show();
    EXPECT_EQ(Text(), "ZORA>");
}

TEST_F(CommunicationsFormTest, SaveLogWritesTheShownLines) {
    form.AddLine("one");
    form.AddLine("two");
    dialogs.save_name = folder.filePath("terminal.txt");
    Action("mnuSaveLog")->trigger();
    QFile file(dialogs.save_name);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Each shown line and the prompt line are written with a trailing newline.
    EXPECT_EQ(file.readAll(), "one\ntwo\nZORA>\n");
}

// Every place the terminal keeps text: the shown lines, the history, the gateway's echo (shown
// with Verbose) and Save Log with the line still being typed.
struct SecretLine {
    const char* name;
    QString typed;
    QString secret;
};

class SecretLineTest : public CommunicationsFormTest,
                       public ::testing::WithParamInterface<SecretLine> {
protected:
    void ExpectNoSecret(const QString& text, const char* where) {
        // The secret must be absent, and the mask of eight asterisks present in its place.
        EXPECT_FALSE(text.contains(GetParam().secret)) << where << ": " << text.toStdString();
        EXPECT_TRUE(text.contains("********")) << where << ": " << text.toStdString();
    }
};

TEST_P(SecretLineTest, NeverShowsOrStoresTheSecret) {
    const SecretLine& row = GetParam();
    // `SetTypedText` puts the line in place without key clicks, so a tab reaches the input line
    // unchanged.
    form.Memo()->SetTypedText(row.typed);
    Press(Qt::Key_Return);
    // A tab is a control character to the frame check: that line is refused, not sent.
    EXPECT_EQ(gateway.sent.size() + gateway.refusals.size(), 1u);
    ExpectNoSecret(Text(), "display");

    // The echo frames the typed text between '!' as the gateway's reply does, so the secret
    // appears in it verbatim.
    const std::string echo = "ZORA>!" + row.typed.toStdString() + "!\n[OK]\n";
    form.Session().Received(echo);
    gateway.CatchUp();
    Action("mnuVerbose")->trigger();
    // Received a second time with Verbose on, so the shown echo is what gets checked.
    form.Session().Received(echo);
    ExpectNoSecret(Text(), "echo");

    // Up recalls the last command; its history entry must be masked too.
    Press(Qt::Key_Up);
    ExpectNoSecret(form.Memo()->InputLine(), "history");

    // Typed again so that Save Log also writes a line still being typed.
    form.Memo()->SetTypedText(row.typed);
    dialogs.save_name = folder.filePath("log.txt");
    Action("mnuSaveLog")->trigger();
    QFile file(dialogs.save_name);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString saved = QString::fromLatin1(file.readAll());
    ExpectNoSecret(saved, "Save Log");
}

INSTANTIATE_TEST_SUITE_P(
    Lines, SecretLineTest,
    ::testing::Values(SecretLine{"Unquoted", "194 038 1 hunter2", "hunter2"},
                      SecretLine{"TwoBlanks", "194  038  2  hunter2", "hunter2"},
                      SecretLine{"Tabs", "194\t038\t1\thunter2", "hunter2"},
                      SecretLine{"QuotedWithBlanks", "194 038 2 \"hunter two\"", "hunter"},
                      SecretLine{"Framed", "!194 038 1 hunter2!", "hunter2"},
                      SecretLine{"ProgrammingCode", "N010 557 *73#", "*73#"},
                      SecretLine{"ProgrammingCodeQuotedLowerCase", "n010   558 \"9#9\"", "9#9"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CommunicationsFormTest, APasteIsOneLineWhateverControlCharactersItHolds) {
    // The pasted text holds CR LF, ESC, DEL, U+0085 and U+2029. Each becomes a blank, giving two
    // blanks after "N223" and four after "035".
    QApplication::clipboard()->setText(QStringLiteral("N223\r\n035\x1b\x7f\u0085\u2029N215"));
    form.Memo()->moveCursor(QTextCursor::End);
    form.Memo()->paste();
    EXPECT_EQ(form.Memo()->InputLine(), QStringLiteral("ZORA>N223  035    N215"));
    // A single block shows that no line break was entered.
    EXPECT_EQ(form.Memo()->document()->blockCount(), 1);
}

TEST_F(CommunicationsFormTest, ALockedWindowTakesNoInput) {
    form.Lock("Logged out.");
    EXPECT_TRUE(form.Memo()->isReadOnly());
    EXPECT_FALSE(Action("mnuUploadConfigFile")->isEnabled());
    form.Memo()->SetTypedText("N223");
    Press(Qt::Key_Return);
    Press(Qt::Key_Up);
    EXPECT_THAT(gateway.sent, IsEmpty());
    // The locked window shows the message, and the text set by `SetTypedText` sits after it with
    // no prompt. Neither Enter nor Up acts.
    EXPECT_EQ(Text(), "Logged out.\nN223");

    form.Unlock();
    EXPECT_FALSE(form.Memo()->isReadOnly());
    EXPECT_TRUE(Action("mnuUploadConfigFile")->isEnabled());
}

TEST_F(CommunicationsFormTest, TimeStampsPrefixEveryShownLine) {
    form.AddLine("one");
    Action("mnuTimeStamps")->trigger();
    const QString text = Text();
    // Each line gets hours, minutes, seconds and milliseconds followed by two blanks, while the
    // prompt line gets none.
    EXPECT_TRUE(
        QRegularExpression("^\\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d  one\nZORA>$").match(text).hasMatch())
        << text.toStdString();
    EXPECT_TRUE(form.TimeStamps());
}

TEST_F(CommunicationsFormTest, UploadSendsTheLinesOfATextFile) {
    dialogs.open_name = WriteFile(
        "setup.txt", "N204 01 \"A\"\r\nexit\n" + QByteArray(205, 'x') + "\nZORA>N223;ping\n");
    Action("mnuUploadConfigFile")->trigger();
    EXPECT_THAT(gateway.sent, ElementsAre("N204 01 \"A\"", "N223"));
    EXPECT_THAT(dialogs.messages, IsEmpty());
    // The too-long line is reported in the terminal, not in a dialog, and the upload goes on.
    EXPECT_EQ(Text(), "Error: Line 3 is too long, omitting\nZORA>");
}

struct RefusedFile {
    const char* name;
    QByteArray content;
    const char* reason;
};

class UploadRefusedTest : public CommunicationsFormTest,
                          public ::testing::WithParamInterface<RefusedFile> {};

TEST_P(UploadRefusedTest, RefusesWithAMessageAndSendsNothing) {
    dialogs.open_name = WriteFile(GetParam().name, GetParam().content);
    Action("mnuUploadConfigFile")->trigger();
    EXPECT_THAT(gateway.sent, IsEmpty());
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_THAT(dialogs.messages[0], HasSubstr("Upload Config File: "));
    EXPECT_THAT(dialogs.messages[0], HasSubstr(GetParam().reason));
}

// One byte over 1 MB exceeds the bound; the NUL and control bytes make the second file count as
// not text.
INSTANTIATE_TEST_SUITE_P(Files, UploadRefusedTest,
                         ::testing::Values(RefusedFile{"big.txt", QByteArray(1024 * 1024 + 1, 'a'),
                                                       "larger than 1 MB"},
                                           RefusedFile{"image.bin", QByteArray("N223\0\x01\x02", 7),
                                                       "not a text file"}));

TEST_F(CommunicationsFormTest, CancellingTheUploadDialogDoesNothing) {
    Action("mnuUploadConfigFile")->trigger();
    // The empty default name means cancelled: nothing is sent or shown.
    EXPECT_THAT(gateway.sent, IsEmpty());
    EXPECT_THAT(dialogs.messages, IsEmpty());
}

// A gateway writing 10 MB of output as fast as loopback TCP carries it, read the way the device
// link reads (at most 4096 characters at a time) and handed to the open terminal with Verbose on.
TEST_F(CommunicationsFormTest, TenMegabytesOfOutputKeepTheEventLoopTurningAndMemoryBounded) {
    constexpr int kLimit = 100;
    dialogs.max_lines = kLimit;
    // The limit is set through the dialog as an operator would, then Verbose is turned on, so
    // every line reaches the terminal.
    Action("mnuLines")->trigger();
    Action("mnuVerbose")->trigger();

    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    // Each chunk is 131 bytes in five lines, so the byte bound below is 100 × 131 = 13100.
    const std::string line =
        "{Start Remote Logging}\n<ten_ms_count=0x1234>\nRemoteCRC 0x0\n"
        "{End Remote Logging}\n" +
        std::string(50, 'o') + "\n";
    // 10 << 20 is 10485760 bytes. The writer sends whole chunks until it passes this, so slightly
    // more can arrive, hence `GE`.
    const std::size_t total = 10u << 20;
    std::thread writer([port = server.serverPort(), &line, total] {
        // Plain POSIX sockets on their own thread keep the writer independent of the Qt event loop
        // that this thread turns.
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
            for (std::size_t sent = 0; sent < total; sent += line.size()) {
                // `MSG_NOSIGNAL` turns a reader that has gone away into an error that ends the
                // loop, rather than a SIGPIPE.
                if (::send(fd, line.data(), line.size(), MSG_NOSIGNAL) < 0) {
                    break;
                }
            }
        }
        ::close(fd);
    });
    ASSERT_TRUE(server.waitForNewConnection(10000));
    QTcpSocket* socket = server.nextPendingConnection();
    // This caps how much one `readyRead` can hand over, so the stream is split across many turns.
    socket->setReadBufferSize(64 * 1024);  // one turn handles at most this much

    std::size_t received = 0;
    int notifications = 0;
    int probes = 0;
    std::size_t most_lines = 0;
    std::size_t most_bytes = 0;
    int most_blocks = 0;
    QTimer probe;  // runs once per turn of the event loop
    QObject::connect(&probe, &QTimer::timeout, [&] { ++probes; });
    probe.start(0);
    bool closed = false;
    QObject::connect(socket, &QTcpSocket::disconnected, [&] { closed = true; });
    QObject::connect(socket, &QTcpSocket::readyRead, [&] {
        ++notifications;
        char buffer[4096];
        // Drains the socket in pieces of at most 4096 bytes, as the device link reads, until
        // nothing is left.
        for (qint64 n; (n = socket->read(buffer, sizeof buffer)) > 0;) {
            received += static_cast<std::size_t>(n);
            form.ReceiveText(std::string_view(buffer, static_cast<std::size_t>(n)));
        }
        // Peaks are taken after every notification, so a burst that was later trimmed still
        // counts.
        most_lines = std::max(most_lines, form.Session().Lines().Lines().size());
        most_bytes = std::max(most_bytes, form.Session().Lines().Bytes());
        most_blocks = std::max(most_blocks, form.Memo()->document()->blockCount());
    });
    // The loop runs until the writer has closed and every byte is read; each call runs for at most
    // 50 ms.
    while (!closed || socket->bytesAvailable() > 0) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    writer.join();
    form.RenderNow();

    EXPECT_GE(received, total);
    EXPECT_LE(most_lines, static_cast<std::size_t>(kLimit));
    EXPECT_LE(most_bytes, static_cast<std::size_t>(kLimit) * line.size());
    EXPECT_LE(most_blocks, kLimit + 1) << "the shown lines and the input line";
    // This allows an average of 60 characters for each shown line and the input line, or 6060 in
    // all.
    EXPECT_LE(form.Memo()->document()->characterCount(), (kLimit + 1) * 60);
    // After the flood, the input line still ends the document with the bare prompt.
    EXPECT_EQ(form.Memo()->document()->lastBlock().text(), "ZORA>");
    // The reads were spread over many turns of the event loop, and the probe ran in between
    // them, not once at the end.
    EXPECT_GE(notifications, static_cast<int>(total / (64 * 1024)));
    // At least 10485760 / 65536 = 160 notifications are needed, and with 160 the probe must have
    // run at least 40 times.
    EXPECT_GE(probes, notifications / 4) << notifications << " notifications";
}

}  // namespace
