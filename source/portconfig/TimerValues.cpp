// The timer table and the tick conversions.
#include "source/portconfig/TimerValues.h"

#include <array>

#include "source/encoder/CommandText.h"

namespace timervalues {

namespace {

// Each row holds kind, keypad kind, gateway timer base, tick in seconds, keypad maximum in seconds
// and decimals shown; GatewayTimerNumber adds the 0-based port to the base, so Hang on port index
// 2 is timer 24 + 2 = 26.
constexpr std::array<TimerRow, 8> kTimers{{
    {TimerKind::MiniHang, 0, 63, 0.01, 60, 2},
    {TimerKind::Hang, 1, 24, 0.01, 60, 2},
    {TimerKind::TimeOut, 2, 196, 1.0, 300, 0},
    {TimerKind::KeyupDelay, 3, 75, 0.01, 30, 2},
    {TimerKind::HalfDuplex, 4, 101, 0.01, 10, 2},
    {TimerKind::InitialId, -1, 172, 0.01, 0, 2},
    {TimerKind::PendingId, -1, 184, 0.01, 0, 2},
    {TimerKind::ImpoliteId, -1, 160, 0.01, 0, 2},
}};

}  // namespace

std::span<const TimerRow> AllTimers() {
    return kTimers;
}

// Linear search over the eight rows; a kind with no row would get the first row (MiniHang) instead
// of failing.
const TimerRow& TimerOf(TimerKind kind) {
    for (const TimerRow& timer : kTimers) {
        if (timer.kind == kind) {
            return timer;
        }
    }
    return kTimers.front();  // every enumerator has a row
}

std::optional<TimerKind> KeypadTimer(int keypad_kind) {
    for (const TimerRow& timer : kTimers) {
        // The >= 0 test keeps the ID timers' -1 from matching, so KeypadTimer(-1) gives nothing
        // rather than the initial ID timer.
        if (timer.keypad_kind >= 0 && timer.keypad_kind == keypad_kind) {
            return timer.kind;
        }
    }
    return std::nullopt;
}

int GatewayTimerNumber(TimerKind kind, int port_index) {
    return TimerOf(kind).gateway_timer_base + port_index;
}

std::uint16_t SecondsToTicks(TimerKind kind, double seconds) {
    return zircommands::SecondsToTicks(seconds, TimerOf(kind).tick_seconds);
}

// The tick comes from the row: 120 ticks of TimeOut (1.0 s tick) are 120 s, and 250 ticks of Hang
// (0.01 s tick) are 2.5 s.
double TicksToSeconds(TimerKind kind, std::uint16_t ticks) {
    return ticks * TimerOf(kind).tick_seconds;
}

std::string SecondsText(TimerKind kind, std::uint16_t ticks) {
    // "%0.*f" takes its precision from the row's decimals argument: 2 gives "2.50", 0 gives "120".
    return zircommands::FormatCommand("%0.*f", TimerOf(kind).decimals, TicksToSeconds(kind, ticks));
}

}  // namespace timervalues
