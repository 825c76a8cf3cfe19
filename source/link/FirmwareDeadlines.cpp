// Limits of the firmware update's waiting states; see FirmwareDeadlines.h.
#include "source/link/FirmwareDeadlines.h"

#include <algorithm>

namespace {

// The slowest flash seen programs well above this; the bar's 200 s scale is a typical case only.
constexpr std::uint64_t kSlowestFlashBytesPerSecond = 16 * 1024;
// Added on top of the size-based programming time, for the gateway's start and finish around the
// write.
constexpr int kFlashMarginSeconds = 120;

// 0xD80000 is 14,155,776 bytes. Divided by 16,384 that gives 864 s, plus 120 makes 984 s, the
// limit of both programming states.
int FlashLimitSeconds() {
    return static_cast<int>(kFlashProgramBytes / kSlowestFlashBytesPerSecond) + kFlashMarginSeconds;
}

// Used only for the message texts: 90 gives "90 seconds".
std::string Seconds(int seconds) {
    return std::to_string(seconds) + " seconds";
}

}  // namespace

// The baud is floored at 300, so a zero or negative speed cannot divide by zero. Integer division
// drops fractions, and the 24-hour cap keeps the result inside int. Example: 1,048,576 bytes at
// 115200 gives 10,485,760 / 115200 = 91 s on the line, then 91 × 4 + 120 = 484 s.
int SerialTransferLimitSeconds(const FirmwareWaitFacts& facts) {
    const std::uint64_t baud = static_cast<std::uint64_t>(std::max(facts.baud, 300));
    const std::uint64_t line_seconds = facts.image_bytes * 10 / baud;
    return static_cast<int>(std::min<std::uint64_t>(line_seconds * 4 + 120, 24 * 3600));
}

// Only TransferringImageViaSerial reads facts; every other listed state has a fixed limit.
// TransferringImageViaFtp, WaitingToReconnect and the connecting states fall to 0.
int FirmwareWaitLimitSeconds(ConnectionState state, const FirmwareWaitFacts& facts) {
    switch (state) {
        case ConnectionState::ResettingForSerialUpdate:
            return 90;  // a reset and the boot loader's countdown
        case ConnectionState::TransferringImageViaSerial:
            return SerialTransferLimitSeconds(facts);
        case ConnectionState::ProgrammingFlashSerial:
        case ConnectionState::ProgrammingFlashNetwork:
            return FlashLimitSeconds();
        case ConnectionState::PreparingToBurnFlash:
            return 120;  // every gateway service stops
        case ConnectionState::ExitingClient:
            return 60;
        case ConnectionState::SavingSettings:
            return 120;
        default:
            return 0;
    }
}

// The seconds are put into every text as given, so the caller passes the limit that ran out.
// ExitingClient with 60 reads "…hand over to its shell within 60 seconds.  Its flash was not
// written…". Each text ends with "Reconnecting...".
std::string FirmwareWaitExpiredMessage(ConnectionState state, int seconds) {
    const std::string within = " within " + Seconds(seconds) + ".  ";
    switch (state) {
        case ConnectionState::ResettingForSerialUpdate:
            return "The gateway did not stop at its boot loader" + within +
                   "Nothing was written to its flash.  Check the serial cable and the line "
                   "speed, power-cycle the gateway and try again.  Reconnecting...";
        case ConnectionState::TransferringImageViaSerial:
            return "The boot loader did not come back to its prompt after the transfer" + within +
                   "The flash was not programmed; the gateway keeps its present firmware.  "
                   "Power-cycle the gateway and try again.  Reconnecting...";
        // Both programming states warn that the flash may still be writing, unlike the earlier
        // states, which say it was not written.
        case ConnectionState::ProgrammingFlashSerial:
            return "The boot loader did not report the end of flash programming" + within +
                   "It may still be writing: do not switch the gateway off for a few minutes, "
                   "then power-cycle it.  If it does not start, connect serially and accept the "
                   "serial recovery the console offers.  Reconnecting...";
        case ConnectionState::ProgrammingFlashNetwork:
            return "The gateway did not report the end of flash programming" + within +
                   "It may still be writing: do not switch it off for a few minutes, then "
                   "power-cycle it.  If it does not start, connect serially and accept the serial "
                   "recovery the console offers.  Reconnecting...";
        case ConnectionState::PreparingToBurnFlash:
            return "The gateway's shell did not answer after its services were stopped" + within +
                   "Its flash was not written.  Power-cycle the gateway to start its services "
                   "again, then try the update again.  Reconnecting...";
        case ConnectionState::ExitingClient:
            return "The gateway's command client did not hand over to its shell" + within +
                   "Its flash was not written.  Try the update again; if this repeats, update "
                   "over a serial connection.  Reconnecting...";
        case ConnectionState::SavingSettings:
            return "The gateway did not confirm saving its settings" + within +
                   "Its flash was not written.  Try the update again.  Reconnecting...";
        // Reached for any state without its own text, including states whose limit is 0.
        default:
            return "The firmware update stopped waiting" + within + "Reconnecting...";
    }
}
