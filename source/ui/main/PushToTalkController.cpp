// Push-to-talk keys the console port while a hold source is active; a page keys it once the page
// tones have finished.
#include "source/ui/main/PushToTalkController.h"

#include "source/encoder/CommandEncoder.h"

// Holds references only, so host and encoder must outlive the controller.
PushToTalkController::PushToTalkController(PushToTalkHost& host, CommandEncoder& encoder)
    : host_(host), encoder_(encoder) {}

// Port n maps to bit n-1: console port 3 tests bit 2; port 0 always gives false.
bool PushToTalkController::ConsoleBit(std::uint16_t mask) const {
    const int port_number = host_.ConsolePort();
    return port_number > 0 && ((mask >> (port_number - 1)) & 1u);
}

// Sent again on each repeat tick while keyed, with the current port and timeout.
void PushToTalkController::SendPttOn() {
    encoder_.PttOn(host_.ConsolePort(), host_.ConsolePttTimeoutSeconds());
}

void PushToTalkController::OnPttEvent(PttEvent event) {
    // While unavailable only presses are dropped; releases, ticks and page changes still run, so
    // holds can end and unkey.
    if (!available_ && (event == PttEvent::ButtonDown || event == PttEvent::SpaceDown)) {
        return;
    }
    // Pressing "Push To Talk" while something else keeps the radio keyed is the operator's way to
    // stop transmitting: it ends every hold instead of adding one.
    if (event == PttEvent::ButtonDown && keyed_ && !button_held_) {
        ReleaseAll();
        return;
    }
    if (event == PttEvent::ButtonDown) {
        button_held_ = true;
    } else if (event == PttEvent::ButtonUp) {
        button_held_ = false;
    }
    // Space typed into the group set box does not key.
    if (event == PttEvent::SpaceDown && !host_.GroupSetBoxHasFocus()) {
        space_held_ = true;
    } else if (event == PttEvent::SpaceUp) {
        space_held_ = false;
    }
    // A release outside the window is never seen as an event.
    if (!host_.SpaceKeyDown()) {
        space_held_ = false;
    }

    // keyed_ is the OR of button, Space and page done; transmitting switches only on a change.
    const bool was_keyed = keyed_;
    keyed_ = button_held_ || space_held_ || page_done_;
    if (keyed_ != was_keyed) {
        host_.SetTransmitting(keyed_);
    }

    // Red when keyed and receiving, yellow when keyed and quiet, shadow when receiving unkeyed,
    // normal otherwise; sent on the first call, then only on change.
    const bool active = ConsoleBit(host_.PortActive());
    TalkColour colour;
    if (keyed_) {
        colour = active ? TalkColour::Red : TalkColour::Yellow;
    } else {
        colour = active ? TalkColour::Shadow : TalkColour::Normal;
    }
    if (!colour_known_ || colour != last_colour_) {
        colour_known_ = true;
        last_colour_ = colour;
        host_.SetPushToTalkColour(colour);
    }

    // Keying sends PttOn and starts the timer, each tick while keyed resends PttOn, and unkeying
    // sends PttOff once.
    if (keyed_ && !was_keyed) {
        SendPttOn();
        host_.StartRepeatTimer();
    } else if (!keyed_ && was_keyed) {
        encoder_.PttOff(host_.ConsolePort());
        host_.StopRepeatTimer();
    } else if (event == PttEvent::RepeatTick && keyed_) {
        SendPttOn();
    }
}

// Console tones make the button red in any state.
TalkColour PushToTalkController::PageColour(bool tones) const {
    if (tones) {
        return TalkColour::Red;
    }
    switch (page_state_) {
        case 1:
            return TalkColour::Yellow;
        case 2:
        case 3:
            return TalkColour::Red;
        default:
            return TalkColour::Normal;
    }
}

// A fresh press while idle sends the page (1); console tones move it to 2 and their end to 3,
// which sets page_done_ and keys. Dropping both holds returns to 0 from any state; each event
// advances one step at most.
void PushToTalkController::OnPageEvent(PageEvent event) {
    if (!available_ && (event == PageEvent::ButtonDown || event == PageEvent::PDown)) {
        return;
    }
    if (event == PageEvent::ButtonDown) {
        page_button_held_ = true;
    } else if (event == PageEvent::ButtonUp) {
        page_button_held_ = false;
    }
    if (event == PageEvent::PDown) {
        p_held_ = true;
    } else if (event == PageEvent::PUp) {
        p_held_ = false;
    }
    if (!host_.PKeyDown()) {
        p_held_ = false;
    }
    const bool active = page_button_held_ || p_held_;
    const bool tones = ConsoleBit(host_.TonesActive());

    if (!active) {
        page_state_ = 0;
    }
    if (page_state_ == 1 && tones) {
        page_state_ = 2;
    } else if (page_state_ == 2 && !tones) {
        page_state_ = 3;
    } else if (page_state_ == 0 && (event == PageEvent::ButtonDown || event == PageEvent::PDown) &&
               active) {
        host_.SendPage();
        page_state_ = 1;
    }

    const TalkColour colour = PageColour(tones);
    if (!page_colour_known_ || colour != last_page_colour_) {
        page_colour_known_ = true;
        last_page_colour_ = colour;
        host_.SetPageColour(colour);
    }

    const bool done = page_state_ == 3;
    if (done != page_done_) {
        page_done_ = done;
        OnPttEvent(PttEvent::PageDoneChanged);
    }
}

void PushToTalkController::OnRepeatTick() {
    OnPttEvent(PttEvent::RepeatTick);
    OnPageEvent(PageEvent::RepeatTick);
}

// Holds are cleared before the calls. The page event returns the state to 0, unkeying through
// PageDoneChanged if the page was done; the ButtonUp then updates keying and colour in every case.
void PushToTalkController::ReleaseAll() {
    button_held_ = false;
    space_held_ = false;
    page_button_held_ = false;
    p_held_ = false;
    // The page machine falls back to idle, which clears "page done" and unkeys through it.
    OnPageEvent(PageEvent::ButtonUp);
    OnPttEvent(PttEvent::ButtonUp);
}

// Button and Space holds stay, so push-to-talk may remain keyed.
void PushToTalkController::ReleasePage() {
    page_button_held_ = false;
    p_held_ = false;
    OnPageEvent(PageEvent::ButtonUp);
}

// Becoming available changes nothing else; holds dropped earlier return only with a new press
// event.
void PushToTalkController::SetAvailable(bool available) {
    available_ = available;
    if (!available) {
        ReleaseAll();
    }
}
