// A real device state mirror with the real encoder over a recording sink: window tests prepare
// the gateway's side as report text and assert the exact command texts a window sends.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "source/encoder/CommandEncoder.h"
#include "source/encoder/DeviceMirrorSettings.h"
#include "source/mirror/DeviceMirror.h"
#include "tests/support/FakeCommandSink.h"
#include "zir_345/PersistenceBuffer.h"

class MirrorAndEncoder {
public:
    // Reads report text into the mirror, as a remote-logging block would.
    void Report(std::string_view text) { mirror.ReadPersistentText(text.data(), text.size()); }
    std::vector<std::string> Texts() const { return sink.Texts(); }
    std::vector<std::string> Take() {
        std::vector<std::string> texts = sink.Texts();
        sink.Clear();
        return texts;
    }

private:
    std::unique_ptr<DeviceMirror> storage_ = std::make_unique<DeviceMirror>();

public:
    DeviceMirror& mirror = *storage_;
    DeviceMirrorSettings settings{mirror};
    FakeCommandSink sink;
    PersistenceBuffer buffer;
    CommandEncoder encoder{sink, settings, buffer};
};
