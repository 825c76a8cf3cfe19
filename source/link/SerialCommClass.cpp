// The device link: receive path (trigger events, block extraction, CRC check), send path and the
// firmware version checks.
#include "source/link/SerialCommClass.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "ConsoleVersion.h"
#include "source/link/FirmwareVersion.h"
#include "source/link/LinkEvents.h"

namespace {

constexpr std::string_view kStartMarker = "{Start Remote Logging}";
constexpr std::string_view kEndMarker = "{End Remote Logging}";
constexpr std::string_view kClearRemoteCrc = "Clear Remote CRC";
constexpr std::string_view kRemoteCrc = "RemoteCRC";

constexpr int kStartMarkerIndex = static_cast<int>(kTriggerTexts.size());
constexpr int kEndMarkerIndex = kStartMarkerIndex + 1;

// Enough of the stream's tail to hold the beginning of a start marker whose end is still to come.
constexpr std::uint64_t kMarkerTail = kStartMarker.size() - 1;

std::vector<std::string_view> MatchedTexts() {
    std::vector<std::string_view> texts;
    for (const auto& trigger : kTriggerTexts) {
        texts.push_back(trigger.text);
    }
    texts.push_back(kStartMarker);
    texts.push_back(kEndMarker);
    return texts;
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ') {
        text.remove_prefix(1);
    }
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ') {
        text.remove_suffix(1);
    }
    return text;
}

// "0x" and up to a 32-bit value of hexadecimal digits, nothing else.
bool ParseHex32(std::string_view text, std::uint32_t& value) {
    if (text.size() < 3 || text.substr(0, 2) != "0x") {
        return false;
    }
    std::uint64_t result = 0;
    for (char c : text.substr(2)) {
        int digit;
        if (c >= '0' && c <= '9') {
            digit = c - '0';
        } else if (c >= 'a' && c <= 'f') {
            digit = c - 'a' + 10;
        } else if (c >= 'A' && c <= 'F') {
            digit = c - 'A' + 10;
        } else {
            return false;
        }
        result = result * 16 + static_cast<std::uint64_t>(digit);
        if (result > 0xFFFFFFFFu) {
            return false;
        }
    }
    value = static_cast<std::uint32_t>(result);
    return true;
}

std::string VersionLine(const char* label, const FirmwareVersionNumbers& version) {
    return std::string(label) + std::to_string(version.major) + "." +
           std::to_string(version.minor) + ".x";
}

}  // namespace

SerialCommClass::SerialCommClass(LinkPort& serial_port, LinkPort& tcp_port,
                                 const ConnectionSettingsSource& settings, WaitClock& clock)
    : serial_port_(serial_port),
      tcp_port_(tcp_port),
      settings_(settings),
      clock_(clock),
      matcher_(MatchedTexts()) {
    serial_port_.SetListener(this);
    tcp_port_.SetListener(this);
}

SerialCommClass::~SerialCommClass() {
    serial_port_.SetListener(nullptr);
    tcp_port_.SetListener(nullptr);
}

LinkPort& SerialCommClass::PortForSettings() const {
    return IsSerialLink() ? serial_port_ : tcp_port_;
}

bool SerialCommClass::IsSerialLink() const {
    return settings_.PortSettings().kind == LinkPortKind::dlWin32;
}

bool SerialCommClass::OpenLink() {
    open_failure_ = {};
    if (open_port_ != nullptr && open_port_->IsOpen() && !open_port_->Close()) {
        return false;
    }
    const LinkPortSettings settings = settings_.PortSettings();
    LinkPort& port = PortForSettings();
    open_port_ = &port;
    if (!port.Open(settings)) {
        open_failure_ = port.LastOpenFailure();
        return false;
    }
    // A TCP connection registers the triggers once it reports connected.
    if (settings.kind == LinkPortKind::dlWin32) {
        RegisterTriggers();
    }
    return true;
}

bool SerialCommClass::CloseLink() {
    if (commands_ != nullptr) {
        commands_->SetRemoteLogging(0);
    }
    LinkPort& port = open_port_ != nullptr ? *open_port_ : PortForSettings();
    for (int attempt = 0; attempt < 10; ++attempt) {
        if (!port.Close()) {
            return false;
        }
        clock_.Sleep(100);
        if (!port.IsOpen()) {
            break;
        }
    }
    return true;
}

void SerialCommClass::DataReceived(const char* data, std::size_t length) {
    while (length > 0) {
        const std::size_t read = std::min(length, kMaxReadSize);
        // A NUL ends the text of a read; the rest of that read is dropped.
        const void* nul = std::memchr(data, '\0', read);
        const std::size_t used =
            nul != nullptr ? static_cast<std::size_t>(static_cast<const char*>(nul) - data) : read;
        const std::string_view text(data, used);
        ReceiveText(text);
        if (view_ != nullptr && view_->TerminalVisible()) {
            view_->TerminalAddText(text);
        }
        data += read;
        length -= read;
    }
}

