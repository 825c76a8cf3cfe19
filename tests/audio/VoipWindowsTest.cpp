// The two VoIP windows on the offscreen platform: the settings window over the manager with fake
// sockets and sound, the routing window over the real mirror and encoder with a recording link.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QtTest>
#include <cstring>
#include <memory>
#include <ostream>

#include "source/audio/ui/Ipv4AddressEdit.h"
#include "source/audio/ui/VoIPForm.h"
#include "source/audio/ui/VoIPRoutingForm.h"
#include "source/mirror/DeviceMirror.h"
#include "source/settings/ApplicationSettings.h"
#include "tests/audio/VoipFakes.h"

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// If the name is missing, a non-fatal failure names it, and null is returned to the caller.
template <class T>
T* Child(QWidget& window, const char* name) {
    T* child = window.findChild<T*>(name);
    EXPECT_NE(child, nullptr) << name;
    return child;
}

class VoIPFormTest : public testing::Test {
protected:
    // The form is built after the rig's parts are set up, so its constructor sees the link and
    // sound state. It then replaces the rig's view as the manager's view and collects each message
    // through the callback.
    void Create() {
        form = std::make_unique<TVoIPForm>(rig.manager, rig.link, nullptr,
                                           [this](const QString& text) { messages << text; });
        rig.manager.SetView(form.get());
        rig.manager.Capture().SetListener(&rig.manager);
    }
    QCheckBox* EnableBox() { return Child<QCheckBox>(*form, "cbEnableBuiltIn"); }

    VoipRig rig;
    std::unique_ptr<TVoIPForm> form;
    QStringList messages;
};

TEST_F(VoIPFormTest, EnablingOverASerialLinkIsRefusedWithTheReason) {
    // Set before Create, so the window is built over a serial link.
    rig.link.telnet = false;
    Create();
    // The click is refused: the box reverts to unchecked, the manager stays disabled, the group
    // stays disabled, and exactly one message explains why.
    EnableBox()->click();
    EXPECT_FALSE(EnableBox()->isChecked());
    EXPECT_FALSE(rig.manager.IsEnabled());
    EXPECT_FALSE(Child<QGroupBox>(*form, "grpboxStreamingVoIP")->isEnabled());
    EXPECT_THAT(messages, ElementsAre("VoIP not available when using serial port connection"));
}

TEST_F(VoIPFormTest, WithoutASoundDeviceTheWindowSaysWhyAndTheBoxStaysClear) {
    rig.sound.available = false;
    Create();
    auto* reason = Child<QLabel>(*form, "lblUnavailable");
    EXPECT_EQ(reason->text(), "No sound output device");
    EXPECT_FALSE(reason->isHidden());
    EXPECT_FALSE(EnableBox()->isEnabled());
    rig.manager.SetEnabled(true);  // a stored "on" from the settings file
    // Without a sound device, the box stays unchecked even though the manager reports itself
    // enabled.
    EXPECT_FALSE(EnableBox()->isChecked());
}

TEST_F(VoIPFormTest, EnablingWhileConnectedStartsTheStream) {
    Create();
    rig.manager.SetConnected(true);
    // Take empties the encoder's output, so the next check sees only what the click sent.
    rig.encoder.Take();
    EnableBox()->click();
    EXPECT_TRUE(rig.manager.IsStreaming());
    EXPECT_TRUE(Child<QGroupBox>(*form, "grpboxStreamingVoIP")->isEnabled());
    // Without the firewall mode, the route names the link's local address, 192.168.1.20.
    EXPECT_THAT(rig.encoder.Take(), ElementsAre("N222 0 2 192.168.1.20"));
    EXPECT_TRUE(Child<QLabel>(*form, "lblUnavailable")->isHidden());
    EXPECT_THAT(messages, IsEmpty());
}

