// The "DVR Manager" window on the offscreen platform against the gateway simulator's FTP server
// on loopback: the track list, uploads as tracks, downloads that never overwrite, the USB and RAM
// views with rename, install as track, delete, folders, drag and drop both ways, and listed
// names that must not become local paths.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>
#include <deque>
#include <functional>
#include <memory>

#include "source/audio/DvrManager.h"
#include "source/audio/ui/DVRForm.h"
#include "source/audio/ui/TxtDialog.h"
#include "tests/support/GatewaySimulator.h"

namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Records every message, question and started program, and answers from fields the test sets
// before acting: `confirm` for each confirmation, the `texts` queue for text prompts, `number` for
// number prompts and `executable` for the editor choice.
class FakeDvrDialogs final : public DvrDialogs {
public:
    void ShowMessage(QWidget*, const QString& text) override {
        messages.push_back(text.toStdString());
    }
    bool Confirm(QWidget*, const QString& caption, const QString& text) override {
        // Stored as "caption: text", so the delete tests can compare the whole question, caption
        // included.
        questions.push_back((caption + ": " + text).toStdString());
        return confirm;
    }
    std::optional<QString> PromptText(QWidget*, const QString&, const QString&,
                                      const QString&) override {
        // With nothing queued the prompt behaves as cancelled, so an unexpected prompt changes
        // nothing on the gateway.
        if (texts.empty()) {
            return std::nullopt;
        }
        const QString text = texts.front();
        texts.pop_front();
        return text;
    }
    std::optional<int> PromptNumber(QWidget*, const QString&, const QString&, int) override {
        // The same value answers every number prompt; it stays nullopt, which means cancelled,
        // until a test sets it.
        return number;
    }
    QString ChooseExecutable(QWidget*) override { return executable; }
    bool StartProgram(const QString& program, const QStringList& arguments) override {
        // Joins the program and its arguments with '|', so a test can see that a file name with
        // spaces and a semicolon arrives as one argument.
        started.push_back((program + "|" + arguments.join("|")).toStdString());
        // Reports success without starting anything.
        return true;
    }

    std::vector<std::string> messages;
    std::vector<std::string> questions;
    bool confirm = true;
    std::deque<QString> texts;
    std::optional<int> number;
    QString executable;
    std::vector<std::string> started;
};

// Byte i is (i * 31 + seed) & 0xFF, so seed 3 gives 3, 34, 65, ….
QByteArray Pattern(int size, int seed) {
    // Different seeds give different contents, so a comparison catches a transfer that copied the
    // wrong file.
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i) {
        bytes[i] = static_cast<char>((i * 31 + seed) & 0xFF);
    }
    return bytes;
}

void WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    // ASSERT_TRUE here ends only this helper; the calling test carries on and fails later on the
    // missing content.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

