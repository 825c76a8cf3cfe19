// The one operation the command encoder needs from the device link, and the sending switch.
#pragma once

#include <string_view>

// Implemented by SerialCommClass; tests use a fake that records the framed bytes.
class CommandSink {
public:
    virtual ~CommandSink() = default;

    // Frames the text with "!" and writes it; with expect_update also requests a sequence number.
    // Dropped silently while sending is disabled or the text is empty.
    virtual void SendCommand(std::string_view text, bool expect_update) = 0;

    virtual bool SendingEnabled() const = 0;
    virtual void SetSendingEnabled(bool enabled) = 0;
};

// Switches sending off for the lifetime of the scope (a window redisplaying mirrored values must
// send nothing) and restores what it found, so scopes nest.
class DisableSendingZirCommandsUntilExitScope_t {
public:
    explicit DisableSendingZirCommandsUntilExitScope_t(CommandSink& sink)
        : sink_(sink), saved_(sink.SendingEnabled()) {
        sink_.SetSendingEnabled(false);
    }
    ~DisableSendingZirCommandsUntilExitScope_t() { sink_.SetSendingEnabled(saved_); }

    DisableSendingZirCommandsUntilExitScope_t(const DisableSendingZirCommandsUntilExitScope_t&) =
        delete;
    DisableSendingZirCommandsUntilExitScope_t& operator=(
        const DisableSendingZirCommandsUntilExitScope_t&) = delete;

private:
    CommandSink& sink_;
    bool saved_;
};
