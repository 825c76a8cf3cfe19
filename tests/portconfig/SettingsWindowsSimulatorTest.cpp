// The group, IO, network and macro windows against the gateway simulator over loopback: what a
// window sends reaches the gateway, and the gateway's report comes back into the window.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTest>

#include "source/portconfig/ui/CvnNetworkSettingsForm.h"
#include "source/portconfig/ui/GroupProps.h"
#include "source/portconfig/ui/IOSettings.h"
#include "source/portconfig/ui/MacroEditor.h"
#include "source/portconfig/ui/NetworkWizardForm.h"
#include "tests/integration/SimulatorFixture.h"

namespace integration {
namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

// One connection for all windows, as an operator's session would have.
class SettingsWindowsAgainstTheGateway : public SimulatorFixture {
protected:
    // Every test in the suite hands the same session to the fixture.
    SettingsWindowsAgainstTheGateway() : SimulatorFixture(SharedSession()) {}

    // The session is created by the first test and kept by the static member until
    // TearDownTestSuite drops it after the last test.
    static SimulatorSession* SharedSession() {
        if (shared_session_ == nullptr) {
            shared_session_ = std::make_unique<SimulatorSession>();
        }
        return shared_session_.get();
    }
    static void TearDownTestSuite() { shared_session_.reset(); }

    void SetUp() override {
        // console is still null only for the first test, so connecting and synchronising happen
        // once. Later tests reuse the connection and fail straight away if it was lost.
        const bool first = console == nullptr;
        SimulatorFixture::SetUp();
        if (first && !HasFatalFailure()) {
            ASSERT_NO_FATAL_FAILURE(ConnectAndSynchronise());
        }
        ASSERT_TRUE(console != nullptr && console->IsConnected())
            << "the shared connection is lost";
        // Earlier replies are drained so ExpectNoRefusalAndAgreement looks only at this test's.
        console->view.TakeReceived();
    }

    // The window as the console holds it: on the mirror's observer list while it lives.
    template <class Window>
    struct Observed {
        // The window is added as an observer once constructed. The destructor body runs while the
        // window member still exists, so it is removed before it is destroyed.
        template <class... Args>
        explicit Observed(DeviceMirror& mirror, Args&&... args)
            : mirror_(mirror), window(std::forward<Args>(args)...) {
            mirror_.AddObserver(&window);
        }
        ~Observed() { mirror_.RemoveObserver(&window); }
        DeviceMirror& mirror_;
        Window window;
    };

