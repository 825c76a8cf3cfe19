// Follows the connection manager's states for access control: which gateway the console connects
// to, when that gateway's access settings have been read, and when they may be stale.
#pragma once

#include <functional>
#include <string>

#include "source/link/ConnectionState.h"

class AccessControl;
class ProtectedWindows;

class GatewayAccessTracker {
public:
    // gateway: the connection being opened, as one text (its address or serial port).
    GatewayAccessTracker(AccessControl& access, ProtectedWindows& windows,
                         std::function<std::string()> gateway)
        : access_(access), windows_(windows), gateway_(std::move(gateway)) {}

    void StateChanged(ConnectionState state);

private:
    AccessControl& access_;
    ProtectedWindows& windows_;
    std::function<std::string()> gateway_;
};