QByteArray ReadBytes(const QString& path) {
    QFile file(path);
    // A missing or unreadable file reads as an empty array, so comparing it with expected content
    // fails instead of throwing.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class DVRFormTest : public ::testing::Test {
protected:
    // One simulator process serves every test in the suite, so files that one test leaves on the
    // gateway are still there for the next; tests that plant files remove them at the end.
    static void SetUpTestSuite() {
        simulator = new GatewaySimulator("dvr-Pw#7");
        if (!simulator->Start({"--usb", "--heartbeat-seconds", "0"})) {
            // A simulator that cannot start fails the suite setup and reports the simulator's own
            // error text.
            FAIL() << simulator->Error();
        }
    }
    static void TearDownTestSuite() {
        delete simulator;
        simulator = nullptr;
    }

    DVRFormTest() {
        // The fake dialogs are installed before the window is first shown, so no real box can open
        // and block the offscreen run.
        form.SetDialogs(&dialogs);
        form.SetLocalFolder(local.path());
    }

    void ShowAndConnect() {
        form.show();
        WaitUntilIdle();
        // The helper stops at a failed assertion; the reported text is every message the form
        // showed, usually the reason the connection failed.
        ASSERT_TRUE(form.Manager().HasOpenFtpConnection()) << Messages();
    }
    void WaitUntilIdle() {
        // Pumps events in 20 ms steps until the manager is neither busy nor disconnected, a
        // message has been shown, or 20 seconds have passed.
        QDeadlineTimer deadline(20000);
        do {
            QApplication::processEvents(QEventLoop::AllEvents, 20);
            QTest::qWait(20);
        } while (!deadline.hasExpired() &&
                 (form.Manager().Busy() || !form.Manager().HasOpenFtpConnection()) &&
                 dialogs.messages.empty());
        // A timeout ends the wait without failing, so the expectations that follow report what
        // went wrong; the last processEvents delivers events posted during the final step.
        QApplication::processEvents();
    }
    std::string Messages() const {
        std::string all;
        for (const auto& message : dialogs.messages) {
            all += message + "\n";
        }
        return all;
    }
    template <typename T>
    T* Child(const char* name) {
        T* child = form.findChild<T*>(name);
        // A missing child is reported by its object name.
        EXPECT_NE(child, nullptr) << name;
        return child;
    }
    void Click(const char* button) {
        QTest::mouseClick(Child<QPushButton>(button), Qt::LeftButton);
    }
    QTreeWidget* Drive() { return Child<QTreeWidget>("lvDrive"); }
    QTreeWidget* Tracks() { return Child<QTreeWidget>("lvTracks"); }
    QStringList Column(QTreeWidget* list, int column) {
        QStringList texts;
        for (int row = 0; row < list->topLevelItemCount(); ++row) {
            texts << list->topLevelItem(row)->text(column);
        }
        return texts;
    }
    int Row(QTreeWidget* list, int column, const QString& text) {
        // indexOf gives -1 when the text is absent; the failing expectation then lists the
        // column's texts.
        const int row = static_cast<int>(Column(list, column).indexOf(text));
        EXPECT_GE(row, 0) << text.toStdString() << " not in "
                          << Column(list, column).join(", ").toStdString();
        return row;
    }
    void SelectRow(QTreeWidget* list, int row) {
        // Clears the selection first, so a single row ends up selected even after earlier steps
        // selected others.
        list->clearSelection();
        list->topLevelItem(row)->setSelected(true);
    }
    // As the right mouse button does: points at the item and opens the pop-up menu.
    void PointAt(const QString& name) {
        // Emits the list's context-menu signal at the item's centre, in the same viewport
        // coordinates a right click would give.
        const int row = Row(Drive(), 0, name);
        const QRect place = Drive()->visualItemRect(Drive()->topLevelItem(row));
        emit Drive()->customContextMenuRequested(place.center());
        QApplication::processEvents();
        // Closes whatever pop-up menu opened, so no pop-up stays open for later steps; the menu
        // entry is fired afterwards by Trigger.
        if (QWidget* popup = QApplication::activePopupWidget()) {
            popup->close();
        }
    }
    void Trigger(const char* action) {
        // Finds the action by object name and fires it directly, without going through the menu.
        QAction* item = form.findChild<QAction*>(action);
        ASSERT_NE(item, nullptr) << action;
        item->trigger();
    }
    // A drag entering the list, then the drop, as the mouse delivers them.
    static void Drop(QWidget* target, const QMimeData& data) {
        // The enter event has to be accepted for the list to take the drop, so a list that rejects
        // the data's type fails here.
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        EXPECT_TRUE(enter.isAccepted());
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
    }
    QString Gateway(const QString& path) const {
        // The simulator serves its FTP files from its state directory, so tests plant and check
        // gateway files there directly.
        return QDir(simulator->StateDirectory()).filePath(path);
    }
    QString Heading() { return Child<QLabel>("lblHeading")->text(); }

    static GatewaySimulator* simulator;
    QTemporaryDir local;
    FakeDvrDialogs dialogs;
    // Declared before `form`, which is built with a reference to it; the editor test reads the
    // chosen editor back from here.
    std::string editor_path;
    // Every log line the form writes, used to count connection attempts.
    std::vector<std::string> log;
    // The settings are built in a callable, so each connection reads the simulator's current port
    // and password.
    TDVRForm form{{[] {
                       FtpConnectionSettings settings;
                       settings.host = "127.0.0.1";
                       settings.port = simulator->FtpPort();
                       settings.password = simulator->DevicePassword();
                       return settings;
                   },
                   editor_path, [this](const std::string& line) { log.push_back(line); }}};
};

