// The device link: receive path (trigger events, block extraction, CRC check), send path and the
// firmware version checks.
#include "source/link/SerialCommClass.h"

#include <algorithm>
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
constexpr int kLineBreakIndex = kStartMarkerIndex + 2;

// Enough of the stream's tail to hold the beginning of a start marker whose end is still to come.
constexpr std::uint64_t kMarkerTail = kStartMarker.size() - 1;

// Discarded text is erased from the buffer's front once it is at least this large and outweighs
// what is kept.
constexpr std::size_t kMinimumCompaction = 4096;

std::vector<std::string_view> MatchedTexts() {
    std::vector<std::string_view> texts;
    for (const auto& trigger : kTriggerTexts) {
        texts.push_back(trigger.text);
    }
    texts.push_back(kStartMarker);
    texts.push_back(kEndMarker);
    texts.push_back("\n");
    return texts;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The first characters of the persistent format's variable lines (scalars, section headers and
// rows); stored values only ever occur on such lines.
bool StartsValueLine(char c) {
    return c == '<' || c == '[' || c == 'i';
}

// Where the gateway's own lines of a block are: its first line "Clear Remote CRC" when the block
// starts a full report, and its last line "RemoteCRC 0x..." with the CRC. A line starts at the
// block's beginning, after a line feed, and after a start marker that is not inside a stored
// value (a block whose end marker was lost runs on into the next one). A stored value never
// starts a line, so a value holding those texts is not taken for them.
struct GatewayLines {
    std::size_t after_clear = std::string_view::npos;  // covered text begins here (last one)
    std::size_t crc_line = std::string_view::npos;     // last line starting with "RemoteCRC"
};

GatewayLines FindGatewayLines(std::string_view block) {
    GatewayLines lines;
    const auto after_start_marker = [&](std::size_t at) {
        std::size_t first = at;
        while (first < block.size() && IsBlank(block[first])) {
            ++first;
        }
        if (block.substr(first, kClearRemoteCrc.size()) == kClearRemoteCrc) {
            lines.after_clear = first + kClearRemoteCrc.size();
        }
    };
    const auto line_at = [&](std::size_t at) {
        if (block.substr(at, kRemoteCrc.size()) == kRemoteCrc) {
            lines.crc_line = at;
        }
    };
    std::size_t line_start = 0;
    after_start_marker(0);
    line_at(0);
    for (std::size_t i = 0; i < block.size(); ++i) {
        if (block[i] == '\n') {
            line_start = i + 1;
            line_at(line_start);
        } else if (block[i] == '{' && block.substr(i, kStartMarker.size()) == kStartMarker &&
                   !(i > line_start && StartsValueLine(block[line_start]))) {
            line_start = i + kStartMarker.size();
            after_start_marker(line_start);
            line_at(line_start);
            i = line_start - 1;
        }
    }
    return lines;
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
    std::string without_nul;
    while (length > 0) {
        const std::size_t read = std::min(length, kMaxReadSize);
        std::string_view text(data, read);
        // NUL bytes (telnet pads a carriage return with one) carry nothing: only they are dropped.
        if (text.find('\0') != std::string_view::npos) {
            without_nul.assign(text);
            without_nul.erase(std::remove(without_nul.begin(), without_nul.end(), '\0'),
                              without_nul.end());
            text = without_nul;
        }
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
    // Room is made by dropping discarded text rather than by growing, once that text is a fair
    // share of the buffer (each compaction then moves at most twice what it drops).
    if (buffer_.size() + text.size() > buffer_.capacity() &&
        buffer_dead_ * 2 >= buffer_.size() - buffer_dead_) {
        buffer_.erase(0, buffer_dead_);
        buffer_dead_ = 0;
    }
    LookForEcho(text);
    // Appended first: the matcher looks back at the current line and block.
    buffer_.append(text);
    int last_queued = kBlockEnd - 1;
    matcher_.Feed(text.data(), text.size(), [this, &last_queued](int index, std::uint64_t end) {
        Matched(index, end, last_queued);
    });
    HandlePending();
    BoundBuffer();
    if (view_ != nullptr) {
        view_->BytesReceived(bytes_received_);
    }
}

void SerialCommClass::WatchForEcho(std::string_view text) {
    echo_text_.assign(text);
    echo_tail_.clear();
    echo_end_.reset();
}

bool SerialCommClass::EventFollowsEcho() const {
    return echo_end_.has_value() && event_end_ >= *echo_end_;
}

// Runs before the chunk is matched, so the echo's place is known when its triggers are handled.
void SerialCommClass::LookForEcho(std::string_view text) {
    if (echo_text_.empty() || echo_end_.has_value()) {
        return;
    }
    echo_tail_.append(text);
    const std::size_t found = echo_tail_.find(echo_text_);
    if (found != std::string::npos) {
        const std::uint64_t tail_begin = matcher_.Consumed() + text.size() - echo_tail_.size();
        echo_end_ = tail_begin + found + echo_text_.size();
        echo_tail_.clear();
        return;
    }
    const std::size_t keep = echo_text_.size() - 1;
    if (echo_tail_.size() > keep) {
        echo_tail_.erase(0, echo_tail_.size() - keep);
    }
}

// One text found in the stream. A trigger text or block marker inside a block's stored value (a
// description that reads "ZORA>") is neither prompt nor marker, and "Clear Remote CRC" counts only
// as the first line after a start marker. The same trigger repeated within one read is queued
// once: a run of prompts behind a step that waits (paced sending) would otherwise be replayed one
// after the other.
void SerialCommClass::Matched(int index, std::uint64_t end, int& last_queued) {
    if (index == kLineBreakIndex) {
        line_start_ = end;
        return;
    }
    if (index == kStartMarkerIndex) {
        const std::uint64_t begin = end - kStartMarker.size();
        start_markers_.push_back(begin);
        if (!InBlockValue(begin)) {
            block_open_ = true;
            StartBlockLine(end);
        }
        return;
    }
    if (index == kEndMarkerIndex) {
        const std::uint64_t begin = end - kEndMarker.size();
        if (InBlockValue(begin)) {
            return;
        }
        pending_.push_back({kBlockEnd, begin});
        last_queued = kBlockEnd;
        block_open_ = false;
        return;
    }
    if (!triggers_registered_) {
        return;
    }
    const TriggerText& trigger = kTriggerTexts[static_cast<std::size_t>(index)];
    const std::uint64_t begin = end - trigger.text.size();
    const bool counts =
        trigger.event == SynchHandle ? OnBlockFirstLine(begin) : !InBlockValue(begin);
    // A repeat is still queued when the watched echo came between the two.
    const bool repeat =
        last_queued == trigger.event &&
        !(echo_end_.has_value() && last_queued_end_ < *echo_end_ && begin >= *echo_end_);
    if (!counts || repeat) {
        return;
    }
    pending_.push_back({trigger.event, end});
    last_queued = trigger.event;
    last_queued_end_ = end;
}

// The text after a start marker begins a line, and may begin with "Clear Remote CRC".
void SerialCommClass::StartBlockLine(std::uint64_t at) {
    line_start_ = at;
    block_anchor_ = at;
    block_blank_until_ = at;
    block_has_text_ = false;
}

bool SerialCommClass::InBlockValue(std::uint64_t begin) const {
    return block_open_ && begin > line_start_ && StartsValueLine(ByteAt(line_start_));
}

// Only blanks between the last start marker and the text at begin. The scan goes on from where
// it stopped last, so a block holding many such texts is still read once.
bool SerialCommClass::OnBlockFirstLine(std::uint64_t begin) {
    if (!block_open_ || begin < block_anchor_) {
        return false;
    }
    while (!block_has_text_ && block_blank_until_ < begin) {
        block_has_text_ = !IsBlank(ByteAt(block_blank_until_));
        if (!block_has_text_) {
            ++block_blank_until_;
        }
    }
    return !block_has_text_;
}

// What the matcher found waits in a queue until handled: a chunk received while an earlier one is
// being handled (a nested event loop) continues the same queue, so stream order is kept.
void SerialCommClass::HandlePending() {
    while (!pending_.empty()) {
        const Pending next = pending_.front();
        pending_.pop_front();
        if (next.event == kBlockEnd) {
            ExtractBlock(next.at);
        } else {
            event_end_ = next.at;
            Dispatch(next.event);
        }
    }
}

// An end marker closes the block that begins at the first start marker before it; an end marker
// without one only discards the text up to it. The block is copied out and the buffer cut before
// it is handled, so a chunk that arrives meanwhile finds the buffer consistent.
void SerialCommClass::ExtractBlock(std::uint64_t end) {
    const std::uint64_t cut = end + kEndMarker.size();
    if (cut <= buffer_base_) {
        return;
    }
    std::string block;
    bool has_block = false;
    if (!start_markers_.empty() && start_markers_.front() < end) {
        const std::uint64_t text_begin = start_markers_.front() + kStartMarker.size();
        block.assign(buffer_, buffer_dead_ + (text_begin - buffer_base_), end - text_begin);
        has_block = true;
    }
    DiscardBefore(cut);
    start_markers_.DropBelow(buffer_base_);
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
    bool gave_up = false;
    if (!start_markers_.empty() && stream_end - start_markers_.front() > block_size_limit_) {
        start_markers_.DropBelow(stream_end - block_size_limit_);
        dropped_block = start_markers_.empty();
        gave_up = true;
    }
    if (gave_up) {
        // The block now begins at the next start marker still waiting, if any.
        block_open_ = !start_markers_.empty();
        const std::uint64_t text_begin =
            block_open_ ? start_markers_.front() + kStartMarker.size() : 0;
        if (block_open_ && text_begin > line_start_) {
            StartBlockLine(text_begin);
        } else if (block_open_ && text_begin > block_anchor_) {
            block_anchor_ = text_begin;
            block_blank_until_ = text_begin;
            block_has_text_ = false;
        }
    }
    const std::uint64_t keep_from = start_markers_.empty()
                                        ? (stream_end > kMarkerTail ? stream_end - kMarkerTail : 0)
                                        : start_markers_.front();
    DiscardBefore(keep_from);
    if (dropped_block) {
        Dispatch(FORCE_RESYNC);
    }
}

void SerialCommClass::OffsetQueue::DropBelow(std::uint64_t bound) {
    const auto first = offsets_.begin() + static_cast<std::ptrdiff_t>(head_);
    head_ =
        static_cast<std::size_t>(std::lower_bound(first, offsets_.end(), bound) - offsets_.begin());
    if (head_ == offsets_.size()) {
        offsets_.clear();
        head_ = 0;
    } else if (head_ >= kMinimumCompaction && head_ >= offsets_.size() - head_) {
        offsets_.erase(offsets_.begin(), offsets_.begin() + static_cast<std::ptrdiff_t>(head_));
        head_ = 0;
    }
}

void SerialCommClass::DiscardBefore(std::uint64_t offset) {
    if (offset <= buffer_base_) {
        return;
    }
    const std::size_t live = buffer_.size() - buffer_dead_;
    buffer_dead_ += static_cast<std::size_t>(std::min<std::uint64_t>(offset - buffer_base_, live));
    buffer_base_ = offset;
    if (buffer_dead_ >= kMinimumCompaction && buffer_dead_ >= buffer_.size() - buffer_dead_) {
        buffer_.erase(0, buffer_dead_);
        buffer_dead_ = 0;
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
// each block ends with the gateway's value on its "RemoteCRC" line. Both lines are recognised only
// where the gateway writes them (first and last line), never inside a stored value.
void SerialCommClass::CheckRemoteCrc(std::string_view block) {
    if (block.empty()) {
        return;
    }
    const GatewayLines lines = FindGatewayLines(block);
    const std::size_t tail_at = lines.crc_line;
    const std::size_t covered_end = tail_at == std::string_view::npos ? block.size() : tail_at;
    std::size_t covered_begin = 0;
    if (lines.after_clear != std::string_view::npos) {
        remote_crc_.reset();
        covered_begin = lines.after_clear;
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

bool SerialCommClass::SendText(std::string_view text) {
    LinkPort& port = open_port_ != nullptr ? *open_port_ : PortForSettings();
    return port.Write(text);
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
    const std::optional<FirmwareVersionNumbers> known = ReadFirmwareVersion(gateway);
    if (!known) {
        // An unknown version is shown as the gateway gave it; nothing offers to flash over it
        // (About still can).
        if (view != nullptr) {
            view->ClearMemo();
            view->SetUpdateFirmwareButtonVisible(false);
            view->AddMemoLine("Unable to determine ZORA11 firmware version");
            if (!gateway.empty()) {
                view->AddMemoLine("  Firmware: " + gateway);
            }
            view->AddMemoLine(VersionLine("  Tovix     : V", console));
        }
        return false;
    }
    const FirmwareVersionNumbers firmware = *known;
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