// Trigger events and blocks are handled in the order they appear in the stream, so a prompt that
// follows a block finds the block already read.
void SerialCommClass::ReceiveText(std::string_view text) {
    bytes_received_ += text.size();
    matcher_.Feed(text.data(), text.size(), [this](int index, std::uint64_t end) {
        if (index == kStartMarkerIndex) {
            start_markers_.push_back(end - kStartMarker.size());
        } else if (index == kEndMarkerIndex) {
            pending_.push_back({kBlockEnd, end - kEndMarker.size()});
        } else if (triggers_registered_) {
            pending_.push_back({kTriggerTexts[static_cast<std::size_t>(index)].event, 0});
        }
    });
    buffer_.append(text);
    HandlePending();
    BoundBuffer();
    if (view_ != nullptr) {
        view_->BytesReceived(bytes_received_);
    }
}

// What the matcher found waits in a queue until handled: a chunk received while an earlier one is
// being handled (a nested event loop) continues the same queue, so stream order is kept.
void SerialCommClass::HandlePending() {
    while (!pending_.empty()) {
        const Pending next = pending_.front();
        pending_.pop_front();
        if (next.event == kBlockEnd) {
            ExtractBlock(next.end_marker);
        } else {
            Dispatch(next.event);
        }
    }
}

// An end marker closes the block that begins at the first start marker before it; an end marker
// without one only discards the text up to it. The buffer is cut before the block is handled, so
// a chunk that arrives meanwhile finds it consistent.
void SerialCommClass::ExtractBlock(std::uint64_t end) {
    const std::uint64_t cut = end + kEndMarker.size();
    if (cut <= buffer_base_) {
        return;
    }
    const std::uint64_t old_base = buffer_base_;
    std::string taken = std::move(buffer_);
    buffer_.assign(taken, std::min<std::size_t>(cut - old_base, taken.size()));
    buffer_base_ = cut;

    std::string_view block;
    bool has_block = false;
    if (!start_markers_.empty() && start_markers_.front() < end) {
        const std::uint64_t text_begin = start_markers_.front() + kStartMarker.size();
        block = std::string_view(taken).substr(text_begin - old_base, end - text_begin);
        has_block = true;
    }
    while (!start_markers_.empty() && start_markers_.front() < buffer_base_) {
        start_markers_.pop_front();
    }
    if (has_block) {
        HandleBlock(block);
    }
}

// Text before the first start marker can never become part of a block, so it is dropped at once
// (only a marker-sized tail is kept when no block is open); the buffer then holds at most the
// blocks still arriving. If an open block outgrows the limit, earlier start markers whose end
// never came are given up first; a single block that large is dropped and a full resynchronisation
// forced, since its text would be missing from the CRC.
void SerialCommClass::BoundBuffer() {
    if (!pending_.empty()) {
        return;
    }
    const std::uint64_t stream_end = matcher_.Consumed();
    bool dropped_block = false;
    while (!start_markers_.empty() && stream_end - start_markers_.front() > block_size_limit_) {
        start_markers_.pop_front();
        dropped_block = start_markers_.empty();
    }
    std::uint64_t keep_from = start_markers_.empty()
                                  ? (stream_end > kMarkerTail ? stream_end - kMarkerTail : 0)
                                  : start_markers_.front();
    if (keep_from > buffer_base_) {
        buffer_.erase(0, std::min<std::size_t>(keep_from - buffer_base_, buffer_.size()));
        buffer_base_ = keep_from;
    }
    if (dropped_block) {
        Dispatch(FORCE_RESYNC);
    }
}

void SerialCommClass::HandleBlock(std::string_view block) {
    CheckRemoteCrc(block);
    if (mirror_ == nullptr) {
        return;
    }
    const int source = event_sink_ != nullptr ? event_sink_->CommandSource() : 25;
    mirror_->ReadPersistentText(block.data(), block.size());
    mirror_->RefreshOpenWindows(remote_crc_.value(), source, sequence_counter_);
    if (mirror_->CommandsCaughtUp(source, sequence_counter_)) {
        mirror_->FrequencyImportCaughtUp();
    }
}

