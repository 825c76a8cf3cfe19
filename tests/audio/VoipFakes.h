// Stand-ins for the VoIP manager's socket, sound devices, timer, link and window, and a fake clock
// that plays the ring as a sound device would (16 bytes per millisecond).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "source/audio/VoIPManager.h"
#include "source/audio/VoipHooks.h"
#include "tests/support/EncoderOverFakeSink.h"

// Records instead of sending: SetRemoteHost keeps the gateway address and local binding it was
// given, and each Send appends a copy of the datagram's bytes to `sent`, so tests can check both
// how many datagrams were sent and what each one held.
class FakeVoipSocket final : public VoipSocket {
public:
    void SetRemoteHost(std::uint32_t gateway_address, const std::string& local) override {
        gateway = gateway_address;
        bound_to = local;
    }
    void Send(const std::uint8_t* data, std::size_t size) override {
        // Each call becomes a separate entry, even when size is 0.
        sent.emplace_back(data, data + size);
    }
    std::uint32_t gateway = 0;
    std::string bound_to;
    std::vector<std::vector<std::uint8_t>> sent;
};

// The single flag `available` drives both answers; while it is true, the reason is an empty
// string.
class FakeVoipSound final : public VoipSound {
public:
    bool PlaybackAvailable() const override { return available; }
    std::string UnavailableReason() const override {
        return available ? std::string() : "No sound output device";
    }
    void StartCapture() override { capturing = true; }
    void StopCapture() override { capturing = false; }
    bool available = true;
    bool capturing = false;
};

// Restart arms the timer for voip::kLostTimeoutMs, but the timer never fires by itself: only
// VoipRig::Wait counts `remaining_ms` down and calls the manager when it runs out.
class FakeLostTimer final : public VoipLostTimer {
public:
    void Restart() override {
        active = true;
        remaining_ms = voip::kLostTimeoutMs;
    }
    void Stop() override { active = false; }
    bool active = false;
    int remaining_ms = 0;
};

class FakeVoipLink final : public VoipLinkInfo {
public:
    bool IsTelnetLink() const override { return telnet; }
    std::string LocalAddress() const override { return local; }
    std::string GatewayAddress() const override { return gateway; }
    bool telnet = true;
    std::string local = "192.168.1.20";
    std::string gateway = "192.168.1.50";
};

class FakeVoipView final : public VoipView {
public:
    void ShowEnabled(bool on) override { enabled = on; }
    void ShowUseFirewall(bool on) override { use_firewall = on; }
    void ShowConnectionLabel(const std::string& text) override { label = text; }
    void ShowStatusPanel(int panel, const std::string& text) override {
        // Panel 1 is stored in panels[0]; every other panel number is stored in panels[1].
        panels[panel == 1 ? 0 : 1] = text;
    }
    void ShowMessage(const std::string& text) override { messages.push_back(text); }
    void Log(const std::string&) override {}
    bool enabled = false;
    bool use_firewall = false;
    std::string label;
    std::array<std::string, 2> panels;
    std::vector<std::string> messages;
};

inline constexpr std::uint32_t kGatewayAddress = (192u << 24) | (168u << 16) | (1u << 8) | 50u;
inline constexpr std::uint32_t kOtherAddress = (192u << 24) | (168u << 16) | (1u << 8) | 77u;

// The manager with every outside part faked, streaming when Start() was called.
struct VoipRig {
    // The view is attached at construction, so the manager has somewhere to report before Start or
    // any datagram.
    VoipRig() { manager.SetView(&view); }

    void Start() {
        manager.SetEnabled(true);
        manager.SetConnected(true);
    }
    // The sound device plays for `ms` milliseconds; the VoIP-lost timer runs down.
    void Wait(int ms) {
        // ms is widened to size_t before multiplying, and the multiplication comes before the
        // division by 1000. At 16 bytes per millisecond, Wait(8) advances 128 bytes (one chunk)
        // and Wait(200) advances 3200.
        manager.Playback().Advance(static_cast<std::size_t>(ms) * voip::kBytesPerSecond / 1000);
        if (timer.active) {
            timer.remaining_ms -= ms;
            // The timer is marked inactive before OnVoipLost runs, so a Restart made from inside
            // that call re-arms it.
            if (timer.remaining_ms <= 0) {
                timer.active = false;
                manager.OnVoipLost();
            }
        }
    }
    // A datagram of `size` bytes whose samples all carry `value` (network order).
    void Datagram(std::size_t size, std::int16_t value = 0x1234,
                  std::uint32_t from = kGatewayAddress) {
        // The whole 256-byte buffer is filled with the value, high byte first, so any declared
        // size up to 256 reads real sample data.
        std::array<std::uint8_t, 256> bytes{};
        for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
            bytes[i] = static_cast<std::uint8_t>(static_cast<std::uint16_t>(value) >> 8);
            bytes[i + 1] = static_cast<std::uint8_t>(value & 0xFF);
        }
        // The bytes read are capped at one chunk while the declared size is passed on whole.
        // Datagram(200) hands over 128 read bytes with size 200; Datagram(100) hands over 100 and
        // 100.
        const std::size_t read = std::min<std::size_t>(size, voip::kChunkBytes);
        manager.OnDatagram(bytes.data(), read, size, from);
    }
    // The sample at the start of ring slot `slot`, in host order.
    std::int16_t SlotSample(int slot) {
        std::int16_t sample = 0;
        // The datagram was in network order, so getting back the value given to Datagram shows
        // that the manager stored it in host order.
        std::memcpy(&sample, manager.Playback().Bytes() + slot * voip::kChunkBytes, 2);
        return sample;
    }

    EncoderOverFakeSink encoder;
    FakeVoipSocket socket;
    FakeVoipSound sound;
    FakeLostTimer timer;
    FakeVoipLink link;
    FakeVoipView view;
    // Declared last, the manager is built after every part it holds and destroyed before them.
    VoIPManager_t manager{encoder.encoder, socket, sound, timer, link};
};
