// SerialCommClass: the console's byte link to the gateway's text console. Recognises the prompt
// texts in the incoming stream, cuts out and CRC-checks the remote-logging blocks and hands them
// to the mirror, and writes commands and text to the gateway.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "source/link/CommandSink.h"
#include "source/link/ConnectionCommands.h"
#include "source/link/ConnectionSettingsSource.h"
#include "source/link/LinkHooks.h"
#include "source/link/LinkPort.h"
#include "source/link/StreamMatcher.h"
#include "zir_345/crc.h"

class SerialCommClass final : public CommandSink, public LinkPortListener {
public:
    static constexpr std::size_t kMaxReadSize = 4096;
    // A remote-logging block larger than this is dropped and a full resynchronisation is forced;
    // the gateway's whole report is a small fraction of it.
    static constexpr std::size_t kDefaultBlockSizeLimit = 8u << 20;

    // The port of each kind; the connection settings choose which one OpenLink uses. Both may be
    // the same object.
    SerialCommClass(LinkPort& serial_port, LinkPort& tcp_port,
                    const ConnectionSettingsSource& settings, WaitClock& clock);
    ~SerialCommClass() override;
    SerialCommClass(const SerialCommClass&) = delete;
    SerialCommClass& operator=(const SerialCommClass&) = delete;

    // Collaborators, set once at start-up; a missing one is skipped.
    void SetEventSink(LinkEventSink* sink) { event_sink_ = sink; }
    void SetMirrorHooks(MirrorHooks* mirror) { mirror_ = mirror; }
    void SetView(LinkView* view) { view_ = view; }
    void SetFirmwareCheckView(FirmwareCheckView* view) { firmware_view_ = view; }
    void SetConnectionCommands(ConnectionCommands* commands) { commands_ = commands; }

    // Closes the port if open and opens it with the current settings; false when it cannot be
    // opened (or the old one not closed).
    bool OpenLink();
    // Why the last OpenLink failed; kind Unknown when the port did not say (or the old port
    // could not be closed).
    const LinkPortOpenFailure& LastOpenFailure() const { return open_failure_; }
    // Switches remote logging off, then closes the port (up to 10 tries, 100 ms apart); false
    // when the port reports an error while closing.
    bool CloseLink();
    bool IsSerialLink() const;

    // One received chunk: its trigger events and complete blocks, in stream order.
    void ReceiveText(std::string_view text);
    // Every byte taken by ReceiveText so far; lets the connection manager tell a slow gateway
    // from a silent one.
    std::uint64_t BytesReceived() const { return bytes_received_; }
    // Looks for the next occurrence of text (the echo of a command about to be sent). A step that
    // waits for the answer to that command asks EventFollowsEcho() while handling a trigger: a
    // prompt read late but sent before the command was seen is not its answer.
    void WatchForEcho(std::string_view text);
    bool EventFollowsEcho() const;

    // CommandSink
    void SendCommand(std::string_view text, bool expect_update) override;
    bool SendingEnabled() const override { return sending_enabled_; }
    void SetSendingEnabled(bool enabled) override { sending_enabled_ = enabled; }

    // Writes the text unchanged; false (the text dropped) when the port is closed or fails.
    bool SendText(std::string_view text);
    // One character at a time, each after a 100 ms wait that processes window messages.
    void SendTextPaced(std::string_view text);

    // Comparisons of the gateway's firmware version (mirrored BuildDateTimeCurrent).
    bool FirmwareVersionIs(std::string_view version) const;
    bool FirmwareVersionAtMost(std::string_view version) const;
    // Fills the synchronizer window; false when the firmware version is unknown or older than the
    // console.
    bool CheckFirmwareAgainstConsole();

    // LinkPortListener
    void DataReceived(const char* data, std::size_t length) override;
    void TcpConnected() override;
    void TcpDisconnected() override;
    void TcpError(int error_number) override;