// Set only while the suite runs, between SetUpTestSuite and TearDownTestSuite.
GatewaySimulator* DVRFormTest::simulator = nullptr;

TEST_F(DVRFormTest, ShowingTheWindowListsTheTracks) {
    ShowAndConnect();
    EXPECT_EQ(form.windowTitle(), "DVR Manager");
    EXPECT_EQ(form.size(), QSize(808, 612));
    EXPECT_EQ(Heading(), "DVR Tracks (/dvr/selected)");
    EXPECT_TRUE(Column(Tracks(), 0).contains("7"));
    EXPECT_GE(Row(Tracks(), 1, "track0001.wav"), 0);
    EXPECT_EQ(Child<QLabel>("StatusPanel0")->text(), "Client Status: Connected.");
    // The last reply of the connection that browses the drives.
    EXPECT_THAT(Child<QLabel>("StatusPanel2")->text().toStdString(),
                ::testing::MatchesRegex("[0-9]{3} .*"));
    // Folders cannot be added while the track list is shown.
    EXPECT_FALSE(Child<QPushButton>("bAddFolder")->isEnabled());
    EXPECT_THAT(dialogs.messages, IsEmpty());
}

TEST_F(DVRFormTest, ShowingAgainWhileConnectedDoesNotReconnect) {
    ShowAndConnect();
    form.hide();
    form.show();
    WaitUntilIdle();
    int connects = 0;
    for (const auto& line : log) {
        // rfind with position 0 only matches at the start, so this tests that the line begins with
        // the phrase.
        connects += line.rfind("DVR FTP: Connecting", 0) == 0 ? 1 : 0;
    }
    // Two connections each log one attempt when first shown; showing the window again must add
    // none.
    EXPECT_EQ(connects, 2);  // one per connection, once
}

TEST_F(DVRFormTest, AddTrackUploadsTheLocalWavAsANumberedTrack) {
    ShowAndConnect();
    const QByteArray content = Pattern(70000, 3);
    WriteBytes(local.filePath("greeting.wav"), content);
    // Rereads the local folder so the file just written is listed before it is selected.
    form.SetLocalFolder(local.path());
    ASSERT_TRUE(form.SelectLocalFile("greeting.wav"));
    // Track 12 becomes track0012.wav, a four-digit zero-padded number.
    Child<QSpinBox>("UpDownTrack")->setValue(12);
    Click("bAddTrack");
    WaitUntilIdle();
    EXPECT_THAT(dialogs.messages, IsEmpty());
    EXPECT_EQ(ReadBytes(Gateway("dvr/selected/track0012.wav")), content);
    EXPECT_GE(Row(Tracks(), 0, "12"), 0);
    // The upload bar returns to zero once the transfer is done.
    EXPECT_EQ(Child<QProgressBar>("pbRight")->value(), 0);
}

TEST_F(DVRFormTest, AddTrackRefusesAnUpperCaseExtension) {
    ShowAndConnect();
    // The extension check is case-sensitive, so "tone.WAV" is refused and its extension quoted as
    // written.
    WriteBytes(local.filePath("tone.WAV"), Pattern(100, 1));
    form.SetLocalFolder(local.path());
    ASSERT_TRUE(form.SelectLocalFile("tone.WAV"));
    Click("bAddTrack");
    // No wait is needed, as the refusal comes before any transfer starts.
    EXPECT_THAT(dialogs.messages, ElementsAre("Cannot add files of type 'WAV' as DVR track."));
}

