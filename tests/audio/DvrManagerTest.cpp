// The DVR manager's operations against in-memory FTP connections: connecting and its fallbacks,
// the view changes, the drive and track list gestures, refused names and re-entrant gestures.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "source/audio/DvrManager.h"
#include "tests/audio/DvrFakes.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Fixture wiring one manager to two fake FTP connections and a fake window. Every test starts
// unconnected, and the fakes record each FTP call the manager makes.
class DvrManagerTest : public ::testing::Test {
protected:
    // Both fakes get the same tree, so either connection can serve any listing. The tests show the
    // split: track-directory work on a, drive views and their changes on b.
    DvrManagerTest() {
        for (FakeDvrFtp* ftp : {&a, &b}) {
            ftp->dirs["/root"] = {};
            // These two names give track numbers 1 and 7, which the connect test reads back as the
            // track column.
            ftp->dirs["/dvr/selected"] = {FileLine("track0001.wav", 100),
                                          FileLine("track0007.wav", 700)};
            // The RAM disk holds one file and one subfolder, so the double-click tests have a
            // folder to enter there.
            ftp->dirs["/dvr/ramdisk"] = {FileLine("tone.wav", 50), DirLine("clips")};
            ftp->dirs["/dvr/ramdisk/clips"] = {};
            // The USB top mixes the cases the tests need: a normal folder, a folder named dvr, an
            // upper-case extension, a name with two dots, and a lower-case wav with a size.
            ftp->dirs["/mnt/usb"] = {DirLine("Announce"), DirLine("dvr"), FileLine("Tone.WAV"),
                                     FileLine("a.b.wav"), FileLine("fire.wav", 4000)};
            ftp->dirs["/mnt/usb/Announce"] = {FileLine("closing.wav")};
            // /mnt lists usb, so a step above the USB top would find a listing; the parent tests
            // check that no such change of directory is sent.
            ftp->dirs["/mnt"] = {DirLine("usb")};
        }
    }

    // Connects, then clears both call logs so later expectations see only the test's own calls.
    // The ASSERT only returns from this helper, so a failure here does not stop the calling test.
    void Connect() {
        manager.Reconnect();
        ASSERT_THAT(window.messages, IsEmpty());
        a.calls.clear();
        b.calls.clear();
    }
    // Clears the call logs after the view is listed, so the listing's own calls never count as
    // changes made by the test.
    void ShowView(DvrViewKind view) {
        manager.SelectView(view);
        a.calls.clear();
        b.calls.clear();
    }
    // Row 0 is always the parent entry "../", so it is never found by name here. A missing name
    // adds a non-fatal failure and returns -1, and the test goes on with that row.
    int DriveRow(const std::string& name) const {
        const auto& items = manager.DriveItems();
        for (size_t row = 0; row < items.size(); ++row) {
            if (items[row].name == name) {
                return static_cast<int>(row);
            }
        }
        ADD_FAILURE() << name << " is not listed";
        return -1;
    }

    FakeDvrFtp a;
    FakeDvrFtp b;
    FakeDvrWindow window;
    // The manager writes the chosen editor executable into this string, as the editor test checks.
    std::string editor_path;
    // Collects each line the manager passes to its verbose-log callback.
    std::vector<std::string> log;
    // Declared after every member it refers to, because members are constructed in declaration
    // order. The settings callback gives no user name, yet the connect test expects each login as
    // root.
    DvrManager manager{{a, b, window,
                        [] {
                            FtpConnectionSettings settings;
                            settings.host = "10.0.0.7";
                            settings.password = "secret";
                            return settings;
                        },
                        editor_path, [this](const std::string& line) { log.push_back(line); }}};
};

