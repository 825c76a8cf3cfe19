// What the VoIP manager needs from the outside: the UDP socket, the sound devices, the VoIP-lost
// timer, the link's addresses and the windows. Small interfaces, so tests drive the manager with
// fakes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The UDP socket on the VoIP port. Datagrams go to the remote host set last.
class VoipSocket {
public:
    virtual ~VoipSocket() = default;
    // Points the socket at the gateway (host-order IPv4) and binds it, if it is not yet bound, to
    // `local_address` (dotted text; empty for any), so it listens where the gateway was told.
    virtual void SetRemoteHost(std::uint32_t gateway, const std::string& local_address) = 0;
    virtual void Send(const std::uint8_t* data, std::size_t size) = 0;
};

// The sound devices. The playback device is driven through the playback ring.
class VoipSound {
public:
    virtual ~VoipSound() = default;
    // False when no output device could be opened: no ring is played and VoIP stays off.
    virtual bool PlaybackAvailable() const = 0;
    // Why VoIP is unavailable (shown in the window); empty when it is available.
    virtual std::string UnavailableReason() const = 0;
    virtual void StartCapture() = 0;
    virtual void StopCapture() = 0;
};

// The VoIP-lost timer: fires once, 250 ms after the last restart.
class VoipLostTimer {
public:
    virtual ~VoipLostTimer() = default;
    virtual void Restart() = 0;
    virtual void Stop() = 0;
};

// The current connection as VoIP sees it.
class VoipLinkInfo {
public:
    virtual ~VoipLinkInfo() = default;
    virtual bool IsTelnetLink() const = 0;
    // The computer's own address on the link to the gateway (dotted).
    virtual std::string LocalAddress() const = 0;
    // The gateway's address of the current connection settings (dotted).
    virtual std::string GatewayAddress() const = 0;
};

// The VoIP window and the main window's VoIP status label.
class VoipView {
public:
    virtual ~VoipView() = default;
    // The enable box (set without its click handler) and the controls of the settings group.
    virtual void ShowEnabled(bool enabled) = 0;
    virtual void ShowUseFirewall(bool use_firewall) = 0;
    // The main window's VoIP status label.
    virtual void ShowConnectionLabel(const std::string& text) = 0;
    // Status bar panel 1 (socket) or 2 (streaming).
    virtual void ShowStatusPanel(int panel, const std::string& text) = 0;
    virtual void ShowMessage(const std::string& text) = 0;
    virtual void Log(const std::string& line) = 0;
};