TEST_F(DVRFormTest, TrackDownloadNamesTheCopyAndNeverOverwrites) {
    ShowAndConnect();
    const int row = Row(Tracks(), 1, "track0007.wav");
    SelectRow(Tracks(), row);
    const QRect place = Tracks()->visualItemRect(Tracks()->topLevelItem(row));
    // A real press and release at the row's centre, because the file name field is filled when the
    // row is clicked, not when it is selected.
    QTest::mousePress(Tracks()->viewport(), Qt::LeftButton, {}, place.center());
    QTest::mouseRelease(Tracks()->viewport(), Qt::LeftButton, {}, place.center());
    // The suggested name is the track's file name without ".wav".
    EXPECT_EQ(Child<QLineEdit>("eFilename")->text(), "track0007");
    Child<QLineEdit>("eFilename")->setText("Closing");
    Click("bDownloadTrack");
    WaitUntilIdle();
    EXPECT_THAT(dialogs.messages, IsEmpty());
    EXPECT_EQ(ReadBytes(local.filePath("Closing.wav")),
              ReadBytes(Gateway("dvr/selected/track0007.wav")));
    // A successful download clears the name field.
    EXPECT_EQ(Child<QLineEdit>("eFilename")->text(), "");

    // The second half aims the download at a local file that already exists; it must be refused
    // with that file left unchanged.
    WriteBytes(local.filePath("Mine.wav"), "operator's own file");
    SelectRow(Tracks(), Row(Tracks(), 1, "track0007.wav"));
    Child<QLineEdit>("eFilename")->setText("Mine");
    Click("bDownloadTrack");
    WaitUntilIdle();
    EXPECT_THAT(dialogs.messages, ElementsAre(HasSubstr("already exists")));
    EXPECT_EQ(ReadBytes(local.filePath("Mine.wav")), "operator's own file");
}

TEST_F(DVRFormTest, UsbDriveUploadRenameInstallDeleteAndFolders) {
    ShowAndConnect();
    Click("bUSB");
    WaitUntilIdle();
    EXPECT_EQ(Heading(), "USB Drive (/mnt/usb)");
    // The first row leads to the parent folder, and folder rows carry a leading slash.
    EXPECT_EQ(Column(Drive(), 0).value(0), "../");
    EXPECT_GE(Row(Drive(), 0, "/Announcements"), 0);
    EXPECT_TRUE(Child<QPushButton>("bAddFolder")->isEnabled());

    const QByteArray content = Pattern(5000, 9);
    WriteBytes(local.filePath("shift.wav"), content);
    form.SetLocalFolder(local.path());
    ASSERT_TRUE(form.SelectLocalFile("shift.wav"));
    Click("bUpload");
    WaitUntilIdle();
    EXPECT_EQ(ReadBytes(Gateway("mnt/usb/shift.wav")), content);

    PointAt("shift.wav");
    // Queued before the action fires, since the rename prompt reads its answer from the queue.
    dialogs.texts.push_back("renamed.wav");
    Trigger("mnuRename");
    WaitUntilIdle();
    EXPECT_FALSE(QFile::exists(Gateway("mnt/usb/shift.wav")));
    EXPECT_EQ(ReadBytes(Gateway("mnt/usb/renamed.wav")), content);

    PointAt("renamed.wav");
    dialogs.number = 20;
    Trigger("mnuAddAsTrack");
    WaitUntilIdle();
    EXPECT_EQ(ReadBytes(Gateway("dvr/selected/track0020.wav")), content);
    // Installing as a track moves the file: it is gone from the USB drive afterwards.
    EXPECT_FALSE(QFile::exists(Gateway("mnt/usb/renamed.wav")));

    dialogs.texts.push_back("Shift 2");
    Click("bAddFolder");
    WaitUntilIdle();
    EXPECT_TRUE(QFileInfo(Gateway("mnt/usb/Shift 2")).isDir());
    SelectRow(Drive(), Row(Drive(), 0, "/Shift 2"));
    Click("bTrash");
    WaitUntilIdle();
    // Compared whole, including the double space between the two sentences.
    EXPECT_THAT(dialogs.questions,
                ElementsAre("Confirm Directory Removal: Are you sure to want to delete the "
                            "directory 'Shift 2'?  This operation cannot be undone."));
    EXPECT_FALSE(QFileInfo::exists(Gateway("mnt/usb/Shift 2")));

    SelectRow(Drive(), Row(Drive(), 0, "/Announcements"));
    // Double-clicking a folder row opens it, and the heading follows the path.
    emit Drive()->itemDoubleClicked(Drive()->currentItem(), 0);
    WaitUntilIdle();
    EXPECT_EQ(Heading(), "USB Drive (/mnt/usb/Announcements)");
    EXPECT_GE(Row(Drive(), 0, "closing.wav"), 0);
    SelectRow(Drive(), 0);
    // Row 0 is "../", which returns to the parent.
    emit Drive()->itemDoubleClicked(Drive()->topLevelItem(0), 0);
    WaitUntilIdle();
    EXPECT_EQ(Heading(), "USB Drive (/mnt/usb)");
    // At the drive's top the parent item leads nowhere.
    SelectRow(Drive(), 0);
    emit Drive()->itemDoubleClicked(Drive()->topLevelItem(0), 0);
    WaitUntilIdle();
    EXPECT_EQ(Heading(), "USB Drive (/mnt/usb)");
    EXPECT_THAT(dialogs.messages, IsEmpty());
}