// Reconnect logs both connections in, then lists the track view. The button state follows: Add
// Folder is disabled in the tracks view.
TEST_F(DvrManagerTest, ConnectingLogsBothInAsRootAndShowsTheTracks) {
    manager.Reconnect();
    EXPECT_THAT(window.messages, IsEmpty());
    EXPECT_EQ(a.calls.front(), "CONNECT root@10.0.0.7");
    EXPECT_EQ(b.calls.front(), "CONNECT root@10.0.0.7");
    EXPECT_EQ(manager.View(), DvrViewKind::kDvrTracks);
    EXPECT_EQ(manager.UsbPath(), "/mnt/usb");
    EXPECT_EQ(window.screen.heading, "DVR Tracks (/dvr/selected)");
    EXPECT_TRUE(window.screen.track_panel);
    EXPECT_FALSE(window.screen.add_folder_enabled);
    ASSERT_EQ(window.tracks.size(), 2u);
    // Track numbers come from the file names: track0001.wav gives "1" and track0007.wav gives "7".
    EXPECT_EQ(window.tracks[0].track, "1");
    EXPECT_EQ(window.tracks[1].track, "7");
    // Busy is raised once for the whole reconnect and dropped once at its end, not once per
    // connection.
    EXPECT_EQ(window.busy_changes, (std::vector<bool>{true, false}));
}

// Which connections refuse the login, the message boxes expected in order, and whether a screen is
// shown and a connection stays open.
struct ConnectCase {
    const char* label;
    bool refuse_a;
    bool refuse_b;
    std::vector<std::string> messages;
    bool refreshed;
};

// Prints only the label, so gtest output names each case by it.
void PrintTo(const ConnectCase& c, std::ostream* os) {
    *os << c.label;
}

class DvrConnectFailureTest : public DvrManagerTest,
                              public ::testing::WithParamInterface<ConnectCase> {};

// A single refused connection is reported by its number, but the other still refreshes the screen.
// When both refuse, a summary message follows and no connection counts as open.
TEST_P(DvrConnectFailureTest, ReportsEachConnectionAndKeepsWhatConnected) {
    a.refuse_connect = GetParam().refuse_a;
    b.refuse_connect = GetParam().refuse_b;
    manager.Reconnect();
    EXPECT_EQ(window.messages, GetParam().messages);
    EXPECT_EQ(window.screens_shown > 0, GetParam().refreshed);
    EXPECT_EQ(manager.HasOpenFtpConnection(), GetParam().refreshed);
}

// Test names come from the labels, so each label must be unique and consist of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Connections, DvrConnectFailureTest,
    ::testing::Values(ConnectCase{"first", true, false, {"Connection failed on FTP1"}, true},
                      ConnectCase{"second", false, true, {"Connection failed on FTP2"}, true},
                      ConnectCase{"both",
                                  true,
                                  true,
                                  {"Connection failed on FTP1", "Connection failed on FTP2",
                                   "DVR client connection failed."},
                                  false}),
    [](const auto& info) { return std::string(info.param.label); });

// At connect time a missing track directory gives one message, and the manager falls back to the
// RAM-disk view, where Add Folder is enabled.
TEST_F(DvrManagerTest, WithoutTheTrackDirectoryConnectingFallsBackToTheRamDisk) {
    a.dirs.erase("/dvr/selected");
    b.dirs.erase("/dvr/selected");
    manager.Reconnect();
    EXPECT_THAT(window.messages,
                ElementsAre("Error reading selected directory.  If USB drive is already inserted, "
                            "please reboot your controller."));
    EXPECT_EQ(manager.View(), DvrViewKind::kControllerRam);
    EXPECT_EQ(window.screen.heading, "Controller RAM (/dvr/ramdisk)");
    EXPECT_TRUE(window.screen.add_folder_enabled);
}

// Once connected, a losing the track directory is enough for Refresh to switch to RAM. The message
// then ends with the ramdisk note instead of the reboot advice.
TEST_F(DvrManagerTest, TrackListWithoutTheDirectoryOnConnectionASwitchesToRam) {
    Connect();
    a.dirs.erase("/dvr/selected");
    manager.Refresh();
    EXPECT_THAT(window.messages, ElementsAre(HasSubstr("  Using ramdisk.")));
    EXPECT_EQ(manager.View(), DvrViewKind::kControllerRam);
}