    std::uint16_t SequenceCounter() const { return sequence_counter_; }
    std::uint32_t RemoteCrc() const { return remote_crc_.value(); }
    std::size_t BufferedBytes() const { return buffer_.size() - buffer_dead_; }
    bool TriggersRegistered() const { return triggers_registered_; }
    void SetBlockSizeLimit(std::size_t limit) { block_size_limit_ = limit; }

private:
    void RegisterTriggers() { triggers_registered_ = true; }
    void Matched(int index, std::uint64_t end, int& last_queued);
    bool InBlockValue(std::uint64_t begin) const;
    bool OnBlockFirstLine(std::uint64_t begin);
    void StartBlockLine(std::uint64_t at);
    char ByteAt(std::uint64_t offset) const {
        return buffer_[buffer_dead_ + (offset - buffer_base_)];
    }
    void HandlePending();
    void ExtractBlock(std::uint64_t end_marker);
    void BoundBuffer();
    void DiscardBefore(std::uint64_t offset);
    void HandleBlock(std::string_view block);
    void CheckRemoteCrc(std::string_view block);
    void LookForEcho(std::string_view text);
    void Dispatch(int event);
    LinkPort& PortForSettings() const;

    LinkPort& serial_port_;
    LinkPort& tcp_port_;
    LinkPort* open_port_ = nullptr;
    LinkPortOpenFailure open_failure_;
    const ConnectionSettingsSource& settings_;
    WaitClock& clock_;
    LinkEventSink* event_sink_ = nullptr;
    MirrorHooks* mirror_ = nullptr;
    LinkView* view_ = nullptr;
    FirmwareCheckView* firmware_view_ = nullptr;
    ConnectionCommands* commands_ = nullptr;

    bool triggers_registered_ = false;
    std::uint64_t bytes_received_ = 0;
    bool sending_enabled_ = true;
    std::uint16_t sequence_counter_ = 0;
    crc_t remote_crc_;

    // The receive buffer holds the stream from offset buffer_base_ on, starting buffer_dead_ bytes
    // into buffer_ (the text before is discarded, and erased only once it outweighs the rest, so
    // trimming stays linear in the bytes received). Matching is done once per byte as it arrives;
    // what the matcher found waits in these queues until handled, so a chunk received while an
    // earlier one is being handled (a nested event loop) keeps stream order.
    StreamMatcher matcher_;
    std::string buffer_;
    std::size_t buffer_dead_ = 0;
    std::uint64_t buffer_base_ = 0;
    // Where the stream stands, for telling the gateway's own lines from text inside a stored value:
    // whether a block is open (a start marker, no end marker yet), the start of the current line,
    // the text after the last start marker, and how far that text is known to be blank.
    bool block_open_ = false;
    std::uint64_t line_start_ = 0;
    std::uint64_t block_anchor_ = 0;
    std::uint64_t block_blank_until_ = 0;
    bool block_has_text_ = false;
    struct Pending {
        int event;         // a trigger event, or kBlockEnd
        std::uint64_t at;  // offset of the end marker; for a trigger, just past its text
    };
    static constexpr int kBlockEnd = -1;
    std::deque<Pending> pending_;
    // The echo watched for: its text, the stream's last bytes while not yet found (a text split
    // over two reads), and the offset just past it once found; and where the trigger being
    // handled ends.
    std::string echo_text_;
    std::string echo_tail_;
    std::optional<std::uint64_t> echo_end_;
    std::uint64_t event_end_ = 0;
    std::uint64_t last_queued_end_ = 0;
    // Offsets of the start markers still in the buffer, rising; the oldest leave from the front,
    // many at once (a stream of start markers that never end costs one search per read).
    class OffsetQueue {
    public:
        bool empty() const { return head_ == offsets_.size(); }
        std::uint64_t front() const { return offsets_[head_]; }
        void push_back(std::uint64_t offset) { offsets_.push_back(offset); }
        void DropBelow(std::uint64_t bound);

    private:
        std::vector<std::uint64_t> offsets_;
        std::size_t head_ = 0;
    };
    OffsetQueue start_markers_;
    std::size_t block_size_limit_ = kDefaultBlockSizeLimit;
};
