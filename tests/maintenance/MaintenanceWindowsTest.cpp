// About, the update window, the incompatible-gateway window and the backup/restore dialogs on the
// offscreen platform. The update window runs its check against a web server on loopback.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sodium.h>

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include "PeerProcess.h"
#include "RecordingInstallerStarter.h"
#include "SignedUpdateSite.h"
#include "source/maintenance/ui/AboutForm.h"
#include "source/maintenance/ui/BackupRestoreWindows.h"
#include "source/maintenance/ui/IncompatibleCVNForm.h"
#include "source/maintenance/ui/UpdateForm.h"
#include "source/ui/common/WebPageAddress.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Answers every message box that comes up, in order, and records caption and text.
class BoxAnswers : public QObject {
public:
    // Modal boxes block in their own event loop, and the timer keeps firing inside that loop every
    // 10 ms. This lets queued answers reach boxes that a call under test is waiting on.
    explicit BoxAnswers(std::vector<QMessageBox::StandardButton> answers)
        : answers_(std::move(answers)) {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this] { Answer(); });
        timer_.start();
    }
    std::vector<std::string> seen;
    std::vector<bool> had_parent;

private:
    // Nothing happens while no message box is modal or once the answers run out. Answers are used
    // first in, first out, one per box.
    void Answer() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || answers_.empty()) {
            return;
        }
        seen.push_back((box->windowTitle() + ": " + box->text()).toStdString());
        // This records whether the box got a parent widget. The backup test checks this so it can
        // tell parented boxes from parentless ones.
        had_parent.push_back(box->parentWidget() != nullptr);
        box->done(answers_.front());
        answers_.erase(answers_.begin());
    }
    std::vector<QMessageBox::StandardButton> answers_;
    QTimer timer_;
};

// Opening a page or a mail is recorded instead of reaching a browser.
class OpenedUrls : public QObject {
    Q_OBJECT
public:
    // Registering itself for http, https and mailto routes `QDesktopServices::openUrl` to the slot
    // `Open` by name. That needs `Q_OBJECT` and the moc include at the end of the file.
    OpenedUrls() {
        for (const char* scheme : {"http", "https", "mailto"}) {
            QDesktopServices::setUrlHandler(scheme, this, "Open");
        }
    }
    // The handlers are unregistered so no later test's `openUrl` reaches this object after it is
    // destroyed.
    ~OpenedUrls() override {
        for (const char* scheme : {"http", "https", "mailto"}) {
            QDesktopServices::unsetUrlHandler(scheme);
        }
    }
    std::vector<QString> opened;
public slots:
    void Open(const QUrl& url) { opened.push_back(url.toString()); }
};

// ---- About ------------------------------------------------------------------------------

TEST(AboutFormTest, ShowsBothVersionsEachTimeItIsShown) {
    // The getter captures `firmware` by reference, so each show or refresh reads its current text.
    // The label drops the leading "V": "V3.18 Oct 14 …" is shown as "3.18 Oct 14 …".
    std::string firmware = "V3.18 Oct 14 2026 09:30:00";
    TAboutForm about({"3.18", [&] { return firmware; }, {}, {}});
    EXPECT_EQ(about.windowTitle(), "About");
    EXPECT_EQ(about.TovixVersionLabel()->text(), "Tovix version : 3.18");
    EXPECT_EQ(about.FirmwareVersionLabel()->text(),
              "ZORA firmware version : 3.18 Oct 14 2026 09:30:00");
    firmware = "V3.19";
    about.show();
    EXPECT_EQ(about.FirmwareVersionLabel()->text(), "ZORA firmware version : 3.19");
    EXPECT_EQ(about.minimumSize(), about.maximumSize());  // resizing is refused
    firmware = "V3.19 with a much longer build text than the window had room for at first";
    about.Refresh();
    // `Refresh` widens the fixed-size window to at least the label's preferred width, so the long
    // build text fits.
    EXPECT_GE(about.width(), about.FirmwareVersionLabel()->sizeHint().width());
    EXPECT_TRUE(about.windowFlags() & Qt::WindowStaysOnTopHint);
}

// The fourth hook, the firmware update action, is left empty. Enabling the firmware item then
// still leaves it disabled.
TEST(AboutFormTest, ItemsWithoutAnAddressAreDisabledAndSayWhy) {
    TAboutForm about({"3.18", {}, [] {}, {}});
    // Empty addresses, with the third argument false, disable each item. Its tooltip names the
    // setting that would supply the address.
    about.SetAddresses("", "", false);
    const auto* tutorial = about.findChild<QPushButton*>("lblTutorial");
    const auto* support = about.findChild<QPushButton*>("lblSupport");
    const auto* check = about.findChild<QPushButton*>("btnCheckOnline");
    const auto* firmware = about.findChild<QPushButton*>("btnUpdateFirmware");
    EXPECT_FALSE(tutorial->isEnabled());
    EXPECT_THAT(tutorial->toolTip().toStdString(), HasSubstr("TutorialUrl"));
    EXPECT_FALSE(support->isEnabled());
    EXPECT_THAT(support->toolTip().toStdString(), HasSubstr("SupportMail"));
    EXPECT_FALSE(check->isEnabled());
    EXPECT_THAT(check->toolTip().toStdString(), HasSubstr("UpdateFolderUrl"));
    about.SetUpdateFirmwareEnabled(true);
    EXPECT_FALSE(firmware->isEnabled());
}

