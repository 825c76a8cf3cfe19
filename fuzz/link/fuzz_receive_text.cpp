// Arbitrary bytes from the gateway, cut into arbitrary pieces, through the link's receive path into
// the real device mirror. Besides the sanitizers, a plain model of the receive path (the whole
// buffer searched again after every piece, the trigger texts compared at every byte) must agree
// with the link on every event, every block and its CRC, and the link's buffer must stay bounded.
// Stored values that hold the link's own texts (a description "RemoteCRC 0x...", "ZORA>", a block
// marker) must count as neither prompt nor marker.
//
// Input: a flags byte, a parameter byte, a count n (mod 17), n piece sizes, then the stream. The
// pieces take the sizes in turn; a size byte of 200 or more means (size - 200) * 128 bytes, so
// reads of more than 4096 bytes occur too.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "source/app/MirrorLinkAdaptor.h"
#include "source/link/LinkEvents.h"
#include "source/link/SerialCommClass.h"
#include "source/mirror/DeviceMirror.h"
#include "tests/support/LinkFakes.h"
#include "zir_345/internal_error.h"

namespace {

constexpr unsigned kThroughPort = 1u << 0;    // pieces arrive as port notifications
constexpr unsigned kAlternate = 1u << 1;      // every other piece takes the other path
constexpr unsigned kSmallLimit = 1u << 2;     // block size limit from the parameter byte
constexpr unsigned kNestOnTrigger = 1u << 3;  // a trigger event takes the next piece meanwhile
constexpr unsigned kNestOnCrc = 1u << 4;      // so does a CRC result
constexpr unsigned kTerminal = 1u << 5;       // terminal window visible
// Bits 6-7: how the triggers get registered.
enum Registration { kSerialOpen = 0, kTcpAtOnce = 1, kTcpBeforePiece = 2, kNever = 3 };

constexpr int kMaxNesting = 3;
constexpr std::size_t kReadSize = 4096;
constexpr std::string_view kStart = "{Start Remote Logging}";
constexpr std::string_view kEnd = "{End Remote Logging}";
constexpr std::uint64_t kTail = kStart.size() - 1;

[[noreturn]] void Fail(const char* what, int line) {
    std::fprintf(stderr, "broken at fuzz_receive_text.cpp:%d: %s\n", line, what);
    std::abort();
}
#define FUZZ_CHECK(cond)           \
    do {                           \
        if (!(cond)) {             \
            Fail(#cond, __LINE__); \
        }                          \
    } while (0)

// ---- fakes around the link ----------------------------------------------------------------------

class FuzzPort final : public LinkPort {
public:
    void SetListener(LinkPortListener* listener) override { listener_ = listener; }
    bool Open(const LinkPortSettings&) override { return open_ = true; }
    bool Close() override {
        open_ = false;
        return true;
    }
    bool IsOpen() const override { return open_; }
    bool Write(std::string_view) override { return open_; }
    LinkPortListener* Listener() const { return listener_; }

private:
    LinkPortListener* listener_ = nullptr;
    bool open_ = false;
};

class FuzzClock final : public WaitClock {
public:
    void WaitProcessingEvents(int) override {}
    void Sleep(int) override {}
};

class FuzzView final : public LinkView {
public:
    void SetStatusPanel(int, const std::string&) override {}
    bool TerminalVisible() const override { return visible; }
    void TerminalAddText(std::string_view text) override { terminal_bytes += text.size(); }
    bool visible = false;
    std::size_t terminal_bytes = 0;
};

// Between the link and the real mirror: records what the mirror is handed.
class RecordingMirrorHooks final : public MirrorHooks {
public:
    explicit RecordingMirrorHooks(MirrorHooks& inner) : inner_(inner) {}
    // The reader gets a copy of exactly the block's size: in the link's buffer the text after
    // the block would hide a read past its end from the address sanitizer.
    void ReadPersistentText(const char* text, std::size_t length) override {
        blocks.emplace_back(text, length);
        const std::unique_ptr<char[]> exact(new char[length]);
        std::copy(text, text + length, exact.get());
        inner_.ReadPersistentText(exact.get(), length);
    }
    void RefreshOpenWindows(std::uint32_t remote_crc, int command_source,
                            std::uint16_t sequence_counter) override {
        refresh_crcs.push_back(remote_crc);
        inner_.RefreshOpenWindows(remote_crc, command_source, sequence_counter);
    }
    bool CommandsCaughtUp(int command_source, std::uint16_t sequence_counter) override {
        return inner_.CommandsCaughtUp(command_source, sequence_counter);
    }
    void FrequencyImportCaughtUp() override { inner_.FrequencyImportCaughtUp(); }
    std::string GatewayFirmwareVersion() const override { return inner_.GatewayFirmwareVersion(); }

    std::vector<std::string> blocks;
    std::vector<std::uint32_t> refresh_crcs;

private:
    MirrorHooks& inner_;
};

// ---- the plain model ----------------------------------------------------------------------------

// Bit by bit: non-reflected, polynomial 0x04C11DB7, carriage returns left out.
std::uint32_t AddCrc(std::uint32_t crc, std::string_view text) {
    for (char c : text) {
        if (c == '\r') {
            continue;
        }
        crc ^= static_cast<std::uint32_t>(static_cast<unsigned char>(c)) << 24;
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc & 0x80000000u) != 0 ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
        }
    }
    return crc;
}

