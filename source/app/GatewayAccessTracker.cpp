// Access settings are known from the first full report of a connection ("Connected") until the
// link is reopened or the console resynchronises. A firmware update drops the link on purpose and
// changes nothing.
#include "source/app/GatewayAccessTracker.h"

#include "source/access/AccessControl.h"
#include "source/access/ProtectedWindows.h"

namespace {

bool IsFirmwareUpdateState(ConnectionState state) {
    return state >= ConnectionState::StartingFirmwareUpdate &&
           state <= ConnectionState::WaitingToReconnect;
}

}  // namespace

void GatewayAccessTracker::StateChanged(ConnectionState state) {
    if (IsFirmwareUpdateState(state)) {
        return;
    }
    if (state == ConnectionState::Connected) {
        if (!access_.AccessSettingsKnown()) {
            access_.AccessSettingsRead();
            windows_.SettingsRead();
        }
        return;
    }
    if (access_.AccessSettingsKnown()) {
        access_.AccessSettingsLost();
        windows_.SettingsLost();
    }
    if (state == ConnectionState::OpeningConnection) {
        access_.ConnectingTo(gateway_());
    }
}