TEST(AboutFormTest, ItemsOpenTheirAddressesAndRunTheirActions) {
    OpenedUrls urls;
    int checks = 0;
    int firmware_updates = 0;
    TAboutForm about({"3.18", {}, [&] { ++checks; }, [&] { ++firmware_updates; }});
    // The support address opens as a mailto link with a fixed subject appended.
    about.SetAddresses("https://tutorial.example/zora", "help@example.com", true);
    auto* firmware = about.findChild<QPushButton*>("btnUpdateFirmware");
    EXPECT_FALSE(firmware->isEnabled());  // not connected yet
    about.SetUpdateFirmwareEnabled(true);
    about.findChild<QPushButton*>("lblTutorial")->click();
    about.findChild<QPushButton*>("lblSupport")->click();
    about.findChild<QPushButton*>("btnCheckOnline")->click();
    firmware->click();
    EXPECT_THAT(urls.opened, ElementsAre("https://tutorial.example/zora",
                                         "mailto:help@example.com?subject=ZoraTovix support"));
    EXPECT_EQ(checks, 1);
    EXPECT_EQ(firmware_updates, 1);
}

TEST(AboutFormTest, OnlyPlainAddressesAreOpened) {
    // Only ordinary web addresses pass: `file` and `javascript` schemes are refused. A mail
    // address with a query part or text that is not an address is refused as well.
    EXPECT_FALSE(WebPageAddress("file:///etc/passwd").isValid());
    EXPECT_FALSE(WebPageAddress("javascript:alert(1)").isValid());
    EXPECT_TRUE(WebPageAddress("http://example.com/x").isValid());
    EXPECT_FALSE(SupportMailAddress("a@b.example?cc=c@d.example", "s").isValid());
    EXPECT_FALSE(SupportMailAddress("not a mail", "s").isValid());
}

// ---- Incompatible gateway ---------------------------------------------------------------

TEST(IncompatibleCVNFormTest, LinkTurnsPurpleAndOpensTheSoftwareUpdatesPage) {
    OpenedUrls urls;
    TIncompatibleCVNForm form;
    form.SetAddress("https://updates.example/tovix/");
    EXPECT_EQ(form.windowTitle(), "Incompatible CVN");
    form.SetBottomLine("ZIR-ZORAxx");
    EXPECT_EQ(form.BottomLine()->text(), "Current Tovix Version: ZIR-ZORAxx");
    // Before a visit the link is blue and underlined. A left-button release inside it, at (2, 2),
    // marks it visited, turns it purple (128, 0, 128), and opens the address.
    EXPECT_EQ(form.Link()->palette().color(QPalette::WindowText), QColor(Qt::blue));
    EXPECT_TRUE(form.Link()->font().underline());
    form.show();
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(form.Link(), &release);
    EXPECT_TRUE(form.LinkVisited());
    EXPECT_EQ(form.Link()->palette().color(QPalette::WindowText), QColor(128, 0, 128));
    EXPECT_THAT(urls.opened, ElementsAre("https://updates.example/tovix/"));
}

TEST(IncompatibleCVNFormTest, WithoutAnAddressTheLinkIsDisabled) {
    TIncompatibleCVNForm form;
    form.SetAddress("");
    EXPECT_FALSE(form.Link()->isEnabled());
    EXPECT_THAT(form.Link()->toolTip().toStdString(), HasSubstr("SoftwareUpdatesUrl"));
}

// ---- Backup and restore dialogs ---------------------------------------------------------

TEST(BackupRestoreWindowsTest, DialogsNameTheFilesABackupWrites) {
    QWidget main_window;
    // Empty hooks are enough here because only the dialogs' titles and filters are read.
    BackupRestoreWindows windows(main_window, {});
    EXPECT_EQ(windows.SaveDialog()->windowTitle(), "Backup Controller Settings");
    EXPECT_EQ(windows.SaveDialog()->nameFilters(), QStringList{"Controller Settings (*.zra)"});
    EXPECT_EQ(windows.OpenDialog()->windowTitle(), "Restore Controller Settings");
    // Each "label|pattern" pair becomes "label (pattern)". The pairs are joined with ";;", and
    // "*.*" becomes "*".
    EXPECT_EQ(QtNameFilters("Controller Settings|*.zra|all|*.*"),
              "Controller Settings (*.zra);;all (*)");
}

