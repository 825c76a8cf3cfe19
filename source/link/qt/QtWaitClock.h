// Waits on the user-interface thread: with the event loop running, or a plain sleep.
#pragma once

#include "source/link/LinkHooks.h"

class QtWaitClock final : public WaitClock {
public:
    void WaitProcessingEvents(int milliseconds) override;
    void Sleep(int milliseconds) override;
};