// The first WindowShown connects each fake once; showing the window again while connected adds no
// connect on either.
TEST_F(DvrManagerTest, ShowingTheWindowWhileConnectedDoesNotReconnect) {
    manager.WindowShown();
    EXPECT_EQ(a.connects, 1);
    manager.WindowShown();
    EXPECT_EQ(a.connects, 1);
    EXPECT_EQ(b.connects, 1);
}

// The USB top is read on b, so removing it there alone triggers the message and the return to the
// tracks view.
TEST_F(DvrManagerTest, AMissingUsbDriveFallsBackToTheTracks) {
    Connect();
    b.dirs.erase("/mnt/usb");
    manager.SelectView(DvrViewKind::kUsbDrive);
    EXPECT_THAT(window.messages, ElementsAre("USB Device not found."));
    EXPECT_EQ(manager.View(), DvrViewKind::kDvrTracks);
    EXPECT_EQ(window.screen.heading, "DVR Tracks (/dvr/selected)");
}

// The drive list starts with the parent row. A directory row has a leading "/", then its name,
// size, permissions and date joined by ";"; the last three come from the fake's DirLine.
TEST_F(DvrManagerTest, UsbViewListsTheDriveWithTheParentFirst) {
    Connect();
    manager.SelectView(DvrViewKind::kUsbDrive);
    EXPECT_EQ(window.screen.heading, "USB Drive (/mnt/usb)");
    EXPECT_FALSE(window.screen.track_panel);
    ASSERT_FALSE(window.drive.empty());
    EXPECT_EQ(window.drive[0].text, "../");
    EXPECT_EQ(window.drive[1].text, "/Announce;4096;drwxr-xr-x;Dec 13 05:47");
}

// View to show and the directory b must still be in after the double-click.
struct ParentCase {
    DvrViewKind view;
    const char* expected_dir;
};

void PrintTo(const ParentCase& c, std::ostream* os) {
    *os << c.expected_dir;
}

class DvrParentAtTopTest : public DvrManagerTest,
                           public ::testing::WithParamInterface<ParentCase> {};

// At the top of either drive view, double-clicking the parent row changes nothing: b keeps its
// directory and the USB path stays at the USB top.
TEST_P(DvrParentAtTopTest, DoubleClickOnTheParentStaysInTheTopDirectory) {
    Connect();
    ShowView(GetParam().view);
    manager.DriveDoubleClick({0});
    EXPECT_EQ(b.CurrentDir(), GetParam().expected_dir);
    EXPECT_THAT(b.calls, ::testing::Not(::testing::Contains(HasSubstr("CWD /mnt\0"))));
    EXPECT_EQ(manager.UsbPath(), "/mnt/usb");
}

INSTANTIATE_TEST_SUITE_P(Views, DvrParentAtTopTest,
                         ::testing::Values(ParentCase{DvrViewKind::kUsbDrive, "/mnt/usb"},
                                           ParentCase{DvrViewKind::kControllerRam,
                                                      "/dvr/ramdisk"}));

// Entering a folder extends both the USB path and the heading. Row 0 inside the folder then goes
// back exactly one level.
TEST_F(DvrManagerTest, DoubleClickEntersAUsbFolderAndTheParentComesBack) {
    Connect();
    ShowView(DvrViewKind::kUsbDrive);
    manager.DriveDoubleClick({DriveRow("Announce")});
    EXPECT_EQ(manager.UsbPath(), "/mnt/usb/Announce");
    EXPECT_EQ(window.screen.heading, "USB Drive (/mnt/usb/Announce)");
    manager.DriveDoubleClick({0});
    EXPECT_EQ(manager.UsbPath(), "/mnt/usb");
    EXPECT_EQ(window.screen.heading, "USB Drive (/mnt/usb)");
}

// A folder named dvr is listed like any other, but double-clicking it leaves the USB path
// unchanged.
TEST_F(DvrManagerTest, ADirectoryNamedDvrIsNotEntered) {
    Connect();
    ShowView(DvrViewKind::kUsbDrive);
    manager.DriveDoubleClick({DriveRow("dvr")});
    EXPECT_EQ(manager.UsbPath(), "/mnt/usb");
}