TEST_F(VoIPFormTest, FirewallChoiceEnablesTheAddressAndSendsIt) {
    Create();
    rig.Start();
    rig.encoder.Take();
    auto* editor = Child<Ipv4AddressEdit>(*form, "FirewallIPAddressEditor");
    EXPECT_FALSE(editor->isEnabled());
    Child<QRadioButton>(*form, "rbInternet")->click();
    EXPECT_TRUE(editor->isEnabled());
    EXPECT_FALSE(Child<QLabel>(*form, "lblLocalIPs")->isEnabled());
    editor->selectAll();
    // After selectAll, the typed keys replace the whole address.
    QTest::keyClicks(editor, "203.0.113.9");
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(rig.manager.FirewallAddress(), "203.0.113.9");
    EXPECT_THAT(messages, ElementsAre("VoIP IP Address is invalid"));  // 0.0.0.0 is too short
    // In firewall mode, the route command names the typed public address in place of the local
    // one.
    EXPECT_THAT(rig.encoder.Take(), ElementsAre("N222 0 2 203.0.113.9"));
}

// "Get Public IP Address" opens only a web page from the settings file, and only in firewall mode.
TEST_F(VoIPFormTest, PublicAddressButtonNeedsAWebPageAndTheFirewallMode) {
    struct Case {
        const char* address;
        bool firewall;
        bool enabled;
        const char* tooltip;
    };
    // Rows: no page, or a page that is not http or https, leaves the button disabled with a
    // tooltip giving the reason. An https page enables the button only in firewall mode, and in
    // both modes the tooltip shows the address.
    const Case cases[] = {
        {"", true, false, "No public address page is set (PublicAddressUrl in the settings file)."},
        {"file:///etc/passwd", true, false,
         "The public address page (PublicAddressUrl in the settings file) is not an http or https "
         "address."},
        {"https://address.example/", true, true, "https://address.example/"},
        {"https://address.example/", false, false, "https://address.example/"},
    };
    Create();
    EnableBox()->click();  // the group's controls follow the enable box
    auto* button = Child<QPushButton>(*form, "GetIPButton");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        rig.manager.SetUseFirewall(c.firewall);
        form->SetPublicAddressPage(c.address);
        EXPECT_EQ(button->isEnabled(), c.enabled);
        EXPECT_EQ(button->toolTip(), c.tooltip);
    }
    // The last row leaves a valid page with the firewall off, so choosing Internet alone enables
    // the button.
    Child<QRadioButton>(*form, "rbInternet")->click();
    EXPECT_TRUE(button->isEnabled());
}

TEST_F(VoIPFormTest, LatencySpinnersSetTheManagerAndShowStoredValuesUpTo14) {
    ApplicationSettings settings;
    settings.PlaybackLatency = 14;
    settings.CaptureLatency = 2;
    // The settings reach the manager before the window exists, so the spinners first show the
    // stored values, including 14.
    rig.manager.ApplySettings(settings);
    Create();
    auto* playback = Child<QSpinBox>(*form, "edtPlaybackLatency");
    auto* capture = Child<QSpinBox>(*form, "edtCaptureLatency");
    EXPECT_EQ(playback->value(), 14);
    EXPECT_EQ(capture->value(), 2);
    // Each spinner change goes straight to the manager's matching setter.
    playback->setValue(3);
    capture->setValue(9);
    EXPECT_EQ(rig.manager.PlaybackLatency(), 3);
    EXPECT_EQ(rig.manager.CaptureLatency(), 9);
}

TEST_F(VoIPFormTest, CountersShowAndClear) {
    Create();
    rig.Start();
    // A full chunk from another host raises only the address count; the 100-byte datagram raises
    // only the fragment count. The labels show these after RefreshCounters.
    rig.Datagram(voip::kChunkBytes, 1, kOtherAddress);
    rig.Datagram(100);
    form->RefreshCounters();
    EXPECT_EQ(Child<QLabel>(*form, "lblAddress")->text(), "1");
    EXPECT_EQ(Child<QLabel>(*form, "lblFragment")->text(), "1");
    // Clearing resets the manager's counters and the labels without another RefreshCounters.
    Child<QPushButton>(*form, "ClearCounterButton")->click();
    EXPECT_EQ(Child<QLabel>(*form, "lblAddress")->text(), "0");
    EXPECT_EQ(rig.manager.Counters(), VoipCounters{});
}

TEST_F(VoIPFormTest, UpdateShowsTheCursorsOfTheNextChunk) {
    Create();
    rig.Start();
    Child<QPushButton>(*form, "Button4")->click();
    rig.Datagram(voip::kChunkBytes);
    form->RefreshCounters();
    // After Button4 and one chunk, both cursor labels read 0.
    EXPECT_EQ(Child<QLabel>(*form, "lblCurrent")->text(), "0");
    EXPECT_EQ(Child<QLabel>(*form, "lblFill")->text(), "0");
}

