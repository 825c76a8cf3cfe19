// Event pump of the user-interface thread: lets window messages run while a transfer blocks.
#pragma once

#include <QCoreApplication>

#include "source/transfer/EventPump.h"

class QtEventPump final : public EventPump {
public:
    void ProcessEvents() override { QCoreApplication::processEvents(QEventLoop::AllEvents, 10); }
};
