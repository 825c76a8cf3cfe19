// Where the encoder's refusals go in the running console: every open window is redrawn from the
// mirror, so the edited control shows what the gateway really holds, then the operator is told.
#pragma once

#include <functional>

#include "source/encoder/EncoderHooks.h"

class QWidget;

class RefusedTextReporter final : public EncoderErrorSink {
public:
    // parent: the window the message box is shown over; redraw: shows the mirrored values again.
    RefusedTextReporter(QWidget* parent, std::function<void()> redraw)
        : parent_(parent), redraw_(std::move(redraw)) {}

    void ReportRefusedText(std::string_view operation, std::string_view field,
                           std::string_view reason) override;

private:
    QWidget* parent_;
    std::function<void()> redraw_;
};