TEST_F(DVRFormTest, DeletingAFileAsksFirst) {
    ShowAndConnect();
    // Planted straight into the gateway's RAM folder; it shows up because clicking bRAM lists the
    // folder afresh.
    WriteBytes(Gateway("dvr/ramdisk/old.wav"), "old");
    Click("bRAM");
    WaitUntilIdle();
    EXPECT_EQ(Heading(), "Controller RAM (/dvr/ramdisk)");
    // First the deletion is declined and the file must remain; then it is confirmed and the file
    // must go.
    dialogs.confirm = false;
    SelectRow(Drive(), Row(Drive(), 0, "old.wav"));
    Click("bTrash");
    WaitUntilIdle();
    EXPECT_TRUE(QFile::exists(Gateway("dvr/ramdisk/old.wav")));
    dialogs.confirm = true;
    SelectRow(Drive(), Row(Drive(), 0, "old.wav"));
    Click("bTrash");
    WaitUntilIdle();
    EXPECT_FALSE(QFile::exists(Gateway("dvr/ramdisk/old.wav")));
    EXPECT_THAT(dialogs.questions.back(), HasSubstr("Are you sure to want to delete 'old.wav'?"));
}

TEST_F(DVRFormTest, DriveDownloadNeverOverwritesALocalFile) {
    ShowAndConnect();
    Click("bUSB");
    WaitUntilIdle();
    WriteBytes(local.filePath("evacuation.wav"), "keep me");
    SelectRow(Drive(), Row(Drive(), 0, "evacuation.wav"));
    Click("bDownload");
    WaitUntilIdle();
    // The existing local file blocks the download and keeps its contents.
    EXPECT_THAT(dialogs.messages, ElementsAre(HasSubstr("already exists")));
    EXPECT_EQ(ReadBytes(local.filePath("evacuation.wav")), "keep me");

    QFile::remove(local.filePath("evacuation.wav"));
    dialogs.messages.clear();
    SelectRow(Drive(), Row(Drive(), 0, "evacuation.wav"));
    Click("bDownload");
    WaitUntilIdle();
    EXPECT_THAT(dialogs.messages, IsEmpty());
    EXPECT_EQ(ReadBytes(local.filePath("evacuation.wav")),
              ReadBytes(Gateway("mnt/usb/evacuation.wav")));
    EXPECT_EQ(Child<QProgressBar>("pbLeft")->value(), 0);
    // After the download the local list shows the file exactly once.
    EXPECT_EQ(
        Child<QListWidget>("lvLocalFiles")->findItems("evacuation.wav", Qt::MatchExactly).size(),
        1);
}

// The same fixture, run once for each remote file name in the instantiation.
class DVRFormHostileNameTest : public DVRFormTest,
                               public ::testing::WithParamInterface<const char*> {};

TEST_P(DVRFormHostileNameTest, AListedNameIsRefusedBeforeItBecomesALocalPath) {
    const QString name = QString::fromLatin1(GetParam());
    QDir(Gateway("dvr/ramdisk")).mkpath(".");
    // Planted before connecting, so the first RAM listing already contains the name.
    WriteBytes(Gateway("dvr/ramdisk/") + name, "planted");
    ShowAndConnect();
    Click("bRAM");
    WaitUntilIdle();
    SelectRow(Drive(), Row(Drive(), 0, name));
    Click("bDownload");
    WaitUntilIdle();
    EXPECT_THAT(dialogs.messages, ElementsAre(HasSubstr("Refused remote file name")));
    // Hidden and system entries are included, so no file of any kind may have been written in the
    // local folder.
    EXPECT_THAT(QDir(local.path()).entryList(QDir::Files | QDir::Hidden | QDir::System), IsEmpty());
    QDir parent(local.path());
    parent.cdUp();
    // The parent folder is checked too, so a name that climbs out of the local folder is caught.
    EXPECT_FALSE(QFile::exists(parent.filePath("evil.wav")));
    // Removed at the end because the simulator is shared with later tests.
    QFile::remove(Gateway("dvr/ramdisk/") + name);
}

