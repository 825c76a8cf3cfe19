// The terminal's gateway side over the device link, the mirror and the connection manager's
// command source: what the console wires in.
#pragma once

#include "source/encoder/EncoderHooks.h"
#include "source/link/CommandSink.h"
#include "source/link/LinkHooks.h"
#include "source/link/SerialCommClass.h"
#include "source/maintenance/TerminalGateway.h"
#include "source/mirror/DeviceMirror.h"

class LinkTerminalGateway final : public TerminalGateway {
public:
    LinkTerminalGateway(SerialCommClass& link, const DeviceMirror& mirror,
                        const LinkEventSink& command_source)
        : link_(link), mirror_(mirror), command_source_(command_source) {}

    std::uint16_t UpdateCounter() const override { return link_.SequenceCounter(); }
    std::optional<std::uint16_t> ProcessedCounter() const override {
        // A command source outside 0 to NUM_COMMAND_SOURCES - 1, such as a negative value, gives
        // nothing. This means the mirror's per-source array is only indexed within range.
        const int source = command_source_.CommandSource();
        if (source < 0 || source >= NUM_COMMAND_SOURCES) {
            return std::nullopt;
        }
        return mirror_.per_cmd_source_sync_value[source];
    }
    void SendCommandText(std::string_view text) override { link_.SendCommand(text, true); }
    void SetRefusalSink(EncoderErrorSink* sink) { refusal_sink_ = sink; }
    // Until SetRefusalSink is called, or after it is called with nullptr, a refused command is
    // reported nowhere. The sink is not owned and must stay valid while it is set.
    void ReportRefusedCommand(std::string_view reason) override {
        if (refusal_sink_ != nullptr) {
            refusal_sink_->ReportRefusedText("Terminal", "command", reason);
        }
    }

private:
    // The link, mirror and command source are held by reference, so they must outlive this
    // gateway.
    SerialCommClass& link_;
    const DeviceMirror& mirror_;
    const LinkEventSink& command_source_;
    EncoderErrorSink* refusal_sink_ = nullptr;
};
