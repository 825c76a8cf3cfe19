// The console's CommandEncoder over a recording sink: the main window's tests assert the exact
// texts the link would be handed, so no test keeps a copy of the command formats.
#pragma once

#include <string>
#include <vector>

#include "source/encoder/CommandEncoder.h"
#include "tests/encoder/FakeCommandSink.h"
#include "tests/encoder/FakeMirroredSettings.h"
#include "zir_345/PersistenceBuffer.h"

// Counts how often sending was switched off, so a test sees a redisplay open its guard.
class CountingCommandSink final : public FakeCommandSink {
public:
    void SetSendingEnabled(bool enabled) override {
        switched_off += enabled ? 0 : 1;
        FakeCommandSink::SetSendingEnabled(enabled);
    }
    int switched_off = 0;
};

class EncoderOverFakeSink {
public:
    // The command texts handed to the link so far.
    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (const SentCommand& command : sink.sent) {
            texts.push_back(command.text);
        }
        return texts;
    }
    // The texts so far, forgetting them.
    std::vector<std::string> Take() {
        std::vector<std::string> texts = Texts();
        sink.sent.clear();
        return texts;
    }

    CountingCommandSink sink;
    FakeMirroredSettings mirrored;
    PersistenceBuffer buffer;
    CommandEncoder encoder{sink, mirrored, buffer};
};