bool ReadHex32(std::string_view text, std::uint32_t& value) {
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ') {
        text.remove_prefix(1);
    }
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ') {
        text.remove_suffix(1);
    }
    if (text.size() < 3 || text.substr(0, 2) != "0x") {
        return false;
    }
    text.remove_prefix(2);
    while (text.size() > 1 && text.front() == '0') {
        text.remove_prefix(1);
    }
    if (text.size() > 8) {
        return false;
    }
    value = 0;
    for (char c : text) {
        const char* digits = "0123456789abcdef";
        const char lower = (c >= 'A' && c <= 'F') ? static_cast<char>(c - 'A' + 'a') : c;
        const char* at = lower == '\0' ? nullptr : std::strchr(digits, lower);
        if (at == nullptr) {
            return false;
        }
        value = value * 16 + static_cast<std::uint32_t>(at - digits);
    }
    return true;
}

class PlainModel {
public:
    explicit PlainModel(std::size_t limit) : limit_(limit) {}

    void SetRegistered() { registered_ = true; }

    // One text as ReceiveText takes it, byte by byte: every text that ends at a byte is checked
    // there against the whole stream.
    void Receive(std::string_view text) {
        int last_event = -1;  // a trigger queued twice in a row within one read counts once
        for (char c : text) {
            stream_ += c;
            buffer_ += c;
            const std::size_t end = stream_.size();
            if (c == '\n') {
                line_ = end;
            } else if (EndsWith(kStart)) {
                if (!InValue(end - kStart.size())) {
                    open_ = true;
                    LineAfterStart(end);
                }
            } else if (EndsWith(kEnd)) {
                if (!InValue(end - kEnd.size())) {
                    EndOfBlock(end);
                    open_ = false;
                    last_event = -1;
                }
            } else if (registered_) {
                for (const auto& trigger : kTriggerTexts) {
                    const std::string_view t = trigger.text;
                    if (!EndsWith(t)) {
                        continue;
                    }
                    const std::size_t begin = end - t.size();
                    const bool counts =
                        trigger.event == SynchHandle ? FirstLine(begin) : !InValue(begin);
                    if (counts && last_event != trigger.event) {
                        events.push_back(trigger.event);
                        last_event = trigger.event;
                    }
                }
            }
        }
        // Open blocks that outgrew the limit are given up, oldest first; the block then begins at
        // the next start marker.
        bool dropped = false;
        for (;;) {
            const std::size_t s = buffer_.find(kStart);
            if (s == std::string::npos || stream_.size() - (base_ + s) <= limit_) {
                break;
            }
            buffer_.erase(0, s + 1);
            base_ += s + 1;
            dropped = true;
        }
        if (dropped) {
            const std::size_t s = buffer_.find(kStart);
            open_ = s != std::string::npos;
            const std::size_t text_begin = open_ ? base_ + s + kStart.size() : 0;
            if (open_ && text_begin > line_) {
                LineAfterStart(text_begin);
            } else if (open_ && text_begin > anchor_) {
                anchor_ = text_begin;
            }
            if (!open_) {
                events.push_back(FORCE_RESYNC);
            }
        }
    }

