// The connection manager's states. Each value is the state's number in the design: the status
// window lists the states in this order, and logs and bug reports name them by number.
#pragma once

#include <iosfwd>
#include <string_view>

enum class ConnectionState : int {
    NotConnected = 0,
    OpeningConnection = 1,
    WaitingForConnection = 2,
    StartingClient = 3,
    EnablingMonitoring = 4,
    PreparingToSynchronize = 5,
    Synchronizing = 6,
    Connected = 7,
    MiscSeparator = 8,  // the separator line of the state list; never entered
    StartingFirmwareUpdate = 9,
    ResettingForSerialUpdate = 10,
    TransferringImageViaSerial = 11,
    TransferringImageViaFtp = 12,
    FlashComplete = 13,  // listed; never entered
    ProgrammingFlashSerial = 14,
    ProgrammingFlashNetwork = 15,
    PreparingToBurnFlash = 16,
    ExitingClient = 17,
    Rebooting = 18,
    SavingSettings = 19,
    WaitingToReconnect = 20,
};

inline constexpr int kConnectionStateCount = 21;

constexpr int StateNumber(ConnectionState state) {
    return static_cast<int>(state);
}

// The state list's text; "Unknown" for a number outside 0 to 20.
std::string_view ConnectionStateName(ConnectionState state);

// "7 Connected": the number and the name, for test failures and logs.
std::ostream& operator<<(std::ostream& out, ConnectionState state);
