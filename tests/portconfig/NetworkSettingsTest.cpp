// The network settings window and the network wizard offscreen over the real mirror and encoder:
// the current and pending settings, the wizard's pages and both apply buttons.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTest>

#include "source/portconfig/ui/CvnNetworkSettingsForm.h"
#include "source/portconfig/ui/NetworkWizardForm.h"
#include "tests/portconfig/PortConfigWindowsFixture.h"

namespace {

using network_settings::WizardPage;

// The current and pending settings are identical and nothing is marked changed, so the window
// starts with no pending panel.
constexpr std::string_view kSettings =
    "<CurrentNetworkConfig={ipa=\"192.168.10.20\",ipn=\"255.255.255.0\",gat=\"192.168.10.1\","
    "en=1,dhcp=0}>\n"
    "<NetworkConfigStruct={ipa=\"192.168.10.20\",ipn=\"255.255.255.0\",gat=\"192.168.10.1\","
    "en=1,dhcp=0}>\n"
    "<NetworkConfigurationChanged=0>\n";

class NetworkSettingsTest : public PortConfigWindowsTest {
protected:
    NetworkSettingsTest() {
        Read(kSettings);
        mirror->AddObserver(&settings);
        // Registers the settings window with the encoder, in addition to observing the mirror.
        encoder.SetNetworkSettingsDisplay(&settings);
        settings.show();
        QTest::qWaitForWindowExposed(&settings);
    }
    ~NetworkSettingsTest() override { mirror->RemoveObserver(&settings); }

    template <class T>
    T* In(QWidget& window, const char* name) {
        T* child = window.findChild<T*>(name);
        EXPECT_NE(child, nullptr) << name;
        return child;
    }
    QString Field(const char* name) { return In<QLineEdit>(settings, name)->text(); }
    QWidget* Panel() { return In<QStackedWidget>(settings, "PendingPanels")->currentWidget(); }
    QPushButton* WizardButton(const char* name) { return In<QPushButton>(wizard, name); }
    void ShowWizard() {
        wizard.show();
        QTest::qWaitForWindowExposed(&wizard);
    }

