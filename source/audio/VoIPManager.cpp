// The VoIP manager's inputs, the derived streaming and capturing states, and the per-chunk paths.
#include "source/audio/VoIPManager.h"

#include <cstring>

#include "source/encoder/CommandEncoder.h"
#include "source/settings/ApplicationSettings.h"

namespace {

// SendAddressToGateway refuses any address text shorter than this before it checks the parse.
constexpr int kMinimumAddressLength = 7;  // "1.2.3.4"

}  // namespace

// The manager holds only references to its collaborators, so each must outlive it.
VoIPManager_t::VoIPManager_t(CommandEncoder& encoder, VoipSocket& socket, VoipSound& sound,
                             VoipLostTimer& lost_timer, const VoipLinkInfo& link)
    : encoder_(encoder), socket_(socket), sound_(sound), lost_timer_(lost_timer), link_(link) {}

void VoIPManager_t::SetEnabled(bool enabled) {
    // Needs the telnet link (the gateway sends to the address the link comes from) and a sound
    // device to play into.
    enabled_ = enabled && link_.IsTelnetLink() && sound_.PlaybackAvailable();
    // Update runs before the view is told, and the view gets the effective value: an enable
    // refused for lack of a telnet link or sound device shows as unchecked.
    Update();
    if (view_ != nullptr) {
        view_->ShowEnabled(enabled_);
    }
}

void VoIPManager_t::SetConnected(bool connected) {
    connected_ = connected;
    Update();
}

void VoIPManager_t::SetTransmitting(bool transmitting) {
    transmitting_ = transmitting;
    Update();
}

// The address mode chooses which address the gateway is told, so it is resent at once; while not
// streaming this sends the off command instead.
void VoIPManager_t::SetUseFirewall(bool use_firewall) {
    use_firewall_ = use_firewall;
    SendAddressToGateway();
    if (view_ != nullptr) {
        view_->ShowUseFirewall(use_firewall_);
    }
}

// Resent at once for the same reason; outside the firewall mode the stored address is kept but not
// used.
void VoIPManager_t::SetFirewallAddress(const std::string& address) {
    firewall_address_ = address;
    SendAddressToGateway();
}

void VoIPManager_t::SetPlaybackLatency(int chunks) {
    ring_.SetLatency(voip::ClampLatency(chunks));
}

void VoIPManager_t::SetCaptureLatency(int chunks) {
    capture_latency_ = voip::ClampLatency(chunks);
}

// SetEnabled runs first, so its Update sees the stored enable before the latencies and address
// change; the address is set before the mode so the mode's resend uses the stored address.
void VoIPManager_t::ApplySettings(const ApplicationSettings& settings) {
    SetEnabled(settings.BuiltInVoIPEn);
    SetPlaybackLatency(settings.PlaybackLatency);
    SetCaptureLatency(settings.CaptureLatency);
    SetFirewallAddress(settings.FirewallIP);
    SetUseFirewall(settings.ConnectViaInternetNotLan);
}

void VoIPManager_t::StoreSettings(ApplicationSettings& settings) const {
    // The effective state is stored, so an enable that was refused is saved as off.
    settings.BuiltInVoIPEn = enabled_;
    settings.PlaybackLatency = PlaybackLatency();
    settings.CaptureLatency = capture_latency_;
    settings.ConnectViaInternetNotLan = use_firewall_;
    settings.FirewallIP = firewall_address_;
}

// Acts only on transitions of the two derived states, except on the first call, which runs both
// branches even when nothing changed: with all inputs false it stops the ring, timer and capture
// and sends the off command once.
void VoIPManager_t::Update() {
    const bool first = !updated_once_;
    updated_once_ = true;

    const bool streaming = enabled_ && connected_;
    if (first || streaming != streaming_) {
        // Set before SendAddressToGateway, which sends only the off command while streaming_ is
        // false.
        streaming_ = streaming;
        if (streaming_) {
            SendAddressToGateway();
            PointSocketAtGateway();
            // The first chunk goes to slot 0 and the ring waits stopped at byte 0; start_pending_
            // lets OnDatagram start playback on that chunk.
            ring_.ResetWriter();
            ring_.Stop();
            ring_.SetPlayPosition(0);
            start_pending_ = true;
        } else {
            ring_.Stop();
            lost_timer_.Stop();
            start_pending_ = false;
            encoder_.SetVoipStream(false, "");
            if (view_ != nullptr) {
                view_->ShowStatusPanel(2, "Streaming Stopped.");
            }
        }
    }

    // Capturing needs streaming, so losing the stream also stops capture in this same call.
    const bool capturing = streaming_ && transmitting_;
    if (first || capturing != capturing_) {
        capturing_ = capturing;
        if (capturing_) {
            PointSocketAtGateway();
            // The capture ring is reset before the device starts delivering boundaries.
            capture_.Reset();
            sound_.StartCapture();
        } else {
            sound_.StopCapture();
        }
    }
}

