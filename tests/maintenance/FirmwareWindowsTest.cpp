// The synchronizer and firmware progress windows on the offscreen platform: what the version check
// writes into the synchronizer, its closed-once flag, its buttons, and the progress window's bar.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include "source/maintenance/ui/FirmwareUpdateProgressForm.h"
#include "source/maintenance/ui/SynchronizerForm.h"
#include "tests/support/LinkFakes.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The fixture wires the form and the link together. Messages the form would show are appended to
// `messages` instead, and the link gets the fake mirror and the form as its firmware check view.
// So `CheckFirmwareAgainstConsole` reads the gateway version from `mirror` and writes its result
// into `form`.
class SynchronizerFormTest : public ::testing::Test {
protected:
    SynchronizerFormTest() {
        form.SetMessageShower([this](const std::string& text) { messages.push_back(text); });
        link.SetMirrorHooks(&mirror);
        link.SetFirmwareCheckView(&form);
    }

    // Children are found by object name, so the tests depend on the form keeping these names.
    QPushButton* Button(const char* name) { return form.findChild<QPushButton*>(name); }
    QString Memo() { return form.findChild<QPlainTextEdit*>("StatusMemo")->toPlainText(); }

    int updates = 0;
    int online_checks = 0;
    // The first callback counts firmware update requests and the second counts online checks. The
    // two counters are declared above the form so they already exist when the lambdas capture
    // `this`.
    TSynchronizerForm form{{[this] { ++updates; }, [this] { ++online_checks; }}};
    std::vector<std::string> messages;
    FakePort port;
    FakeSettings settings;
    FakeClock clock;
    FakeMirror mirror;
    SerialCommClass link{port, port, settings, clock};
};

// Each row is one gateway version string. It gives the check's expected return value, the exact
// status memo text, whether the update button shows, and whether one message was shown.
struct VersionCase {
    const char* name;
    const char* gateway;
    bool compatible;
    const char* memo;
    bool update_visible;
    bool message;
};

// With this, gtest prints only the case name for a failing row instead of the struct's raw bytes.
void PrintTo(const VersionCase& c, std::ostream* os) {
    *os << c.name;
}

class SynchronizerVersionTest : public SynchronizerFormTest,
                                public ::testing::WithParamInterface<VersionCase> {};

// The console is V3.18 (the project version).
TEST_P(SynchronizerVersionTest, CheckFillsTheWindow) {
    const VersionCase& c = GetParam();
    mirror.firmware_version = c.gateway;
    // The window is shown before the check because `isVisible` on the update button is only true
    // while its window is shown.
    form.ShowWindow();
    EXPECT_EQ(link.CheckFirmwareAgainstConsole(), c.compatible);
    EXPECT_EQ(Memo().toStdString(), c.memo);
    EXPECT_EQ(Button("FirmwareUpdateButton")->isVisible(), c.update_visible);
    EXPECT_EQ(messages.size(), c.message ? 1u : 0u);
}