INSTANTIATE_TEST_SUITE_P(Names, DVRFormHostileNameTest,
                         ::testing::Values("..\\evil.wav", "bad\x01name.wav", "c:evil.wav"));

TEST_F(DVRFormTest, DragAndDropCopiesBothWays) {
    ShowAndConnect();
    Click("bRAM");
    WaitUntilIdle();
    const QByteArray content = Pattern(3000, 5);
    QTemporaryDir elsewhere;
    WriteBytes(elsewhere.filePath("dropped.wav"), content);

    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(elsewhere.filePath("dropped.wav"))});
    // Dropping a local file's URL on the drive list uploads it into the folder shown, here the RAM
    // folder.
    Drop(Drive()->viewport(), files);
    WaitUntilIdle();
    EXPECT_EQ(ReadBytes(Gateway("dvr/ramdisk/dropped.wav")), content);

    QMimeData rows;
    // The drive-row data carries the row number as decimal text, for example "3" for the fourth
    // row.
    rows.setData("application/x-zoratovix-dvr-drive-rows",
                 QByteArray::number(Row(Drive(), 0, "dropped.wav")));
    // Dropping those rows on the local list downloads the file into the local folder.
    Drop(Child<QListWidget>("lvLocalFiles")->viewport(), rows);
    WaitUntilIdle();
    EXPECT_THAT(dialogs.messages, IsEmpty());
    EXPECT_EQ(ReadBytes(local.filePath("dropped.wav")), content);
    QFile::remove(Gateway("dvr/ramdisk/dropped.wav"));
}

TEST_F(DVRFormTest, TheAudioEditorIsChosenAndStartedWithTheFileAsOneArgument) {
    // The name holds a space and a semicolon, so the check shows the path goes to the editor as
    // one argument and not through a shell.
    WriteBytes(local.filePath("a b; echo x.wav"), "x");
    form.SetLocalFolder(local.path());
    ASSERT_TRUE(form.SelectLocalFile("a b; echo x.wav"));
    // Needs no connection; with no editor chosen, a plain click only shows a message.
    form.bEditorClick(false);
    EXPECT_THAT(dialogs.messages, ElementsAre(HasSubstr("The audio editor path is not setup.")));
    dialogs.executable = "/bin/true";
    // With true the form asks for the executable and stores it in the string passed at
    // construction.
    form.bEditorClick(true);
    EXPECT_EQ(editor_path, "/bin/true");
    form.bEditorClick(false);
    EXPECT_THAT(dialogs.started,
                ElementsAre("/bin/true|" + local.filePath("a b; echo x.wav").toStdString()));
}

TEST_F(DVRFormTest, TheConnectionManagersDisconnectClearsBothLists) {
    ShowAndConnect();
    ASSERT_GT(Tracks()->topLevelItemCount(), 0);
    form.Manager().DisconnectAndClearLists();
    EXPECT_FALSE(form.Manager().HasOpenFtpConnection());
    EXPECT_EQ(Tracks()->topLevelItemCount(), 0);
    EXPECT_EQ(Drive()->topLevelItemCount(), 0);
}

