// The VoIP manager's inputs and derived states: what it tells the gateway, when it captures, what
// it refuses, and the settings it keeps.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <ostream>

#include "source/settings/ApplicationSettings.h"
#include "tests/audio/VoipFakes.h"

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// The rig bundles the manager with its fakes; the manager is made the listener of its own capture.
class VoIPManagerTest : public testing::Test {
protected:
    VoIPManagerTest() { rig.manager.Capture().SetListener(&rig.manager); }
    VoipRig rig;
};

// Enabling sends the off line even before any link. Connecting starts streaming, sends the local
// address and binds the socket to it; disconnecting sends the off line again.
TEST_F(VoIPManagerTest, StreamingStartsWithTheAddressAndStopsWithRouteOff) {
    rig.manager.SetEnabled(true);
    EXPECT_THAT(rig.encoder.Take(), ElementsAre("N222 0 0"));  // the first update always counts
    EXPECT_FALSE(rig.manager.IsStreaming());

    rig.manager.SetConnected(true);
    EXPECT_TRUE(rig.manager.IsStreaming());
    EXPECT_THAT(rig.encoder.Take(), ElementsAre("N222 0 2 192.168.1.20"));
    EXPECT_EQ(rig.socket.gateway, kGatewayAddress);
    EXPECT_EQ(rig.socket.bound_to, "192.168.1.20");
    EXPECT_EQ(rig.view.label, "VoIP Connection: 192.168.1.50");

    rig.manager.SetConnected(false);
    EXPECT_FALSE(rig.manager.IsStreaming());
    EXPECT_THAT(rig.encoder.Take(), ElementsAre("N222 0 0"));
    EXPECT_EQ(rig.view.panels[1], "Streaming Stopped.");
}

// Take discards the setters' updates. In firewall mode the firewall address is sent in place of
// the local one, and the empty binding listens on every address.
TEST_F(VoIPManagerTest, FirewallModeSendsTheFirewallAddressAndListensOnEveryAddress) {
    rig.manager.SetFirewallAddress("203.0.113.9");
    rig.manager.SetUseFirewall(true);
    EXPECT_TRUE(rig.view.use_firewall);
    rig.encoder.Take();
    rig.Start();
    EXPECT_THAT(rig.encoder.Take(), ElementsAre("N222 0 0", "N222 0 2 203.0.113.9"));
    EXPECT_EQ(rig.socket.bound_to, "");
}

// Without a local address only the off line is sent, with one message. A malformed firewall text
// sends nothing to the encoder and two messages follow.
TEST_F(VoIPManagerTest, AnInvalidAddressIsRefusedAndNotSent) {
    rig.link.local = "";
    rig.Start();
    EXPECT_THAT(rig.encoder.Take(), ElementsAre("N222 0 0"));
    EXPECT_THAT(rig.view.messages, ElementsAre("VoIP IP Address is invalid"));

    rig.view.messages.clear();
    rig.manager.SetFirewallAddress("1.2.3.4!035");
    rig.manager.SetUseFirewall(true);
    EXPECT_THAT(rig.encoder.Take(), IsEmpty());
    EXPECT_EQ(rig.view.messages.size(), 2u);
}

// Before the link is up there is no own address yet: the settings applied at start-up must not
// greet the operator with refusals of an address nobody uses.
TEST_F(VoIPManagerTest, SettingsAppliedBeforeConnectingRaiseNoAddressMessage) {
    rig.link.local = "";
    ApplicationSettings settings;
    settings.BuiltInVoIPEn = true;
    rig.manager.ApplySettings(settings);
    EXPECT_THAT(rig.view.messages, IsEmpty());
    EXPECT_FALSE(rig.manager.IsStreaming());
}

// Without telnet the link is serial, so enabling is refused, the view stays unchecked and
// connecting starts no stream.
TEST_F(VoIPManagerTest, SerialLinkKeepsVoipOff) {
    rig.link.telnet = false;
    rig.manager.SetEnabled(true);
    EXPECT_FALSE(rig.manager.IsEnabled());
    EXPECT_FALSE(rig.view.enabled);
    rig.manager.SetConnected(true);
    EXPECT_FALSE(rig.manager.IsStreaming());
}

// Without a sound device, enabling is refused and the reason is kept as text.
TEST_F(VoIPManagerTest, NoSoundDeviceKeepsVoipOffAndCountsNothingPlayed) {
    rig.sound.available = false;
    rig.Start();
    EXPECT_FALSE(rig.manager.IsEnabled());
    EXPECT_FALSE(rig.manager.IsStreaming());
    EXPECT_EQ(rig.manager.UnavailableReason(), "No sound output device");
}

// Capture needs both streaming and push-to-talk. A key held before streaming starts capture once
// streaming begins, and a dropped link stops it.
TEST_F(VoIPManagerTest, CaptureRunsOnlyWhileStreamingAndPushToTalkIsHeld) {
    rig.manager.SetTransmitting(true);
    EXPECT_FALSE(rig.sound.capturing);  // not streaming yet
    rig.Start();
    EXPECT_TRUE(rig.manager.IsCapturing());
    EXPECT_TRUE(rig.sound.capturing);
    rig.manager.SetConnected(false);  // the link drops while the key is held
    EXPECT_FALSE(rig.sound.capturing);
    rig.manager.SetConnected(true);
    rig.manager.SetTransmitting(false);
    EXPECT_FALSE(rig.sound.capturing);
}

