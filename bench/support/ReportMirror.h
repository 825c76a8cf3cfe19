// What the benchmarks of windows over a gateway's full report share: a link that sends nothing,
// and a mirror that has read the report with the encoder the windows send through.
#pragma once

#include <memory>
#include <string_view>

#include "bench/support/FullReport.h"
#include "source/encoder/CommandEncoder.h"
#include "source/encoder/DeviceMirrorSettings.h"
#include "source/link/CommandSink.h"
#include "source/mirror/DeviceMirror.h"
#include "zir_345/PersistenceBuffer.h"

// Sending is switched off while a window redraws; what a gesture would send goes nowhere.
class NoLink final : public CommandSink {
public:
    void SendCommand(std::string_view, bool) override {}
    bool SendingEnabled() const override { return enabled_; }
    void SetSendingEnabled(bool enabled) override { enabled_ = enabled; }

private:
    bool enabled_ = true;
};

// A mirror that has read the full report, and the encoder over it.
struct ReportMirror {
    ReportMirror() { mirror->ReadPersistentText(FullReport().data(), FullReport().size()); }

    std::unique_ptr<DeviceMirror> mirror = std::make_unique<DeviceMirror>();
    NoLink link;
    DeviceMirrorSettings settings{*mirror};
    PersistenceBuffer buffer;
    CommandEncoder encoder{link, settings, buffer};
};