// The USB path follows only the USB view; entering a RAM-disk folder leaves it at the USB top.
TEST_F(DvrManagerTest, RamFoldersDoNotChangeTheUsbPath) {
    Connect();
    ShowView(DvrViewKind::kControllerRam);
    manager.DriveDoubleClick({DriveRow("clips")});
    EXPECT_EQ(manager.UsbPath(), "/mnt/usb");
}

// The number is what the fake window's number prompt answers; nullopt stands for the operator
// cancelling it.
struct AddAsTrackCase {
    const char* label;
    const char* item;  // listed name, "../" for the parent
    std::optional<int> number;
    const char* message;  // "" for none
    const char* change;   // "" for none
};

void PrintTo(const AddAsTrackCase& c, std::ostream* os) {
    *os << c.label;
}

class DvrAddAsTrackTest : public DvrManagerTest,
                          public ::testing::WithParamInterface<AddAsTrackCase> {};

// Points at one item, queues the prompt's answer, then adds. Each case expects either one message
// and no change, or no message and one rename into the track directory.
TEST_P(DvrAddAsTrackTest, OnlyWavFilesBecomeNumberedTracks) {
    const AddAsTrackCase& c = GetParam();
    Connect();
    ShowView(DvrViewKind::kUsbDrive);
    // The parent row has no name DriveRow could find, so it is addressed as row 0.
    manager.PointAtDriveItem(std::string(c.item) == "../" ? 0 : DriveRow(c.item));
    window.numbers.push_back(c.number);
    manager.AddPointedAsTrack();
    EXPECT_EQ(window.messages, std::string(c.message).empty()
                                   ? std::vector<std::string>{}
                                   : std::vector<std::string>{c.message});
    EXPECT_EQ(b.Changes(), std::string(c.change).empty() ? std::vector<std::string>{}
                                                         : std::vector<std::string>{c.change});
}

// Number 12 becomes track0012.wav, moved by a rename rather than a copy. The refused types are
// taken after the first dot, so "a.b.wav" is reported as type 'b'.
INSTANTIATE_TEST_SUITE_P(
    Items, DvrAddAsTrackTest,
    ::testing::Values(
        AddAsTrackCase{"wav", "fire.wav", 12, "",
                       "RNFR /mnt/usb/fire.wav RNTO /dvr/selected/track0012.wav"},
        AddAsTrackCase{"cancelled", "fire.wav", std::nullopt, "", ""},
        AddAsTrackCase{"upper_case", "Tone.WAV", 1, "Cannot add files of type 'WAV' as DVR track.",
                       ""},
        AddAsTrackCase{"two_dots", "a.b.wav", 1, "Cannot add files of type 'b' as DVR track.", ""},
        AddAsTrackCase{"directory", "Announce", 1, "Cannot add directory as DVR track.", ""},
        AddAsTrackCase{"parent", "../", 1, "Cannot add directory as DVR track.", ""}),
    [](const auto& info) { return std::string(info.param.label); });

// No answer is queued here. The prompt joins title and text with ": " and offers 0 as its default.
TEST_F(DvrManagerTest, TheTrackNumberPromptStartsAtZero) {
    Connect();
    ShowView(DvrViewKind::kUsbDrive);
    manager.PointAtDriveItem(DriveRow("fire.wav"));
    manager.AddPointedAsTrack();
    EXPECT_THAT(window.prompts, ElementsAre("Enter DVR Track: Enter DVR track number: [0]"));
}

