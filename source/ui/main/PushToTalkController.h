// The push-to-talk and page state machines of the console port. What they need from the window
// (key state, colours, the repeat timer, VoIP) is an interface so they run without widgets.
#pragma once

#include <cstdint>

class CommandEncoder;

// Colours of the "Push To Talk" and "Send Page" buttons.
enum class TalkColour { Normal = 0, Yellow = 1, Red = 2, Shadow = 3 };

class PushToTalkHost {
public:
    virtual ~PushToTalkHost() = default;
    virtual bool SpaceKeyDown() const = 0;  // the key is physically held
    virtual bool PKeyDown() const = 0;
    virtual bool GroupSetBoxHasFocus() const = 0;
    virtual int ConsolePort() const = 0;  // 1-based, 0 none
    virtual std::uint16_t PortActive() const = 0;
    virtual std::uint16_t TonesActive() const = 0;
    virtual int ConsolePttTimeoutSeconds() const = 0;  // CPTTTimeout

    virtual void StartRepeatTimer() = 0;  // PTTRepeat, 500 ms
    virtual void StopRepeatTimer() = 0;
    virtual void SetTransmitting(bool on) = 0;  // VoIP streaming of the console's audio
    virtual void SetPushToTalkColour(TalkColour colour) = 0;
    virtual void SetPageColour(TalkColour colour) = 0;
    // Sends the page of the selected radio's current destination.
    virtual void SendPage() = 0;
};

enum class PttEvent {
    ButtonDown = 0,
    ButtonUp = 1,
    SpaceDown = 2,
    SpaceUp = 3,
    RepeatTick = 4,
    PortActiveChanged = 5,
    PageDoneChanged = 6
};
enum class PageEvent {
    ButtonDown = 0,
    ButtonUp = 1,
    PDown = 2,
    PUp = 3,
    TonesChanged = 4,
    RepeatTick = 5
};

class PushToTalkController {
public:
    PushToTalkController(PushToTalkHost& host, CommandEncoder& encoder);

    void OnPttEvent(PttEvent event);
    void OnPageEvent(PageEvent event);
    // A tick of PTTRepeat drives both machines.
    void OnRepeatTick();

    // Drops every hold source at once (button, Space, P, page) and unkeys: used whenever the
    // operator could no longer let go himself, so a radio is never left keyed.
    void ReleaseAll();
    // Drops the page's hold (its button or P) alone: the page belonged to a radio that is no
    // longer shown, or its button went away under the mouse.
    void ReleasePage();
    // While unavailable (no connection, button panel hidden) nothing keys and nothing is sent;
    // becoming unavailable releases everything. A key or button still held when it becomes
    // available again does not key: only a fresh press does.
    void SetAvailable(bool available);
    bool Available() const { return available_; }

    bool Keyed() const { return keyed_; }
    int PageState() const { return page_state_; }
    bool PageDone() const { return page_done_; }

private:
    bool ConsoleBit(std::uint16_t mask) const;
    void SendPttOn();
    TalkColour PageColour(bool tones) const;

    PushToTalkHost& host_;
    CommandEncoder& encoder_;
    bool available_ = true;
    bool button_held_ = false;
    bool space_held_ = false;
    bool keyed_ = false;
    bool colour_known_ = false;
    TalkColour last_colour_ = TalkColour::Normal;

    bool page_button_held_ = false;
    bool p_held_ = false;
    int page_state_ = 0;  // 0 idle, 1 page sent, 2 tones playing, 3 tones finished
    bool page_done_ = false;
    bool page_colour_known_ = false;
    TalkColour last_page_colour_ = TalkColour::Normal;
};
