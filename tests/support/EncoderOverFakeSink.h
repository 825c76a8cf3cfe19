// The console's CommandEncoder over a recording sink: window tests assert the exact texts the link
// would be handed, so no test keeps a copy of the command formats.
#pragma once

#include <string>
#include <vector>

#include "source/encoder/CommandEncoder.h"
#include "tests/support/FakeCommandSink.h"
#include "tests/support/FakeMirroredSettings.h"
#include "zir_345/PersistenceBuffer.h"

class EncoderOverFakeSink {
public:
    // The command texts handed to the link so far.
    std::vector<std::string> Texts() const { return sink.Texts(); }
    // The texts so far, forgetting them.
    std::vector<std::string> Take() {
        std::vector<std::string> texts = Texts();
        sink.Clear();
        return texts;
    }

    FakeCommandSink sink;
    FakeMirroredSettings mirrored;
    PersistenceBuffer buffer;
    CommandEncoder encoder{sink, mirrored, buffer};
};