// The parent row is skipped without a question. The questions follow the given rows, directories
// go through RMD and files through DELE, and the third answer, no, leaves Tone.WAV in place.
TEST_F(DvrManagerTest, DeletingAsksForEachItemAndNoEndsTheLoop) {
    Connect();
    ShowView(DvrViewKind::kUsbDrive);
    const int fire = DriveRow("fire.wav");
    const int announce = DriveRow("Announce");
    const int tone = DriveRow("Tone.WAV");
    window.answers = {true, true, false};
    manager.DeleteFromDrive({0, announce, fire, tone});
    EXPECT_THAT(window.questions,
                ElementsAre("Confirm Directory Removal: Are you sure to want to delete the "
                            "directory 'Announce'?  This operation cannot be undone.",
                            "Confirm File Delete: Are you sure to want to delete 'fire.wav'?  This "
                            "operation cannot be undone.",
                            "Confirm File Delete: Are you sure to want to delete 'Tone.WAV'?  This "
                            "operation cannot be undone."));
    EXPECT_THAT(b.Changes(), ElementsAre("RMD /mnt/usb/Announce", "DELE /mnt/usb/fire.wav"));
}

// The queued texts answer the prompts in order: the first renames, the second names the new
// folder. Rename offers the current name as default, and the folder name keeps its space.
TEST_F(DvrManagerTest, RenameAndAddFolderUseTheOperatorsText) {
    Connect();
    ShowView(DvrViewKind::kUsbDrive);
    manager.PointAtDriveItem(DriveRow("fire.wav"));
    window.texts = {std::string("blaze.wav"), std::string("Shift 2")};
    manager.RenamePointed();
    manager.AddFolder();
    EXPECT_THAT(window.prompts, ElementsAre("Rename: Enter new filename [fire.wav]",
                                            "Enter Folder Name: Enter Name of New Folder: []"));
    EXPECT_THAT(b.Changes(), ElementsAre("RNFR /mnt/usb/fire.wav RNTO /mnt/usb/blaze.wav",
                                         "MKD /mnt/usb/Shift 2"));
}

// ShowView clears the call logs, so the AddTrack upload made before it is not among the expected
// changes. Only the upload into the current RAM-disk directory is checked.
TEST_F(DvrManagerTest, UploadsGoToTheCurrentDirectoryOrTheTrackFile) {
    Connect();
    manager.AddTrack({"/home/op/greeting.wav", "greeting.wav"}, 42);
    ShowView(DvrViewKind::kControllerRam);
    manager.UploadToDrive({"/home/op/greeting.wav", "greeting.wav"});
    EXPECT_THAT(window.messages, IsEmpty());
    EXPECT_THAT(b.Changes(), ElementsAre("STOR /home/op/greeting.wav > /dvr/ramdisk/greeting.wav"));
}

// The local name's type is checked first, so ".WAV" is refused before any transfer. With failing
// transfers the STOR is still sent and the device-full message comes last.
TEST_F(DvrManagerTest, AddTrackChecksTheLocalFileTypeAndReportsAFailedUpload) {
    Connect();
    manager.AddTrack({"/home/op/tone.WAV", "tone.WAV"}, 3);
    EXPECT_THAT(window.messages, ElementsAre("Cannot add files of type 'WAV' as DVR track."));
    b.fail_transfers = true;
    manager.AddTrack({"/home/op/tone.wav", "tone.wav"}, 3);
    EXPECT_THAT(b.Changes(), ElementsAre("STOR /home/op/tone.wav > /dvr/selected/track0003.wav"));
    EXPECT_EQ(window.messages.back(),
              "Error Transferring File.  Device May be Full, please press reconnect.");
}

class DvrHostileNameTest : public DvrManagerTest,
                           public ::testing::WithParamInterface<const char*> {};

// The given name is the only RAM-disk entry, so it is row 1 after the parent. The download sends
// no RETR and raises exactly one message.
TEST_P(DvrHostileNameTest, AListedNameThatIsNoPlainFileNameIsNeverDownloaded) {
    b.dirs["/dvr/ramdisk"] = {FileLine(GetParam())};
    Connect();
    ShowView(DvrViewKind::kControllerRam);
    manager.DownloadFromDrive({1}, "/home/op/dvr");
    EXPECT_THAT(b.Changes(), IsEmpty());
    ASSERT_EQ(window.messages.size(), 1u);
    EXPECT_THAT(window.messages[0], HasSubstr("Refused remote file name"));
}