// The generator uses each row's name as the test suffix. In Older3_16, "V3.16 Oct 1 2026" is shown
// as V3.16.x with the build text dropped, the check returns false, and the update button shows. In
// Newer3_19, the check returns true, the button stays hidden, and one message is shown.
INSTANTIATE_TEST_SUITE_P(
    Cases, SynchronizerVersionTest,
    ::testing::Values(
        VersionCase{"Older3_16", "V3.16 Oct 1 2026", false,
                    "Firmware Update Needed\n  Firmware: V3.16.x\n  Tovix     : V3.18.x", true,
                    false},
        VersionCase{"Older3_17", "V3.17", false,
                    "Firmware Update Needed\n  Firmware: V3.17.x\n  Tovix     : V3.18.x", true,
                    false},
        VersionCase{"Same3_18", "V3.18", true,
                    "Firmware Update Needed\n  Firmware: Vx.x\n  Tovix     : Vx.x", true, false},
        VersionCase{"Newer3_19", "V3.19", true, "  Firmware: V3.19.x\n  Tovix     : V3.18.x", false,
                    true},
        // An unknown version is shown as it is, and nothing offers to flash over it.
        VersionCase{"MissingV", "3.16", false,
                    "Unable to determine ZORA11 firmware version\n  Firmware: 3.16\n  Tovix     : "
                    "V3.18.x",
                    false, false},
        VersionCase{"NotNumbers", "Vx.y.z 2026", false,
                    "Unable to determine ZORA11 firmware version\n  Firmware: Vx.y.z 2026\n  "
                    "Tovix     : V3.18.x",
                    false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Closing through the window frame sets the flag too, not only the two buttons.
TEST_F(SynchronizerFormTest, AnyCloseSetsTheClosedOnceFlag) {
    EXPECT_FALSE(form.ClosedOnce());
    form.ShowWindow();
    form.close();  // the window frame
    EXPECT_TRUE(form.ClosedOnce());
    EXPECT_FALSE(form.isVisible());
}

TEST_F(SynchronizerFormTest, UpdateFirmwareClosesThenStartsTheUpdate) {
    form.ShowWindow();
    QTest::mouseClick(Button("FirmwareUpdateButton"), Qt::LeftButton);
    EXPECT_EQ(updates, 1);
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(form.ClosedOnce());
}

TEST_F(SynchronizerFormTest, ContinueClosesWithoutUpdating) {
    form.ShowWindow();
    QTest::mouseClick(Button("btnContinue"), Qt::LeftButton);
    EXPECT_EQ(updates, 0);
    EXPECT_TRUE(form.ClosedOnce());
}

// A gateway newer than the console makes the check raise the single expected message. The button
// itself only runs the online-check callback and leaves the window open and the flag unset.
TEST_F(SynchronizerFormTest, CheckOnlineLeavesTheWindowOpen) {
    mirror.firmware_version = "V3.99";
    link.CheckFirmwareAgainstConsole();
    form.ShowWindow();
    QTest::mouseClick(Button("CheckOnlineButton"), Qt::LeftButton);
    EXPECT_EQ(online_checks, 1);
    EXPECT_TRUE(form.isVisible());
    EXPECT_FALSE(form.ClosedOnce());
    EXPECT_THAT(messages, ElementsAre("Tovix is older than the firmware.  Please check online for "
                                      "the latest version"));
}

// With the default range, 42 percent shows as 42. After `SetMaximum(200)`, a user value of 150
// shows as 150 and 900 stays at the full 200. `SetPercent(100)` also gives 200. The colour set
// before these calls survives them and is carried in the bar's stylesheet.
TEST(FirmwareUpdateProgressFormTest, PercentsThenTheFlashCountUpTo200) {
    TFirmwareUpdateProgressForm form;
    auto* bar = form.findChild<QProgressBar*>("ProgressBar");
    form.ShowWindow();
    EXPECT_EQ(form.windowTitle(), "Firmware Update Progress");
    EXPECT_EQ(form.width(), 278);
    EXPECT_EQ(form.StatusText(), "Starting Firmware Update...");
    form.SetPercent(42);
    EXPECT_EQ(bar->value(), 42);
    form.SetColour(ProgressColour::Red);
    form.SetPercent(0);
    form.SetMaximum(200);
    form.SetUserValue(150.0f);
    EXPECT_EQ(bar->value(), 150);
    form.SetUserValue(900.0f);  // a slow flash stays at full
    EXPECT_EQ(bar->value(), 200);
    form.SetPercent(100);
    EXPECT_EQ(bar->value(), 200);
    EXPECT_EQ(form.Colour(), ProgressColour::Red);
    EXPECT_TRUE(bar->styleSheet().contains("#d02020"));
    form.SetColour(ProgressColour::Blue);
    EXPECT_TRUE(bar->styleSheet().contains("#2050d0"));
    form.SetStatus("DO NOT INTERRUPT POWER ON UNIT!");
    form.AddDetail("FTP: connection established");
    EXPECT_EQ(form.StatusText(), "DO NOT INTERRUPT POWER ON UNIT!");
    EXPECT_EQ(form.findChild<QPlainTextEdit*>("FirmwareUpdateProgressMemo")->toPlainText(),
              "FTP: connection established");
    form.CloseWindow();
    EXPECT_FALSE(form.isVisible());
}

}  // namespace