    // What the link keeps: from the first open block on, else the marker-sized tail after the
    // last block.
    std::uint64_t ExpectedBuffered() const {
        const std::uint64_t end = stream_.size();
        const std::size_t s = buffer_.find(kStart);
        if (s != std::string::npos) {
            return end - (base_ + s);
        }
        return end - std::max<std::uint64_t>(last_cut_, end > kTail ? end - kTail : 0);
    }

    std::uint64_t Bytes() const { return stream_.size(); }
    std::uint32_t Crc() const { return crc_; }

    std::vector<int> events;
    std::vector<std::string> blocks;
    std::vector<std::uint32_t> block_crcs;

private:
    bool EndsWith(std::string_view t) const {
        return stream_.size() >= t.size() &&
               std::string_view(stream_).substr(stream_.size() - t.size()) == t;
    }
    static bool ValueLine(char first) { return first == '<' || first == '[' || first == 'i'; }
    static bool Blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
    // Inside a stored value: on a variable line of an open block, after the line's first byte.
    bool InValue(std::size_t begin) const {
        return open_ && begin > line_ && ValueLine(stream_[line_]);
    }
    void LineAfterStart(std::size_t at) { line_ = anchor_ = at; }
    // Only blanks from the last start marker to begin.
    bool FirstLine(std::size_t begin) const {
        if (!open_ || begin < anchor_) {
            return false;
        }
        for (std::size_t i = anchor_; i < begin; ++i) {
            if (!Blank(stream_[i])) {
                return false;
            }
        }
        return true;
    }

    void EndOfBlock(std::size_t end) {
        const std::size_t e = buffer_.size() - kEnd.size();
        const std::size_t s = buffer_.find(kStart);
        if (s != std::string::npos && s < e) {
            std::string block = buffer_.substr(s + kStart.size(), e - s - kStart.size());
            const int event = Check(block);
            if (event >= 0) {
                events.push_back(event);
            }
            blocks.push_back(std::move(block));
            block_crcs.push_back(crc_);
        }
        buffer_.clear();
        base_ = end;
        last_cut_ = end;
    }

    // The gateway's lines: "Clear Remote CRC" right after a start marker (the block's beginning,
    // or a start marker not in a value), blanks allowed, resets the CRC; the last line beginning
    // with "RemoteCRC" carries it.
    int Check(std::string_view block) {
        if (block.empty()) {
            return -1;
        }
        std::size_t from = std::string_view::npos;
        std::size_t tail = std::string_view::npos;
        std::size_t line = 0;
        for (std::size_t i = 0; i <= block.size(); ++i) {
            const bool after_start =
                i == 0 || (i >= kStart.size() && line == i &&
                           block.substr(i - kStart.size(), kStart.size()) == kStart);
            if (after_start) {
                std::size_t k = i;
                while (k < block.size() && Blank(block[k])) {
                    ++k;
                }
                if (block.substr(k, 16) == "Clear Remote CRC") {
                    from = k + 16;
                }
            }
            if (line == i && block.substr(i, 9) == "RemoteCRC") {
                tail = i;
            }
            if (i == block.size()) {
                break;
            }
            if (block[i] == '\n') {
                line = i + 1;
            } else if (block.substr(i, kStart.size()) == kStart &&
                       !(i > line && ValueLine(block[line]))) {
                line = i + kStart.size();
                // The bytes of the marker itself are skipped.
                i = line - 1;
            }
        }
        if (from != std::string_view::npos) {
            crc_ = 0;
        } else {
            from = 0;
        }
        const std::size_t to = tail == std::string_view::npos ? block.size() : tail;
        if (from < to) {
            crc_ = AddCrc(crc_, block.substr(from, to - from));
        }
        if (tail == std::string_view::npos) {
            return FORCE_RESYNC;
        }
        const std::string_view rest = block.substr(tail);
        const std::size_t hex = rest.find("0x");
        std::uint32_t value = 0;
        const bool ok = hex != std::string_view::npos && ReadHex32(rest.substr(hex), value);
        return ok && value == crc_ ? CORRECT_CRC_RECEIVED : FORCE_RESYNC;
    }

