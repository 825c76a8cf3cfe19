// A command sink that records what the encoder hands over and, like the device link, frames it
// with "!" and appends the sequence request, honouring the sending-enabled flag.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "source/link/CommandSink.h"

struct SentCommand {
    std::string text;
    bool expect_update;

    bool operator==(const SentCommand&) const = default;
};

class FakeCommandSink : public CommandSink {
public:
    void SendCommand(std::string_view text, bool expect_update) override {
        if (!sending_enabled_ || text.empty()) {
            return;
        }
        sent.push_back({std::string(text), expect_update});
        std::string framed(text);
        if (framed.back() != '!') {
            framed += '!';
        }
        if (framed.front() != '!') {
            framed.insert(framed.begin(), '!');
        }
        wire += framed;
        if (expect_update) {
            ++sequence;
            wire += "N236 " + std::to_string(sequence) + "!";
        }
    }
    bool SendingEnabled() const override { return sending_enabled_; }
    void SetSendingEnabled(bool enabled) override { sending_enabled_ = enabled; }

    std::vector<SentCommand> sent;
    std::string wire;  // the bytes the link would write
    std::uint16_t sequence = 0;

private:
    bool sending_enabled_ = true;
};