TEST(BackupRestoreWindowsTest, CancelledSaveDialogIsNoName) {
    QWidget main_window;
    BackupRestoreWindows windows(main_window, {});
    // The zero-delay shot is queued before the dialog blocks, fires inside the dialog's loop and
    // rejects it. A cancelled choice is returned as no name.
    QTimer::singleShot(0, [&] { windows.SaveDialog()->reject(); });
    EXPECT_EQ(windows.ChooseBackupName(), std::nullopt);
}

// The confirm box has the main window as its parent. The message shown while the main window is
// disabled gets no parent, so it is not disabled with it; hence `had_parent` is true then false.
// The message's caption is the application name.
TEST(BackupRestoreWindowsTest, BoxesStayAnswerableWhileTheMainWindowIsDisabled) {
    QWidget main_window;
    main_window.show();
    BackupRestoreWindows windows(main_window, {});
    BoxAnswers answers({QMessageBox::Yes, QMessageBox::Ok});
    EXPECT_TRUE(windows.AskWarningYesNo("Are you sure?", "Confirm Restore Settings."));
    windows.SetMainWindowEnabled(false);
    EXPECT_FALSE(main_window.isEnabled());
    windows.ShowMessage("Settings Restored Successfully");
    windows.SetMainWindowEnabled(true);
    EXPECT_THAT(answers.seen, ElementsAre("Confirm Restore Settings.: Are you sure?",
                                          QApplication::applicationName().toStdString() +
                                              ": Settings Restored Successfully"));
    EXPECT_THAT(answers.had_parent, ElementsAre(true, false));
}

// ---- The update window -------------------------------------------------------------------

class UpdateFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        // `sodium_init` returns 0, or 1 when already initialised, and a negative value on failure.
        ASSERT_GE(sodium_init(), 0);
        installer_ = PatternBytes(10000);
        config_.public_key = key_.PublicBase64();
        config_.installer_name = "ZoraTovix_Installer";
        config_.own_version = "3.18";
        config_.executable_folder = executable_folder_.Path().string();
        config_.executable_name = "ZoraTovix";
        config_.temp_folder = temp_.Path().string();
        config_.cache_folder = (cache_ / "zoratovix").string();
    }
    // The site serves 9.1 for the installer of that name.
    void Serve(const std::string& installer_name) {
        config_.installer_name = installer_name;
        site_.UseInstallerName(installer_name);
        site_.Publish("9.1", ManifestFor("9.1", installer_name, installer_), installer_, key_);
        config_.folder_url = site_.Serve();
    }

    // The config lambda reads `config_` when the form calls it, so settings made by `Serve` after
    // this call still apply. The second hook counts main-window closes.
    TUpdateForm::Hooks Hooks() {
        return {[this] { return config_; }, [this] { ++main_window_closes_; }, &starter_};
    }

    SignedUpdateSite site_{"ZoraTovix_Installer"};
    UpdateKeyPair key_;
    TempDir executable_folder_;
    TempDir temp_;
    TempDir cache_;
    std::vector<std::uint8_t> installer_;
    UpdateCheckConfig config_;
    int main_window_closes_ = 0;
    RecordingInstallerStarter starter_;
};

// `StartCheck` only clears the memo and arms a one-shot 1000 ms timer. The other tests call
// `UpdateTimerTimer` directly instead of waiting for it.
TEST_F(UpdateFormTest, StartingClearsTheTextAndWaitsOneSecond) {
    TUpdateForm form(Hooks());
    EXPECT_EQ(form.windowTitle(), "Update");
    EXPECT_EQ(form.size(), QSize(629, 350));
    form.Memo()->setPlainText("old");
    form.StartCheck();
    EXPECT_TRUE(form.Memo()->toPlainText().isEmpty());
    EXPECT_TRUE(form.Timer()->isActive());
    EXPECT_TRUE(form.Timer()->isSingleShot());
    EXPECT_EQ(form.Timer()->interval(), 1000);
    EXPECT_TRUE(form.Memo()->isReadOnly());
    EXPECT_TRUE(form.Memo()->font().bold());
}