TEST_F(VoIPFormTest, RedrawSendsNothing) {
    Create();
    rig.Start();
    rig.encoder.Take();
    // Loading, showing and hiding the window only redraw it; none of these may put a command on
    // the link.
    form->ShowSettings();
    form->show();
    form->hide();
    EXPECT_THAT(rig.encoder.Take(), IsEmpty());
}

// ---- routing ----

void SetText(char (&field)[16], const char* text) {
    // At most 15 characters are copied into a zeroed field, so the text is always terminated;
    // longer text is cut short.
    std::memset(field, 0, sizeof field);
    std::strncpy(field, text, sizeof field - 1);
}

class VoIPRoutingFormTest : public testing::Test {
protected:
    // The mirror is filled before the form is built, so the form starts from these values; each
    // telnet address editor first shows 127.0.0.1.
    VoIPRoutingFormTest() {
        SetText(mirror->voip_address_string, "10.1.1.1");
        for (int i = 0; i < 4; ++i) {
            SetText(mirror->multi_voip_address_string[i], "127.0.0.1");
        }
        form =
            std::make_unique<TVoIPRoutingForm>(*mirror, encoder.encoder, encoder.sink, nullptr,
                                               [this](const QString& text) { messages << text; });
    }
    QCheckBox* Box(const char* name) { return Child<QCheckBox>(*form, name); }
    Ipv4AddressEdit* Editor(const char* name) { return Child<Ipv4AddressEdit>(*form, name); }
    // Replaces the address with typed keys, as the operator would.
    void Type(const char* name, const char* text) {
        // After selectAll, the typed keys replace the whole text.
        Editor(name)->selectAll();
        QTest::keyClicks(Editor(name), text);
    }

    // The form keeps a reference to the mirror, which is declared before the form and so outlives
    // it.
    std::unique_ptr<DeviceMirror> mirror = std::make_unique<DeviceMirror>();
    EncoderOverFakeSink encoder;
    std::unique_ptr<TVoIPRoutingForm> form;
    QStringList messages;
};

struct MirroredAddressCase {
    const char* mirrored;
    const char* shown;
};

void PrintTo(const MirroredAddressCase& c, std::ostream* os) {
    *os << '"' << c.mirrored << "\" shows \"" << c.shown << '"';
}

class RoutingAddressFill : public VoIPRoutingFormTest,
                           public testing::WithParamInterface<MirroredAddressCase> {};