    void ExpectNoRefusalAndAgreement() {
        // Any "[ERROR" text received since SetUp counts as a refusal; the mirror must also show no
        // differences from the gateway.
        EXPECT_THAT(console->view.TakeReceived(), Not(HasSubstr("[ERROR")))
            << "the gateway refused a command";
        EXPECT_THAT(MirrorDifferencesFromGateway(), IsEmpty());
    }

private:
    static inline std::unique_ptr<SimulatorSession> shared_session_;
};

TEST_F(SettingsWindowsAgainstTheGateway, AnOutputToggledInTheTableComesBackFromTheGateway) {
    Observed<TIOSettings> io(console->mirror, console->mirror, console->encoder, console->link);
    io.window.show();
    // Cell 2 is the third output. A double-click toggles it, which sets bit 0x04 at the gateway,
    // and a set bit shows as Low.
    ASSERT_EQ(io.window.OutputCell(2)->text(), "High");
    ASSERT_TRUE(
        SendAndWaitForUpdate([&] { QTest::mouseDClick(io.window.OutputCell(2), Qt::LeftButton); }));
    EXPECT_EQ(gateway.Get("output_line_mirror").toInt(), 0x04);
    EXPECT_EQ(console->mirror.output_line_mirror, 0x04);
    // Refresh rereads the mirror, so the cell must now show Low.
    io.window.RefreshIOSettings();
    EXPECT_EQ(io.window.OutputCell(2)->text(), "Low");
    ASSERT_TRUE(
        SendAndWaitForUpdate([&] { QTest::mouseDClick(io.window.OutputCell(2), Qt::LeftButton); }));
    EXPECT_EQ(gateway.Get("output_line_mirror").toInt(), 0x00);
    // No explicit refresh here: the window is on the observer list, so the test waits for the
    // report to redraw it.
    EXPECT_TRUE(Eventually([&] { return io.window.OutputCell(2)->text() == "High"; },
                           "output 3 shown high again"));
    ExpectNoRefusalAndAgreement();
}

TEST_F(SettingsWindowsAgainstTheGateway, AStaticAddressAppliedInTheWizardIsPendingAtTheGateway) {
    TNetworkWizardForm wizard(console->mirror, console->encoder, {});
    Observed<TCvnNetworkSettingsForm> settings(console->mirror, console->mirror, console->encoder,
                                               console->link, wizard);
    // Showing the settings window sends a request, and the step waits until the gateway's report
    // is in.
    ASSERT_TRUE(SendAndWaitForUpdate([&] { settings.window.show(); }));
    EXPECT_EQ(settings.window.findChild<QLineEdit*>("eCurrentIpAddress")->text(), "192.168.10.20");
    EXPECT_FALSE(settings.window.findChild<QPushButton*>("bResetNow")->isVisible());

    wizard.show();
    wizard.findChild<QRadioButton*>("rbStaticIp")->click();
    wizard.findChild<QPushButton*>("bNext")->click();
    wizard.findChild<QLineEdit*>("eNewIpAddress")->setText("192.168.10.44");
    wizard.findChild<QPushButton*>("bNext")->click();
    // Commands from the earlier steps are drained, so only what Apply Later sends is compared.
    TakeConsoleCommands();
    ASSERT_TRUE(
        SendAndWaitForUpdate([&] { wizard.findChild<QPushButton*>("bApplyLater")->click(); }));
    // Only the changed address is sent, followed by "N236" with the link's current sequence
    // counter.
    EXPECT_EQ(
        TakeConsoleCommands(),
        (std::vector<std::string>{"N201 2 192.168.10.44",
                                  "N236 " + std::to_string(console->link.SequenceCounter())}));
    EXPECT_EQ(gateway.Get("NetworkConfigStruct").toObject().value("ipa").toString(),
              "192.168.10.44");
    EXPECT_TRUE(Eventually(
        [&] {
            return settings.window.findChild<QStackedWidget*>("PendingPanels")
                       ->currentWidget()
                       ->objectName() == "PendingAddressPanel";
        },
        "the pending address panel"));
    EXPECT_EQ(settings.window.findChild<QLineEdit*>("ePendingIpAddress")->text(), "192.168.10.44");
    EXPECT_TRUE(settings.window.findChild<QPushButton*>("bResetNow")->isVisible());
    ExpectNoRefusalAndAgreement();
}

TEST_F(SettingsWindowsAgainstTheGateway, AMacroEditedLineByLineIsStoredAndErased) {
    Observed<TMacroEditor> editor(console->mirror, console->mirror, console->encoder,
                                  console->link);
    editor.window.show();
    editor.window.activateWindow();
    // The line edits need the window active to take the key clicks below.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&editor.window));
    QLineEdit* number = editor.window.findChild<QLineEdit*>("eMacroNum");
    number->setFocus();
    number->selectAll();
    QTest::keyClicks(number, "410");
    ASSERT_EQ(editor.window.LineCount(), 0);

    // Each line goes to the gateway when the operator commits it with Enter.
    const auto type_and_commit = [](QLineEdit* edit, const char* text) {
        edit->setFocus();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
    };
    editor.window.findChild<QPushButton*>("bAddCmd")->click();
    ASSERT_TRUE(
        SendAndWaitForUpdate([&] { type_and_commit(editor.window.CommandEdit(0), "118"); }));
    ASSERT_TRUE(SendAndWaitForUpdate([&] { type_and_commit(editor.window.DataEdit(0), "W1AW"); }));
    editor.window.findChild<QPushButton*>("bAddCmd")->click();
    ASSERT_TRUE(SendAndWaitForUpdate([&] { type_and_commit(editor.window.CommandEdit(1), "66"); }));
    ASSERT_TRUE(SendAndWaitForUpdate([&] { type_and_commit(editor.window.DataEdit(1), "hi"); }));
    // The gateway holds macro 410 at macro_storage index 110; each stored line is a pair of
    // command number and data.
    const QJsonArray stored = gateway.Get("macro_storage", 110).toArray();
    ASSERT_EQ(stored.size(), 2);
    EXPECT_EQ(stored[0].toArray()[1].toString(), "W1AW");
    EXPECT_EQ(stored[1].toArray()[0].toInt(), 66);
    EXPECT_EQ(stored[1].toArray()[1].toString(), "hi");
    number->setFocus();
    editor.window.RefreshMacroEditor();
    // The command typed as "66" reads back zero-padded as "066".
    EXPECT_EQ(editor.window.CommandEdit(1)->text(), "066");
    EXPECT_EQ(editor.window.DataEdit(1)->text(), "hi");

    // Each delete press removes one line and sends the result. After two presses the macro is
    // empty at the gateway, in the mirror and in the editor.
    ASSERT_TRUE(SendAndWaitForUpdate(
        [&] { editor.window.findChild<QPushButton*>("bDeleteCmd")->click(); }));
    ASSERT_TRUE(SendAndWaitForUpdate(
        [&] { editor.window.findChild<QPushButton*>("bDeleteCmd")->click(); }));
    EXPECT_TRUE(gateway.Get("macro_storage", 110).toArray().isEmpty());
    EXPECT_TRUE(console->mirror.macro_storage[110].is_empty());
    EXPECT_EQ(editor.window.LineCount(), 0);
    ExpectNoRefusalAndAgreement();
}

TEST_F(SettingsWindowsAgainstTheGateway, AGroupRenamedAndDisabledInItsWindow) {
    Observed<TGroupProps> group(console->mirror, console->mirror, console->encoder, console->link);
    // The window shows group 4, whose entries sit at gateway index 3.
    group.window.SetGroup(4);
    group.window.show();
    QLineEdit* name = group.window.findChild<QLineEdit*>("eGroupName");
    const QString before = name->text();
    ASSERT_FALSE(before.isEmpty());
    // The cursor moves to the end, so the typed X is appended to the old name.
    name->end(false);
    ASSERT_TRUE(SendAndWaitForUpdate([&] {
        QTest::keyClicks(name, "X");
        QTest::keyClick(name, Qt::Key_Return);
    }));
    EXPECT_EQ(gateway.Get("group_name", 3).toString(), before + "X");
    const bool enabled = group.window.findChild<QCheckBox*>("cbGroupEnabled")->isChecked();
    // Clicking the checkbox sends the opposite of the state read just before it.
    ASSERT_TRUE(SendAndWaitForUpdate(
        [&] { group.window.findChild<QCheckBox*>("cbGroupEnabled")->click(); }));
    EXPECT_EQ(gateway.Get("port_group_enabled", 3).toBool(), !enabled);
    // Refresh rereads the mirror, and both changes must show in the window.
    group.window.RefreshGroupProperties();
    EXPECT_EQ(name->text(), before + "X");
    EXPECT_EQ(group.window.findChild<QCheckBox*>("cbGroupEnabled")->isChecked(), !enabled);
    ExpectNoRefusalAndAgreement();
}

}  // namespace
}  // namespace integration
