// The three commands the link and the connection manager send themselves; CommandEncoder provides
// them, tests fake them.
#pragma once

class ConnectionCommands {
public:
    virtual ~ConnectionCommands() = default;

    virtual void SetRemoteLogging(unsigned on) = 0;  // "N214 %u", no update expected
    virtual void RequestSynchronization() = 0;       // "N215 "
    virtual void Ping() = 0;                         // "N223 ", no update expected
};