    std::size_t limit_;
    bool registered_ = false;
    std::string stream_;
    std::string buffer_;  // the stream after the last block's end marker
    std::uint64_t base_ = 0;
    std::uint64_t last_cut_ = 0;
    std::uint32_t crc_ = 0;
    bool open_ = false;
    std::size_t line_ = 0;
    std::size_t anchor_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool strict = [] {
        set_internal_error_handler([](const char* rule, const char* file, int line) {
            std::fprintf(stderr, "internal error: %s at %s:%d\n", rule, file, line);
            std::abort();
        });
        return true;
    }();
    static_cast<void>(strict);
    if (size < 3) {
        return 0;
    }
    const unsigned flags = data[0];
    const unsigned parameter = data[1];
    const std::size_t size_count = data[2] % 17u;
    if (size < 3 + size_count) {
        return 0;
    }
    const std::uint8_t* sizes = data + 3;
    const std::string_view stream(reinterpret_cast<const char*>(data + 3 + size_count),
                                  size - 3 - size_count);

    std::vector<std::string_view> pieces;
    for (std::size_t at = 0, turn = 0; at < stream.size(); ++turn) {
        std::size_t length = stream.size() - at;
        // All-zero sizes would never end; past that many pieces the rest comes at once.
        if (size_count != 0 && pieces.size() < stream.size() + 64) {
            const unsigned s = sizes[turn % size_count];
            length = std::min(length, s < 200 ? std::size_t{s} : std::size_t{s - 200u} * 128u);
        }
        pieces.push_back(stream.substr(at, length));
        at += length;
    }

    const bool nesting = (flags & (kNestOnTrigger | kNestOnCrc)) != 0;
    const std::size_t limit = (flags & kSmallLimit) != 0
                                  ? (parameter < 128 ? parameter : (parameter - 128u) * 64u)
                                  : SerialCommClass::kDefaultBlockSizeLimit;
    const auto registration = static_cast<Registration>(flags >> 6);
    const std::size_t register_at = parameter % 8u;

