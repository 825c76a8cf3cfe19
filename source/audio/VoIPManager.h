// VoIPManager_t: starts and stops the UDP audio from four inputs (the operator's enable switch,
// the connection, push-to-talk, the address mode), places received chunks in the playback ring
// and sends the captured chunks while push-to-talk is held.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "source/audio/CaptureRing.h"
#include "source/audio/PlaybackRing.h"
#include "source/audio/VoipHooks.h"

class CommandEncoder;
struct ApplicationSettings;

class VoIPManager_t final : public CaptureListener {
public:
    VoIPManager_t(CommandEncoder& encoder, VoipSocket& socket, VoipSound& sound,
                  VoipLostTimer& lost_timer, const VoipLinkInfo& link);

    void SetView(VoipView* view) { view_ = view; }

    // The four inputs.
    void SetEnabled(bool enabled);
    void SetConnected(bool connected);
    void SetTransmitting(bool transmitting);
    void SetUseFirewall(bool use_firewall);
    void SetFirewallAddress(const std::string& address);

    bool IsEnabled() const { return enabled_; }
    bool IsConnected() const { return connected_; }
    bool IsStreaming() const { return streaming_; }
    bool IsCapturing() const { return capturing_; }
    bool UsesFirewall() const { return use_firewall_; }
    const std::string& FirewallAddress() const { return firewall_address_; }
    // Why VoIP cannot be enabled at all (no sound device); empty when it can.
    std::string UnavailableReason() const { return sound_.UnavailableReason(); }

    // Lp and Lc in chunks, brought into 1..14.
    void SetPlaybackLatency(int chunks);
    void SetCaptureLatency(int chunks);
    int PlaybackLatency() const { return ring_.Latency(); }
    int CaptureLatency() const { return capture_latency_; }

    // The VOIPSection settings: applied at start-up, read back when saving.
    void ApplySettings(const ApplicationSettings& settings);
    void StoreSettings(ApplicationSettings& settings) const;

    // A datagram arrived: `announced` bytes from `sender` (host-order IPv4), of which `read`
    // (at most 128) are in `data`.
    void OnDatagram(const std::uint8_t* data, std::size_t read, std::size_t announced,
                    std::uint32_t sender);
    // The VoIP-lost timer fired.
    void OnVoipLost();
    // CaptureListener: the capture position reached slot boundary `index`.
    void OnCaptureBoundary(int index) override;

    // Tells the gateway where this connection's audio goes, or that it stops.
    void SendAddressToGateway();

    PlaybackRing& Playback() { return ring_; }
    CaptureRing& Capture() { return capture_; }
    const VoipCounters& Counters() const { return counters_; }
    void ClearCounters() { counters_ = {}; }
    // The next placed chunk reports its cursors to the window ("Update").
    void RequestCursors() { cursors_requested_ = true; }
    std::optional<RingCursors> TakeCursors();
    std::uint32_t SentDatagrams() const { return sent_datagrams_; }

private:
    void Update();
    void PointSocketAtGateway();

    CommandEncoder& encoder_;
    VoipSocket& socket_;
    VoipSound& sound_;
    VoipLostTimer& lost_timer_;
    const VoipLinkInfo& link_;
    VoipView* view_ = nullptr;

    bool enabled_ = false;
    bool connected_ = false;
    bool transmitting_ = false;
    bool streaming_ = false;
    bool capturing_ = false;
    bool use_firewall_ = false;
    std::string firewall_address_ = "0.0.0.0";
    bool updated_once_ = false;

    VoipCounters counters_;
    PlaybackRing ring_{counters_};
    CaptureRing capture_;
    int capture_latency_ = voip::kDefaultLatency;
    bool start_pending_ = false;
    std::uint32_t gateway_ = 0;
    bool in_capture_handler_ = false;
    bool cursors_requested_ = false;
    std::optional<RingCursors> reported_cursors_;
    std::uint32_t sent_datagrams_ = 0;
    // Fixed buffers: nothing is allocated per chunk.
    std::uint8_t receive_buffer_[voip::kChunkBytes] = {};
    std::uint8_t send_buffer_[voip::kChunkBytes] = {};
};