// The CRC runs over all logged text since the last "Clear Remote CRC", carriage returns left out;
// each block ends with the gateway's value after "RemoteCRC".
void SerialCommClass::CheckRemoteCrc(std::string_view block) {
    if (block.empty()) {
        return;
    }
    const std::size_t tail_at = block.find(kRemoteCrc);
    const std::size_t covered_end = tail_at == std::string_view::npos ? block.size() : tail_at;
    std::size_t covered_begin = 0;
    const std::size_t clear_at = block.find(kClearRemoteCrc);
    if (clear_at != std::string_view::npos) {
        remote_crc_.reset();
        covered_begin = clear_at + kClearRemoteCrc.size();
    }
    if (covered_begin < covered_end) {
        remote_crc_.add_bytes_skipping_carriage_returns(
            block.substr(covered_begin, covered_end - covered_begin));
    }
    if (tail_at == std::string_view::npos) {
        Dispatch(FORCE_RESYNC);
        return;
    }
    const std::string_view tail = block.substr(tail_at);
    const std::size_t hex_at = tail.find("0x");
    std::uint32_t reported = 0;
    const bool readable =
        hex_at != std::string_view::npos && ParseHex32(Trim(tail.substr(hex_at)), reported);
    Dispatch(readable && reported == remote_crc_.value() ? CORRECT_CRC_RECEIVED : FORCE_RESYNC);
}

void SerialCommClass::Dispatch(int event) {
    if (event_sink_ != nullptr) {
        event_sink_->Dispatch(event);
    }
}

void SerialCommClass::SendCommand(std::string_view text, bool expect_update) {
    if (!sending_enabled_ || text.empty()) {
        return;
    }
    std::string framed;
    framed.reserve(text.size() + 2);
    if (text.front() != '!') {
        framed += '!';
    }
    framed += text;
    if (text.back() != '!') {
        framed += '!';
    }
    LinkPort& port = open_port_ != nullptr ? *open_port_ : PortForSettings();
    if (!port.Write(framed)) {
        return;
    }
    if (expect_update) {
        if (view_ != nullptr) {
            view_->SetStatusPanel(3, "Updating...");
        }
        ++sequence_counter_;
        port.Write("N236 " + std::to_string(sequence_counter_) + "!");
    }
}

void SerialCommClass::SendText(std::string_view text) {
    LinkPort& port = open_port_ != nullptr ? *open_port_ : PortForSettings();
    port.Write(text);
}

void SerialCommClass::SendTextPaced(std::string_view text) {
    for (char c : text) {
        clock_.WaitProcessingEvents(100);
        SendText(std::string_view(&c, 1));
    }
}

void SerialCommClass::TcpConnected() {
    if (view_ != nullptr) {
        view_->SetStatusPanel(0, "Connected");
    }
    RegisterTriggers();
}

void SerialCommClass::TcpDisconnected() {
    if (view_ != nullptr) {
        view_->SetStatusPanel(0, "Disconnected");
    }
}

void SerialCommClass::TcpError(int error_number) {
    if (view_ != nullptr) {
        view_->SetStatusPanel(0, "Error #" + std::to_string(error_number));
    }
}

bool SerialCommClass::FirmwareVersionIs(std::string_view version) const {
    const std::string gateway = mirror_ != nullptr ? mirror_->GatewayFirmwareVersion() : "";
    return ParseFirmwareVersion(gateway) == ParseFirmwareVersion(version);
}

bool SerialCommClass::FirmwareVersionAtMost(std::string_view version) const {
    const std::string gateway = mirror_ != nullptr ? mirror_->GatewayFirmwareVersion() : "";
    return VersionAtMost(ParseFirmwareVersion(gateway), ParseFirmwareVersion(version));
}

bool SerialCommClass::CheckFirmwareAgainstConsole() {
    const std::string gateway = mirror_ != nullptr ? mirror_->GatewayFirmwareVersion() : "";
    const FirmwareVersionNumbers console{console_version::kMajor, console_version::kMinor};
    FirmwareCheckView* view = firmware_view_;
    if (gateway.empty() || gateway.front() != 'V') {
        if (view != nullptr) {
            view->ClearMemo();
            view->AddMemoLine("Unable to determine ZORA11 firmware version");
            view->AddMemoLine(VersionLine("  Tovix     : V", console));
        }
        return false;
    }
    const FirmwareVersionNumbers firmware = ParseFirmwareVersion(gateway);
    if (firmware == console) {
        return true;
    }
    const bool firmware_older = VersionAtMost(firmware, console);
    if (view != nullptr) {
        view->ClearMemo();
        if (firmware_older) {
            view->SetUpdateFirmwareButtonVisible(true);
            view->SetCheckOnlineButtonVisible(false);
            view->AddMemoLine("Firmware Update Needed");
        } else {
            view->SetUpdateFirmwareButtonVisible(false);
            view->SetCheckOnlineButtonVisible(true);
            view->ShowMessage(
                "Tovix is older than the firmware.  Please check online for the latest version");
        }
        view->AddMemoLine(VersionLine("  Firmware: V", firmware));
        view->AddMemoLine(VersionLine("  Tovix     : V", console));
    }
    return !firmware_older;
}