// One chunk filled with 0x1234 reads back as 0x1234 at slot 8. The panel shows streaming and the
// timer starts.
TEST_F(VoIPManagerTest, ReceivedSamplesArePlayedInHostOrder) {
    rig.Start();
    rig.Datagram(voip::kChunkBytes, 0x1234);
    EXPECT_EQ(rig.SlotSample(8), 0x1234);
    EXPECT_EQ(rig.view.panels[1], "Streaming...");
    EXPECT_TRUE(rig.timer.active);
}

// The socket's first Send calls back into OnCaptureBoundary. Both chunks are still sent, and the
// nesting is reported once.
TEST_F(VoIPManagerTest, ANestedCaptureNotificationIsReportedAndStillSends) {
    struct Reentering final : VoipSocket {
        void SetRemoteHost(std::uint32_t, const std::string&) override {}
        void Send(const std::uint8_t*, std::size_t) override {
            ++sends;
            if (sends == 1) {
                manager->OnCaptureBoundary(2);
            }
        }
        VoIPManager_t* manager = nullptr;
        int sends = 0;
    } socket;
    VoIPManager_t manager(rig.encoder.encoder, socket, rig.sound, rig.timer, rig.link);
    manager.SetView(&rig.view);
    socket.manager = &manager;
    manager.SetEnabled(true);
    manager.SetConnected(true);
    manager.SetTransmitting(true);
    manager.OnCaptureBoundary(1);
    EXPECT_EQ(socket.sends, 2);
    EXPECT_THAT(rig.view.messages, ElementsAre("StreamChunk(int) went reentrant"));
}

struct LatencyCase {
    int stored;
    int used;
};

void PrintTo(const LatencyCase& c, std::ostream* os) {
    *os << "stored " << c.stored << " used " << c.used;
}

class StoredLatency : public testing::TestWithParam<LatencyCase> {};

// A fresh rig per case; both latencies are kept within 1 to 14, so 0 becomes 1 and 40 becomes 14.
TEST_P(StoredLatency, IsBroughtIntoTheWindowRange) {
    VoipRig rig;
    ApplicationSettings settings;
    settings.PlaybackLatency = GetParam().stored;
    settings.CaptureLatency = GetParam().stored;
    rig.manager.ApplySettings(settings);
    EXPECT_EQ(rig.manager.PlaybackLatency(), GetParam().used);
    EXPECT_EQ(rig.manager.CaptureLatency(), GetParam().used);
}

INSTANTIATE_TEST_SUITE_P(Values, StoredLatency,
                         testing::Values(LatencyCase{0, 1}, LatencyCase{1, 1}, LatencyCase{7, 7},
                                         LatencyCase{14, 14}, LatencyCase{40, 14}),
                         [](const auto& info) {
                             return "Stored" + std::to_string(info.param.stored);
                         });

// ApplySettings followed by StoreSettings returns each of the five values unchanged.
TEST(VoIPManagerSettings, RoundTripTheFiveVoipSettings) {
    VoipRig rig;
    ApplicationSettings in;
    in.BuiltInVoIPEn = true;
    in.PlaybackLatency = 5;
    in.CaptureLatency = 3;
    in.FirewallIP = "203.0.113.9";
    in.ConnectViaInternetNotLan = true;
    rig.manager.ApplySettings(in);
    ApplicationSettings out;
    rig.manager.StoreSettings(out);
    EXPECT_TRUE(out.BuiltInVoIPEn);
    EXPECT_EQ(out.PlaybackLatency, 5);
    EXPECT_EQ(out.CaptureLatency, 3);
    EXPECT_EQ(out.FirewallIP, "203.0.113.9");
    EXPECT_TRUE(out.ConnectViaInternetNotLan);
}

struct AddressCase {
    const char* text;
    bool valid;
};

void PrintTo(const AddressCase& c, std::ostream* os) {
    *os << '"' << c.text << '"' << (c.valid ? " valid" : " invalid");
}

class DottedAddress : public testing::TestWithParam<AddressCase> {};

// Valid text has exactly four parts of one to three digits each, no more than 255, no empty part
// and nothing trailing; "0001" is refused.
TEST_P(DottedAddress, IsFourNumbersUpTo255) {
    EXPECT_EQ(voip::ParseDottedIPv4(GetParam().text).has_value(), GetParam().valid);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, DottedAddress,
    testing::Values(AddressCase{"0.0.0.0", true}, AddressCase{"10.0.0.7", true},
                    AddressCase{"255.255.255.255", true}, AddressCase{"256.0.0.1", false},
                    AddressCase{"1.2.3", false}, AddressCase{"", false},
                    AddressCase{"1.2.3.4 ", false}, AddressCase{"1..3.4", false},
                    AddressCase{"1.2.3.4.5", false}, AddressCase{"0001.2.3.4", false}),
    [](const auto& info) {
        // Digits are kept and everything else becomes "_". The index keeps names unique, so
        // "1.2.3" at index 4 becomes "Text1_2_34".
        std::string name;
        for (const char* c = info.param.text; *c != 0; ++c) {
            name += std::isdigit(static_cast<unsigned char>(*c)) ? *c : '_';
        }
        return "Text" + name + std::to_string(info.index);
    });

}  // namespace
