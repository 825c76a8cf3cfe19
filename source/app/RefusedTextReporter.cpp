// The encoder's refusals: redraw, then a message box and a log row.
#include "source/app/RefusedTextReporter.h"

#include "source/ui/common/GatewayText.h"
#include "source/ui/common/RefusedTextNotice.h"

void RefusedTextReporter::ReportRefusedText(std::string_view /*operation*/, std::string_view field,
                                            std::string_view reason) {
    if (redraw_) {
        redraw_();
    }
    ShowRefusedText(parent_, FromGatewayText(field), FromGatewayText(reason));
}