// Parent steps with either slash, a subdirectory, an absolute path, a control character and a
// drive prefix.
INSTANTIATE_TEST_SUITE_P(Names, DvrHostileNameTest,
                         ::testing::Values("../../.bashrc", "..\\..\\evil.wav", "sub/x.wav",
                                           "/etc/passwd", "a\x01.wav", "c:evil.wav"));

// The parent and directory rows are skipped, so only the file is retrieved, and the local folder
// is re-read afterwards.
TEST_F(DvrManagerTest, DownloadsTheSelectedFilesIntoTheLocalFolder) {
    Connect();
    ShowView(DvrViewKind::kUsbDrive);
    manager.DownloadFromDrive({0, DriveRow("Announce"), DriveRow("fire.wav")}, "/home/op/dvr");
    EXPECT_THAT(b.Changes(), ElementsAre("RETR /mnt/usb/fire.wav > /home/op/dvr/fire.wav"));
    EXPECT_GT(window.local_rereads, 0);
}

// PointAtTrack gives the name without extension. DownloadTrack returns what stays in the name
// field: empty after a download, the typed text when refused. A typed ".txt" is replaced by the
// track's ".wav", and the RETR goes through a.
TEST_F(DvrManagerTest, TrackDownloadNeedsAFileNameAndKeepsTheTrackExtension) {
    Connect();
    EXPECT_EQ(manager.PointAtTrack(1), "track0007");
    EXPECT_EQ(manager.DownloadTrack({1}, "", "/home/op"), "");
    EXPECT_THAT(window.messages, ElementsAre("You must enter a valid filename."));
    EXPECT_EQ(manager.DownloadTrack({1}, "../outside", "/home/op"), "../outside");
    // The refused "../outside" adds a second message; its text is not checked here.
    EXPECT_EQ(window.messages.size(), 2u);
    EXPECT_EQ(manager.DownloadTrack({1}, "Closing.txt", "/home/op"), "");
    EXPECT_THAT(a.Changes(),
                ElementsAre("RETR /dvr/selected/track0007.wav > /home/op/Closing.wav"));
}

// The failure message carries the fake's FTP reply text.
TEST_F(DvrManagerTest, AFailedTrackDownloadIsReported) {
    Connect();
    a.fail_transfers = true;
    manager.DownloadTrack({0}, "copy", "/home/op");
    EXPECT_THAT(window.messages, ElementsAre(HasSubstr("552 Disk full.")));
}

// The answers are consumed one per DeleteTrack. The first, no, deletes nothing; the second, yes,
// deletes through a alone.
TEST_F(DvrManagerTest, DeletingATrackAsksAndUsesConnectionA) {
    Connect();
    window.answers = {false, true};
    manager.DeleteTrack({1});
    EXPECT_THAT(a.Changes(), IsEmpty());
    manager.DeleteTrack({1});
    EXPECT_THAT(window.questions.back(),
                "Confirm DVR Track Delete: Are you sure to want to delete 'track0007.wav'?  This "
                "operation cannot be undone.");
    EXPECT_THAT(a.Changes(), ElementsAre("DELE /dvr/selected/track0007.wav"));
    EXPECT_THAT(b.Changes(), IsEmpty());
}

// The hook runs inside b's next FTP call, while Refresh is still busy. Gestures made then are
// dropped: no prompt, no question and no change.
TEST_F(DvrManagerTest, AGestureWhileAnOperationWaitsIsIgnored) {
    Connect();
    ShowView(DvrViewKind::kUsbDrive);
    b.during_next_operation = [this] {
        manager.AddFolder();
        manager.DeleteFromDrive({DriveRow("fire.wav")});
    };
    manager.Refresh();
    EXPECT_THAT(window.prompts, IsEmpty());
    EXPECT_THAT(window.questions, IsEmpty());
    EXPECT_THAT(b.Changes(), IsEmpty());
}