// Answering Yes twice places the installer in the executable folder and asks once for the main
// window to close. Nothing is started until the form is destroyed at the end of the block. Then
// one "run" is recorded, whose bytes, read through the descriptor, equal the served installer.
TEST_F(UpdateFormTest, AgreedInstallerClosesTheConsoleAndStartsAtExit) {
    Serve("ZoraTovix_Installer");
    const std::string placed = (executable_folder_ / "ZoraTovix_Installer").string();
    {
        TUpdateForm form(Hooks());
        BoxAnswers answers({QMessageBox::Yes, QMessageBox::Yes});
        form.StartCheck();
        form.UpdateTimerTimer();
        EXPECT_THAT(answers.seen,
                    ElementsAre("Update is available: An update of ZoraTovix is now available. "
                                "Proceed with the update?",
                                "Complete...: Updated version of the Tovix installer has been "
                                "downloaded.\nDo you wish to run the installer now?"));
        EXPECT_EQ(form.LastResult(), UpdateCheckResult::kSuccess);
        EXPECT_TRUE(form.isVisible());
        EXPECT_TRUE(form.Memo()->toPlainText().endsWith("FINISHED"));
        EXPECT_EQ(main_window_closes_, 1);
        EXPECT_TRUE(form.RunInstaller());
        EXPECT_EQ(form.InstallerCommand().toStdString(), placed);
        EXPECT_THAT(starter_.starts, IsEmpty());  // not before the console exits
    }
    ASSERT_THAT(starter_.starts, ::testing::SizeIs(1));
    EXPECT_EQ(starter_.starts[0].how, "run");
    EXPECT_EQ(starter_.starts[0].path, placed);
    EXPECT_EQ(starter_.starts[0].content, installer_);
}

// The check succeeds, but refusing to run now leaves the console open and starts nothing at
// destruction.
TEST_F(UpdateFormTest, InstallerNotWantedNowIsNotStarted) {
    Serve("ZoraTovix_Installer");
    {
        TUpdateForm form(Hooks());
        BoxAnswers answers({QMessageBox::Yes, QMessageBox::No});
        form.UpdateTimerTimer();
        EXPECT_EQ(form.LastResult(), UpdateCheckResult::kSuccess);
        EXPECT_FALSE(form.RunInstaller());
        EXPECT_EQ(main_window_closes_, 0);
    }
    EXPECT_THAT(starter_.starts, IsEmpty());
}

TEST_F(UpdateFormTest, InstallerChangedBeforeExitIsNotStartedAndTheOperatorIsTold) {
    Serve("ZoraTovix_Installer");
    const auto placed = executable_folder_ / "ZoraTovix_Installer";
    // The answers object lives outside the block so it can still answer the box raised while the
    // form is destroyed.
    BoxAnswers answers({QMessageBox::Yes, QMessageBox::Yes, QMessageBox::Ok});
    {
        TUpdateForm form(Hooks());
        form.UpdateTimerTimer();
        ASSERT_TRUE(form.RunInstaller());
        ASSERT_EQ(ReadFile(placed), installer_);
        // The placed installer is rewritten with other bytes after the check. At exit its SHA-256
        // no longer matches the signed manifest, so nothing starts and a third box says why.
        WriteFile(placed, PatternBytes(10000, 2));
    }
    EXPECT_THAT(starter_.starts, IsEmpty());
    ASSERT_THAT(answers.seen, ::testing::SizeIs(3));
    EXPECT_EQ(answers.seen[2],
              "Update: The installer was not started: the installer's SHA-256 does not match the "
              "signed manifest");
}

// A packaged install downloads into the cache folder and hands the package to the opener at once
// as "open". The main window is not closed, nothing more happens at exit, and the executable
// folder stays empty.
TEST_F(UpdateFormTest, PackageOfTheNewVersionGoesToThePackageInstaller) {
    config_.install_kind = InstallKind::kPackaged;
    Serve("zoratovix_amd64.deb");
    const std::string package = config_.cache_folder + "/zoratovix_amd64.deb";
    {
        TUpdateForm form(Hooks());
        BoxAnswers answers({QMessageBox::Yes, QMessageBox::Yes});
        form.UpdateTimerTimer();
        EXPECT_THAT(answers.seen,
                    ElementsAre("Update is available: An update of ZoraTovix is now available. "
                                "Proceed with the update?",
                                "Complete...: The new version's package has been downloaded and "
                                "checked.\nDo you wish to open it with the package installer "
                                "now?"));
        EXPECT_THAT(form.Memo()->toPlainText().toStdString(),
                    HasSubstr("FINISHED\nTo install it from a terminal: sudo apt install " +
                              package + "\n  - Opened with the package installer"));
        EXPECT_EQ(main_window_closes_, 0);
        EXPECT_FALSE(form.RunInstaller());
        ASSERT_THAT(starter_.starts, ::testing::SizeIs(1));
        EXPECT_EQ(starter_.starts[0].how, "open");
        EXPECT_EQ(starter_.starts[0].path, package);
    }
    EXPECT_THAT(starter_.starts, ::testing::SizeIs(1));  // nothing more at exit
    EXPECT_TRUE(std::filesystem::is_empty(executable_folder_.Path()));
}

}  // namespace

#include "MaintenanceWindowsTest.moc"
