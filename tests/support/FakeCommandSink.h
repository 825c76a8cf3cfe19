// Stands in for the device link under the command encoder and the windows: records what is handed
// over and, like the link, frames it with "!" and appends the sequence request, honouring the
// sending switch.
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

class FakeCommandSink final : public CommandSink {
public:
    void SendCommand(std::string_view text, bool expect_update) override {
        if (!enabled || text.empty()) {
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
    bool SendingEnabled() const override { return enabled; }
    void SetSendingEnabled(bool on) override {
        switched_off += on ? 0 : 1;
        enabled = on;
    }

    // The texts handed over, in order, without their flags.
    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (const SentCommand& command : sent) {
            texts.push_back(command.text);
        }
        return texts;
    }
    void Clear() {
        sent.clear();
        wire.clear();
    }

    std::vector<SentCommand> sent;
    std::string wire;  // the bytes the link would write
    std::uint16_t sequence = 0;
    bool enabled = true;   // the sending switch
    int switched_off = 0;  // how often sending was switched off
};
