// How long each waiting state of a firmware update may last, and what the operator is told when
// it lasts longer. One table: the connection manager, its tests and the messages agree.
#pragma once

#include <cstdint>
#include <string>

#include "source/link/ConnectionState.h"

// What the limits scale with.
struct FirmwareWaitFacts {
    std::uint64_t image_bytes = 0;
    int baud = 115200;  // the serial line's speed (8N1: ten bits a byte)
};

// The bytes the boot loader's "eeprom write 0x1000000 0x80000 0xD80000" programs; the shell's
// copy writes at most as many.
inline constexpr std::uint64_t kFlashProgramBytes = 0xD80000;

// Seconds a state may wait for the gateway before the update is given up; 0 for states that do
// not wait (or wait on something else, such as the reconnect timer).
int FirmwareWaitLimitSeconds(ConnectionState state, const FirmwareWaitFacts& facts);

// Seconds the YMODEM send of an image may take at the line speed: the bytes at a quarter of the
// line's speed (block answers, retries, a slow receiver) and two minutes for the handshake.
int SerialTransferLimitSeconds(const FirmwareWaitFacts& facts);

// The message for a state whose limit passed: what did not happen, in what the gateway is left,
// and what to do.
std::string FirmwareWaitExpiredMessage(ConnectionState state, int seconds);