    int status_shown = 0;
    TNetworkWizardForm wizard{
        *mirror, encoder, {[this] { settings.hide(); }, [this] { ++status_shown; }}};
    // The settings window takes the wizard by reference, so the wizard must be declared, and thus
    // constructed, first.
    TCvnNetworkSettingsForm settings{*mirror, encoder, sink, wizard};
};

// Showing the window sends 201! once. The current addresses fill the fields, and with no change
// pending the no-changes panel shows and Reset Now is hidden.
TEST_F(NetworkSettingsTest, ShowingAsksForTheSettingsAndShowsThem) {
    EXPECT_EQ(settings.windowTitle(), "CVN Network Settings");
    EXPECT_EQ(Sent(), std::vector<std::string>{"201!"});
    EXPECT_TRUE(In<QCheckBox>(settings, "cbNetworkEnabled")->isChecked());
    EXPECT_FALSE(In<QCheckBox>(settings, "cbUsingDhcp")->isChecked());
    EXPECT_FALSE(In<QCheckBox>(settings, "cbNetworkEnabled")->isEnabled());
    EXPECT_EQ(Field("eCurrentIpAddress"), "192.168.10.20");
    EXPECT_EQ(Field("eCurrentIpNetmask"), "255.255.255.0");
    EXPECT_EQ(Field("eCurrentIpGateway"), "192.168.10.1");
    EXPECT_EQ(Panel()->objectName(), "NoChangesPanel");
    EXPECT_EQ(qobject_cast<QLabel*>(Panel())->text(), "There are no changes pending at this time.");
    EXPECT_FALSE(In<QPushButton>(settings, "bResetNow")->isVisible());
}

// A pending change with static addresses selects the address panel and reveals Reset Now. The
// unparsable gateway field stays empty, and a refresh sends nothing.
TEST_F(NetworkSettingsTest, APendingStaticChangeShowsTheAddressesAndTheReset) {
    TakeSent();
    Read(
        "<NetworkConfigStruct={ipa=\"10.1.1.9\",ipn=\"255.0.0.0\",gat=\"bad\",en=1,dhcp=0}>\n"
        "<NetworkConfigurationChanged=1>\n");
    settings.RefreshNetworkSettings();
    EXPECT_EQ(Panel()->objectName(), "PendingAddressPanel");
    EXPECT_EQ(Field("ePendingIpAddress"), "10.1.1.9");
    EXPECT_EQ(Field("ePendingIpNetmask"), "255.0.0.0");
    EXPECT_EQ(Field("ePendingIpGateway"), "");  // not an address: not shown
    EXPECT_TRUE(In<QPushButton>(settings, "bResetNow")->isVisible());
    EXPECT_TRUE(Sent().empty());
}

// dhcp=1 picks the DHCP panel even though the pending struct also holds valid addresses.
TEST_F(NetworkSettingsTest, APendingDhcpChangeShowsTheDhcpPanelEvenWithAddresses) {
    Read(
        "<NetworkConfigStruct={ipa=\"10.1.1.9\",ipn=\"255.0.0.0\",gat=\"10.1.1.1\",en=1,"
        "dhcp=1}>\n<NetworkConfigurationChanged=1>\n");
    settings.RefreshNetworkSettings();
    EXPECT_EQ(Panel()->objectName(), "DhcpPanel");
    EXPECT_EQ(qobject_cast<QLabel*>(Panel())->text(),
              "The unit will acquire network address via DHCP upon reset.");
}

// Reset Now sends 035! and hides the window.
TEST_F(NetworkSettingsTest, ResetNowResetsAndHides) {
    Read("<NetworkConfigurationChanged=1>\n");
    settings.RefreshNetworkSettings();
    TakeSent();
    In<QPushButton>(settings, "bResetNow")->click();
    EXPECT_EQ(Sent(), std::vector<std::string>{"035!"});
    EXPECT_FALSE(settings.isVisible());
}

// With neither radio button chosen, Next keeps the Welcome page.
TEST_F(NetworkSettingsTest, NextWithoutAChoiceStaysOnTheFirstPage) {
    ShowWizard();
    EXPECT_EQ(wizard.Page(), WizardPage::Welcome);
    EXPECT_TRUE(WizardButton("bNext")->isVisible());
    EXPECT_FALSE(WizardButton("bApplyNow")->isVisible());
    EXPECT_GE(WizardButton("bNext")->width(), 48);
    EXPECT_GE(WizardButton("bNext")->width(), WizardButton("bNext")->sizeHint().width());
    WizardButton("bNext")->click();
    EXPECT_EQ(wizard.Page(), WizardPage::Welcome);
}

// The pending struct has en=0. Choosing DHCP skips the address page and goes straight to the last
// page, and Apply Later sends N201 1 then N201 6.
TEST_F(NetworkSettingsTest, DhcpGoesToTheLastPageAndSendsNoAddresses) {
    Read(
        "<NetworkConfigStruct={ipa=\"192.168.10.20\",ipn=\"255.255.255.0\",gat=\"192.168.10.1\","
        "en=0,dhcp=0}>\n");
    ShowWizard();
    TakeSent();
    In<QRadioButton>(wizard, "rbDynamicIp")->click();
    WizardButton("bNext")->click();
    EXPECT_EQ(wizard.Page(), WizardPage::Finished);
    EXPECT_FALSE(WizardButton("bNext")->isVisible());
    EXPECT_TRUE(WizardButton("bApplyLater")->isVisible());
    EXPECT_GE(WizardButton("bApplyNow")->width(), 116);
    EXPECT_GE(WizardButton("bApplyNow")->width(), WizardButton("bApplyNow")->sizeHint().width());
    // At the right, Cancel left of the two apply buttons.
    EXPECT_LT(WizardButton("bCancel")->x(), WizardButton("bApplyLater")->x());
    EXPECT_LT(WizardButton("bApplyLater")->x(), WizardButton("bApplyNow")->x());
    WizardButton("bApplyLater")->click();
    EXPECT_EQ(Sent(), (std::vector<std::string>{"N201 1", "N201 6"}));
    EXPECT_FALSE(wizard.isVisible());
    EXPECT_TRUE(settings.isVisible());
    // Apply Later neither resets nor calls the status callback.
    EXPECT_EQ(status_shown, 0);
}

// The address page starts from the current addresses. Apply Now sends the one changed address and
// then 035!, hides both windows and calls the status callback once.
TEST_F(NetworkSettingsTest, StaticAddressesStartFromTheCurrentOnesAndApplyAndResetNow) {
    ShowWizard();
    TakeSent();
    In<QRadioButton>(wizard, "rbStaticIp")->click();
    WizardButton("bNext")->click();
    EXPECT_EQ(wizard.Page(), WizardPage::StaticAddress);
    auto* address = In<QLineEdit>(wizard, "eNewIpAddress");
    EXPECT_EQ(address->text(), "192.168.10.20");
    EXPECT_EQ(In<QLineEdit>(wizard, "eNewIpGateway")->text(), "192.168.10.1");
    address->setText("192.168.10.44");
    WizardButton("bNext")->click();
    EXPECT_EQ(wizard.Page(), WizardPage::Finished);
    WizardButton("bApplyNow")->click();
    EXPECT_EQ(Sent(), (std::vector<std::string>{"N201 2 192.168.10.44", "035!"}));
    EXPECT_FALSE(wizard.isVisible());
    EXPECT_FALSE(settings.isVisible());
    EXPECT_EQ(status_shown, 1);
}

// An unfinished netmask is not sent but the reset still is. The single message box names the
// field.
TEST_F(NetworkSettingsTest, InvalidAddressesAreNotSentAndTheOperatorIsTold) {
    ShowWizard();
    In<QRadioButton>(wizard, "rbStaticIp")->click();
    WizardButton("bNext")->click();
    In<QLineEdit>(wizard, "eNewIpNetmask")->setText("255.255.255.");
    WizardButton("bNext")->click();
    TakeSent();
    WizardButton("bApplyNow")->click();
    EXPECT_EQ(Sent(), std::vector<std::string>{"035!"});  // the reset still goes
    ASSERT_EQ(message_boxes.texts.size(), 1u);
    EXPECT_TRUE(message_boxes.texts[0].contains("New IP Netmask"));
}

// Cancel sends nothing, and showing the wizard again starts over at Welcome.
TEST_F(NetworkSettingsTest, CancelSendsNothingAndTheWizardRestartsAtTheFirstPage) {
    ShowWizard();
    In<QRadioButton>(wizard, "rbStaticIp")->click();
    WizardButton("bNext")->click();
    TakeSent();
    WizardButton("bCancel")->click();
    EXPECT_FALSE(wizard.isVisible());
    EXPECT_TRUE(Sent().empty());
    ShowWizard();
    EXPECT_EQ(wizard.Page(), WizardPage::Welcome);
}

}  // namespace