// Both connections still count as open while the operation runs. Disconnecting aborts it once, and
// the aborted error the fake then throws shows no message.
TEST_F(DvrManagerTest, DisconnectDuringAnOperationAbortsItAndDisconnectsAfterwards) {
    Connect();
    b.during_next_operation = [this] {
        EXPECT_TRUE(manager.HasOpenFtpConnection());
        manager.DisconnectAndClearLists();
        EXPECT_EQ(b.aborts, 1);
        throw FtpError("Download failed: aborted", "", 42);
    };
    manager.SelectView(DvrViewKind::kUsbDrive);
    EXPECT_THAT(window.messages, IsEmpty());
    EXPECT_FALSE(manager.HasOpenFtpConnection());
    EXPECT_THAT(window.drive, IsEmpty());
    EXPECT_THAT(window.tracks, IsEmpty());
}

// Cancel ends the running operation with one plain message; a window closed meanwhile gets no
// box at all (its result has nowhere to be shown), and no fallback view follows either way.
TEST_F(DvrManagerTest, CancelSaysSoAndAClosedWindowHearsNothing) {
    Connect();
    b.during_next_operation = [this] {
        manager.CancelOperation();
        EXPECT_EQ(b.aborts, 1);
        throw FtpError("ChangeDir failed: cancelled", "", 42);
    };
    manager.SelectView(DvrViewKind::kUsbDrive);
    EXPECT_THAT(window.messages, ElementsAre(kDvrCancelledText));
    EXPECT_FALSE(manager.Busy());

    // Cleared so the second half checks only what the closed-window run shows.
    window.messages.clear();
    b.during_next_operation = [this] {
        // Closing the window aborts the running operation too, which raises the abort count to
        // two.
        manager.WindowClosed();
        EXPECT_EQ(b.aborts, 2);
        throw FtpError("ChangeDir failed: cancelled", "", 42);
    };
    manager.SelectView(DvrViewKind::kUsbDrive);
    EXPECT_THAT(window.messages, IsEmpty());
    EXPECT_FALSE(manager.Busy());
    manager.CancelOperation();  // nothing runs: nothing to abort
    EXPECT_EQ(b.aborts, 2);
}

// Disconnecting empties both the window's track list and the manager's own track items.
TEST_F(DvrManagerTest, DisconnectClearsBothLists) {
    Connect();
    manager.DisconnectAndClearLists();
    EXPECT_FALSE(manager.HasOpenFtpConnection());
    EXPECT_THAT(window.tracks, IsEmpty());
    EXPECT_THAT(manager.TrackItems(), IsEmpty());
}

// Without an editor path, a plain press shows the setup message. The choosing press stores the
// picked executable without starting it. The start is recorded as editor, one space and the file
// path, with the path's spaces and semicolon unchanged.
TEST_F(DvrManagerTest, TheEditorButtonChoosesOrStartsTheEditor) {
    manager.EditorButton(false, std::string("/home/op/a.wav"));
    EXPECT_THAT(window.messages,
                ElementsAre("The audio editor path is not setup. \nPlease right click the edit "
                            "button and select an executable as the default editor."));
    window.chosen_executable = "/usr/bin/audacity";
    manager.EditorButton(true, std::string("/home/op/a.wav"));
    EXPECT_EQ(editor_path, "/usr/bin/audacity");
    EXPECT_THAT(window.started, IsEmpty());
    manager.EditorButton(false, std::string("/home/op/a b; rm -rf x.wav"));
    EXPECT_THAT(window.started, ElementsAre("/usr/bin/audacity /home/op/a b; rm -rf x.wav"));
}

// The manager registers its events with b when connecting. Status text gets a full stop on the
// label and a "DVR FTP: " prefix in the log.
TEST_F(DvrManagerTest, StatusTextsReachTheLabelAndTheVerboseLog) {
    manager.Reconnect();
    b.events->DvrFtpStatus("Connected");
    EXPECT_EQ(window.status, "Connected.");
    EXPECT_THAT(log, ElementsAre("DVR FTP: Connected"));
}

}  // namespace
