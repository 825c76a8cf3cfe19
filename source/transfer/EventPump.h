// Lets a blocking transfer keep the user interface alive: the transfer calls ProcessEvents
// between blocks and while it waits, on the thread that started it.
#pragma once

class EventPump {
public:
    virtual ~EventPump() = default;
    virtual void ProcessEvents() = 0;
};

// For callers without a user interface (tests, command-line tools).
class NoEventPump final : public EventPump {
public:
    void ProcessEvents() override {}
};