// A gateway that sends slowly: Cancel ends the download with one plain message, and a window
// closed while a download runs ends it without any box; neither leaves a file behind.
TEST_F(DVRFormTest, CancelOrClosingEndsASlowDownloadWithoutAStrayBox) {
    ShowAndConnect();
    // Slows the simulator's FTP sending to 512 bytes a second, so the download is still running
    // when the timer acts.
    ASSERT_TRUE(simulator->Request({{"cmd", "ftp_throttle"}, {"bytes_per_second", 512}})
                    .value("ok")
                    .toBool());
    struct ThrottleOff {
        // The destructor turns throttling off even when an assertion ends the test early, so later
        // tests are not slowed.
        ~ThrottleOff() { simulator->Request({{"cmd", "ftp_throttle"}, {"on", false}}); }
    } throttle_off;
    // Acts once the download is under way, from inside its event processing.
    const auto while_busy = [this](std::function<void()> act) {
        // Parented to the form so it is deleted with it; it checks every 20 ms, acts once and
        // stops.
        auto* timer = new QTimer(&form);
        QObject::connect(timer, &QTimer::timeout, timer, [this, timer, act] {
            // Waits for the Cancel button as well as the busy flag, so a cancel click is never
            // sent before the button is enabled.
            if (form.Manager().Busy() && Child<QPushButton>("bCancelTransfer")->isEnabled()) {
                timer->stop();
                act();
            }
        });
        timer->start(20);
    };
    const auto download = [this](const char* name) {
        SelectRow(Tracks(), Row(Tracks(), 1, "track0007.wav"));
        Child<QLineEdit>("eFilename")->setText(name);
        // The expectations follow the click directly, so the download must already have ended when
        // the click returns.
        Click("bDownloadTrack");
    };

    while_busy([this] { Click("bCancelTransfer"); });
    download("Cancelled");
    // Cancelling shows exactly one message, the shared cancellation text.
    EXPECT_THAT(dialogs.messages, ElementsAre(kDvrCancelledText));
    EXPECT_FALSE(QFile::exists(local.filePath("Cancelled.wav")));
    EXPECT_FALSE(Child<QPushButton>("bCancelTransfer")->isEnabled());

    dialogs.messages.clear();
    // Closing the window during the download must end it with no message and no partial file.
    while_busy([this] { form.close(); });
    download("Closed");
    EXPECT_FALSE(form.isVisible());
    EXPECT_THAT(dialogs.messages, IsEmpty());
    EXPECT_FALSE(QFile::exists(local.filePath("Closed.wav")));
    EXPECT_FALSE(form.Manager().Busy());
}

TEST(DVRFormConnectTest, AWrongPasswordIsReportedPerConnection) {
    // Its own simulator with a password different from the one the form sends.
    GatewaySimulator simulator("right-Pw#1");
    ASSERT_TRUE(simulator.Start({"--heartbeat-seconds", "0"})) << simulator.Error();
    FakeDvrDialogs dialogs;
    std::string editor_path;
    TDVRForm form{{[&] {
                       FtpConnectionSettings settings;
                       settings.host = "127.0.0.1";
                       settings.port = simulator.FtpPort();
                       settings.password = "wrong";
                       return settings;
                   },
                   editor_path, nullptr}};
    form.SetDialogs(&dialogs);
    form.Manager().Reconnect();
    // Each of the two connections reports its own failure before the overall failure is shown.
    EXPECT_THAT(dialogs.messages,
                ElementsAre("Connection failed on FTP1", "Connection failed on FTP2",
                            "DVR client connection failed."));
    EXPECT_FALSE(form.Manager().HasOpenFtpConnection());
}

TEST(TxtDialogTest, OkGivesTheTextAndTheWindowFrameCancels) {
    TTxtDialog dialog;
    // A zero-delay timer runs once the dialog's own modal loop is running, and fills in the answer
    // from inside it.
    QTimer::singleShot(0, &dialog, [&] {
        dialog.TextBox()->setText("Shift 2");
        QTest::mouseClick(dialog.findChild<QPushButton*>("bOK"), Qt::LeftButton);
    });
    EXPECT_EQ(dialog.AskText("Enter Folder Name", "Enter Name of New Folder:", ""), "Shift 2");
    EXPECT_EQ(dialog.windowTitle(), "Enter Folder Name");
    // Closing the window instead of clicking OK gives no number.
    QTimer::singleShot(0, &dialog, [&] { dialog.close(); });
    EXPECT_EQ(dialog.AskNumber("Enter DVR Track", "Enter DVR track number:", 0), std::nullopt);
    QTimer::singleShot(0, &dialog, [&] {
        dialog.NumberBox()->setValue(999);
        QTest::mouseClick(dialog.findChild<QPushButton*>("bOK"), Qt::LeftButton);
    });
    EXPECT_EQ(dialog.AskNumber("Enter DVR Track", "Enter DVR track number:", 0), 999);
}

}  // namespace