    alignas(DeviceMirror) static unsigned char storage[sizeof(DeviceMirror)];
    DeviceMirror* device = new (storage) DeviceMirror();
    {
        MirrorLinkAdaptor adaptor(*device);
        int import_steps = 0;
        adaptor.SetFrequencyImportStep([&] { ++import_steps; });
        RecordingMirrorHooks mirror(adaptor);
        FuzzPort port;
        FakeSettings settings;
        FuzzClock clock;
        FuzzView view;
        view.visible = (flags & kTerminal) != 0;
        FakeFirmwareCheckView firmware_view;
        RecordingEventSink sink;
        sink.command_source = static_cast<int>(parameter % 20u);
        SerialCommClass link(port, port, settings, clock);
        link.SetEventSink(&sink);
        link.SetMirrorHooks(&mirror);
        link.SetView(&view);
        link.SetFirmwareCheckView(&firmware_view);
        link.SetBlockSizeLimit(limit);
        PlainModel model(limit);

        if (registration == kSerialOpen) {
            FUZZ_CHECK(link.OpenLink());
            FUZZ_CHECK(link.TriggersRegistered());
            model.SetRegistered();
        } else if (registration != kNever) {
            settings.port.kind = LinkPortKind::dlWinsock;
            FUZZ_CHECK(link.OpenLink());
            FUZZ_CHECK(!link.TriggersRegistered());
        }

        std::size_t next = 0;
        int depth = 0;
        std::function<void()> feed_next = [&] {
            const std::size_t k = next++;
            if ((registration == kTcpAtOnce && k == 0) ||
                (registration == kTcpBeforePiece && k == register_at)) {
                port.Listener()->TcpConnected();
                model.SetRegistered();
            }
            const std::string_view piece = pieces[k];
            const bool through_port =
                ((flags & kThroughPort) != 0) != ((flags & kAlternate) != 0 && k % 2 == 1);
            // The model first: a nested piece reaches it after this one, as on the wire.
            if (through_port) {
                for (std::size_t at = 0; at < piece.size(); at += kReadSize) {
                    const std::string_view read = piece.substr(at, kReadSize);
                    std::string without_nul(read);
                    without_nul.erase(std::remove(without_nul.begin(), without_nul.end(), '\0'),
                                      without_nul.end());
                    model.Receive(without_nul);
                }
                port.Listener()->DataReceived(piece.data(), piece.size());
            } else {
                model.Receive(piece);
                link.ReceiveText(piece);
            }
        };
        sink.on_event = [&](int event) {
            const bool is_crc = event == CORRECT_CRC_RECEIVED || event == FORCE_RESYNC;
            const bool nest = is_crc ? (flags & kNestOnCrc) != 0 : (flags & kNestOnTrigger) != 0;
            if (nest && depth < kMaxNesting && next < pieces.size()) {
                ++depth;
                feed_next();
                --depth;
            }
        };

        while (next < pieces.size()) {
            feed_next();
            // Whatever happened meanwhile, the buffer holds no more than the open blocks.
            FUZZ_CHECK(link.BufferedBytes() <= std::max<std::uint64_t>(limit, kTail));
            if (!nesting && limit >= 2 * kStart.size()) {
                FUZZ_CHECK(link.BufferedBytes() == model.ExpectedBuffered());
            }
        }

        FUZZ_CHECK(link.BytesReceived() == model.Bytes());
        FUZZ_CHECK(mirror.refresh_crcs.size() == mirror.blocks.size());
        // Nested pieces move the moments the limit is applied at, so with a limit in reach the
        // blocks given up (and with them events, blocks and CRC) may differ from the model's.
        if (!nesting || limit == SerialCommClass::kDefaultBlockSizeLimit) {
            FUZZ_CHECK(link.RemoteCrc() == model.Crc());
            FUZZ_CHECK(sink.events == model.events);
            if ((flags & kNestOnCrc) == 0) {
                FUZZ_CHECK(mirror.blocks == model.blocks);
                FUZZ_CHECK(mirror.refresh_crcs == model.block_crcs);
            } else {
                // A block whose CRC result takes further blocks is read after them.
                std::vector<std::string> got = mirror.blocks;
                std::vector<std::string> want = model.blocks;
                std::sort(got.begin(), got.end());
                std::sort(want.begin(), want.end());
                FUZZ_CHECK(got == want);
            }
        }
        if (!view.visible) {
            FUZZ_CHECK(view.terminal_bytes == 0);
        }
        // FUZZ_LINK_VERBOSE=1 lists what a single input raised, to check a seed or a reproducer.
        static const bool verbose = std::getenv("FUZZ_LINK_VERBOSE") != nullptr;
        if (verbose) {
            std::fprintf(stderr, "%zu pieces, %zu blocks, events:", pieces.size(),
                         mirror.blocks.size());
            for (int event : sink.events) {
                std::fprintf(stderr, " %s", EventName(event).c_str());
            }
            std::fprintf(stderr, "\n");
        }

        // The firmware version as the fuzzed blocks left it.
        static_cast<void>(link.FirmwareVersionIs("V3.17"));
        static_cast<void>(link.FirmwareVersionAtMost("V3.17"));
        static_cast<void>(link.CheckFirmwareAgainstConsole());
    }
    device->~DeviceMirror();
    return 0;
}