TEST_P(RoutingAddressFill, TakesOnlyWholeAddresses) {
    SetText(mirror->multi_voip_address_string[1], GetParam().mirrored);
    form->Fill();
    EXPECT_EQ(Editor("Telnet2Address")->text(), GetParam().shown);
    EXPECT_THAT(encoder.Take(), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Addresses, RoutingAddressFill,
                         testing::Values(MirroredAddressCase{"0.0.0.0", "0.0.0.0"},
                                         MirroredAddressCase{"10.0.0.7", "10.0.0.7"},
                                         MirroredAddressCase{"", "127.0.0.1"},
                                         MirroredAddressCase{"10.0.0", "127.0.0.1"},
                                         MirroredAddressCase{"300.1.1.1", "127.0.0.1"}),
                         [](const auto& info) { return "Row" + std::to_string(info.index); });

TEST_F(VoIPRoutingFormTest, FillShowsTheMirrorAndSendsNothing) {
    mirror->voip_enabled = true;
    mirror->multi_voip_enabled[2] = true;
    // voip_active = 1 lights the first status light through its "lit" property.
    mirror->voip_active = 1;
    form->Fill();
    EXPECT_TRUE(Box("cbVoIPRoutingEnabled")->isChecked());
    EXPECT_TRUE(Box("cbTelnet3")->isChecked());
    EXPECT_FALSE(Box("cbTelnet1")->isChecked());
    EXPECT_EQ(Editor("VoIPRoutingAddress")->text(), "10.1.1.1");
    EXPECT_TRUE(Child<QLabel>(*form, "ApdStatusLight1")->property("lit").toBool());
    EXPECT_THAT(encoder.Take(), IsEmpty());
}

TEST_F(VoIPRoutingFormTest, TelnetRoutesAreEditableOnlyAfterEnableEditingAndStaySo) {
    EXPECT_FALSE(Box("cbTelnet2")->isEnabled());
    EXPECT_FALSE(Editor("Telnet2Address")->isEnabled());
    Child<QPushButton>(*form, "btnEnableEditing")->click();
    // Enabling editing shows one message, hides its button and limits the window to 253 pixels
    // high; a later Fill leaves the telnet controls enabled.
    EXPECT_EQ(messages.size(), 1);
    EXPECT_TRUE(Child<QPushButton>(*form, "btnEnableEditing")->isHidden());
    EXPECT_EQ(form->maximumHeight(), 253);
    form->Fill();
    EXPECT_TRUE(Box("cbTelnet2")->isEnabled());
    EXPECT_TRUE(Editor("Telnet2Address")->isEnabled());
}

TEST_F(VoIPRoutingFormTest, RouteBoxesAndAddressesSendTheRouteCommand) {
    Child<QPushButton>(*form, "btnEnableEditing")->click();
    Box("cbTelnet2")->click();
    Box("cbTelnet2")->click();
    Box("cbVoIPRoutingEnabled")->click();
    Type("Telnet3Address", "10.0.0.7");
    QTest::keyClick(Editor("Telnet3Address"), Qt::Key_Return);
    Type("VoIPRoutingAddress", "10.0.");  // not yet an address: refused, nothing sent
    QTest::keyClick(Editor("VoIPRoutingAddress"), Qt::Key_Return);
    EXPECT_THAT(encoder.Take(),
                ElementsAre("N222 2 1", "N222 2 0", "N222 5 1", "N222 3 2 10.0.0.7"));
    // The first message comes from Enable Editing; the second refuses the partial address, quoting
    // the typed text. The editor then reverts to the mirrored 10.1.1.1.
    ASSERT_EQ(messages.size(), 2);
    EXPECT_TRUE(messages[1].contains("\"10.0.\" is not an address")) << messages[1].toStdString();
    EXPECT_EQ(Editor("VoIPRoutingAddress")->text(), "10.1.1.1") << "the gateway's again";
}

// Typing stays through reports until it is committed; Enter commits the address and presses no
// button (Enable Editing stays unpressed); Escape takes the typed text back.
TEST_F(VoIPRoutingFormTest, TypedAddressSurvivesReportsAndEnterPressesNoButton) {
    form->show();
    Type("VoIPRoutingAddress", "10.2.2.2");
    // The mirror changes while the operator is typing, yet the refresh keeps the typed text and
    // sends nothing.
    SetText(mirror->voip_address_string, "10.1.1.9");
    form->RefreshVoIPRouting();
    EXPECT_EQ(Editor("VoIPRoutingAddress")->text(), "10.2.2.2");
    EXPECT_THAT(encoder.Take(), IsEmpty());
    // Enter sends the route address only: Enable Editing stays visible, no message appears and
    // telnet 1 stays disabled.
    QTest::keyClick(Editor("VoIPRoutingAddress"), Qt::Key_Return);
    EXPECT_THAT(encoder.Take(), ElementsAre("N222 5 2 10.2.2.2"));
    EXPECT_FALSE(Child<QPushButton>(*form, "btnEnableEditing")->isHidden());
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_FALSE(Editor("Telnet1Address")->isEnabled());
    // Once the address is committed, the next refresh shows the mirror's value again.
    form->RefreshVoIPRouting();
    EXPECT_EQ(Editor("VoIPRoutingAddress")->text(), "10.1.1.9") << "the gateway's answer";

    Type("VoIPRoutingAddress", "10.3");
    // Escape puts back the mirrored address, leaves the window open and sends nothing.
    QTest::keyClick(Editor("VoIPRoutingAddress"), Qt::Key_Escape);
    EXPECT_EQ(Editor("VoIPRoutingAddress")->text(), "10.1.1.9");
    EXPECT_TRUE(form->isVisible());
    EXPECT_THAT(encoder.Take(), IsEmpty());
}

}  // namespace