void VoIPManager_t::PointSocketAtGateway() {
    const std::string gateway = link_.GatewayAddress();
    const auto address = voip::ParseDottedIPv4(gateway);
    // On a failed parse gateway_ becomes 0, and OnDatagram then counts every datagram as an
    // address error.
    gateway_ = address.value_or(0);
    if (!address) {
        if (view_ != nullptr) {
            view_->ShowStatusPanel(1, "Invalid host.");
        }
        return;
    }
    // In the firewall mode the socket binds to any local address; otherwise to the link's local
    // address, the one the gateway is told.
    socket_.SetRemoteHost(gateway_, use_firewall_ ? std::string() : link_.LocalAddress());
    if (view_ != nullptr) {
        view_->ShowConnectionLabel("VoIP Connection: " + gateway);
    }
}

void VoIPManager_t::SendAddressToGateway() {
    // The off command carries no address: only a stream about to use the address needs a valid one.
    if (!streaming_) {
        encoder_.SetVoipStream(false, "");
        return;
    }
    const std::string address = use_firewall_ ? firewall_address_ : link_.LocalAddress();
    // Only a dotted address reaches the command; anything else, and the unset 0.0.0.0, is
    // refused before sending.
    const auto parsed = voip::ParseDottedIPv4(address);
    if (address.size() < kMinimumAddressLength || !parsed || *parsed == 0) {
        if (view_ != nullptr) {
            view_->ShowMessage("VoIP IP Address is invalid");
        }
        return;
    }
    encoder_.SetVoipStream(streaming_, address);
}

// Checks run in order: sender, announced size, copy, timer restart, byte swap, short fragment,
// sound device, placement.
void VoIPManager_t::OnDatagram(const std::uint8_t* data, std::size_t read, std::size_t announced,
                               std::uint32_t sender) {
    // Only the gateway's audio is played.
    if (gateway_ == 0 || sender != gateway_) {
        ++counters_.address;
        return;
    }
    // A datagram longer than one chunk is dropped whole and does not restart the lost timer.
    if (announced > voip::kChunkBytes) {
        ++counters_.fragment;
        return;
    }
    // Keeps the copy within the fixed 128-byte buffer.
    if (read > voip::kChunkBytes) {
        read = voip::kChunkBytes;
    }
    std::memcpy(receive_buffer_, data, read);
    if (read < announced && view_ != nullptr) {
        view_->ShowMessage("Error in UdpSocket->ReadBuffer");
    }
    // Restarted before the short-fragment check: any gateway datagram of at most one chunk keeps
    // the stream counted as alive.
    lost_timer_.Restart();
    voip::SwapNetworkOrder(receive_buffer_, read);
    if (read < voip::kChunkBytes) {
        ++counters_.fragment;
        return;
    }
    if (!sound_.PlaybackAvailable()) {
        return;
    }
    ring_.Place(receive_buffer_);
    if (cursors_requested_) {
        cursors_requested_ = false;
        reported_cursors_ = ring_.LastCursors();
    }
    // With Lp 7 the first chunk sees ahead 0, is placed as an underflow in slot 8 and the writer
    // moves to 9; playback then starts at byte 0, eight slots (64 ms) before that chunk.
    if (start_pending_) {
        start_pending_ = false;
        ring_.Stop();
        ring_.SetPlayPosition(0);
        ring_.Play();
        if (ring_.Playing() && view_ != nullptr) {
            view_->ShowStatusPanel(2, "Streaming...");
        }
    }
}

// Each requested report is handed out once and then cleared.
std::optional<RingCursors> VoIPManager_t::TakeCursors() {
    auto cursors = reported_cursors_;
    reported_cursors_.reset();
    return cursors;
}

void VoIPManager_t::OnVoipLost() {
    lost_timer_.Stop();
    // No gateway datagram for 250 ms: the looping ring is zeroed so it plays silence instead of
    // repeating its last 128 ms; playback itself goes on.
    ring_.Silence();
}

void VoIPManager_t::OnCaptureBoundary(int index) {
    if (in_capture_handler_ && view_ != nullptr) {
        view_->ShowMessage("StreamChunk(int) went reentrant");
    }
    // Only the outermost call clears the flag, so a nested call leaves it set for the caller.
    const bool outer = !in_capture_handler_;
    in_capture_handler_ = true;
    // Audio leaves only while push-to-talk is held, whatever the device still delivers.
    if (capturing_) {
        // Sends the chunk Lc slots behind the boundary, wrapped into 0..15: index 3 with Lc 7
        // gives (-4 % 16 + 16) % 16 = 12.
        const int slot =
            ((index - capture_latency_) % voip::kRingSlots + voip::kRingSlots) % voip::kRingSlots;
        std::memcpy(send_buffer_, capture_.Slot(slot), voip::kChunkBytes);
        // Swapped in the copy, so the capture ring keeps host order.
        voip::SwapNetworkOrder(send_buffer_, voip::kChunkBytes);
        socket_.Send(send_buffer_, voip::kChunkBytes);
        ++sent_datagrams_;
    }
    if (outer) {
        in_capture_handler_ = false;
    }
}
