// What the encoder tells the windows: a refused operator text, and a network setting that was not
// sent so the network window must show the mirrored values again.
#pragma once

#include <string_view>

class EncoderErrorSink {
public:
    virtual ~EncoderErrorSink() = default;

    // operation: the encoder operation ("SetRadioName"); field: what the operator edited, as
    // the message names it ("radio name"); reason: why, naming the offending character or text.
    // The refused text itself is never passed on (it may be a password). The window the text
    // came from still shows it: an implementation redraws the windows from the mirror.
    virtual void ReportRefusedText(std::string_view operation, std::string_view field,
                                   std::string_view reason) = 0;
};

class NetworkSettingsDisplay {
public:
    virtual ~NetworkSettingsDisplay() = default;

    virtual void RedisplayNetworkSettings() = 0;
};
