// The eight port timers the console sets: the gateway counts them in ticks, the operator sees and
// types seconds. One table holds each timer's gateway number, tick, keypad kind and limits.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "source/encoder/CommandEncoder.h"

namespace timervalues {

using TimerKind = CommandEncoder::TimerKind;

struct TimerRow {
    TimerKind kind;
    int keypad_kind;            // 0..4 for the timers the keypad enters, -1 for the ID timers
    int gateway_timer_base;     // gateway timer number = base + 0-based port
    double tick_seconds;        // 0.01 s, or 1 s for the receive time-out
    double keypad_max_seconds;  // 0 for the ID timers (no keypad)
    int decimals;               // digits after "." when shown
};

// All eight, keypad kinds 0..4 first in keypad order, then the initial, pending and impolite ID.
std::span<const TimerRow> AllTimers();
const TimerRow& TimerOf(TimerKind kind);
// The timer of keypad kind 0..4; nothing for any other number.
std::optional<TimerKind> KeypadTimer(int keypad_kind);

int GatewayTimerNumber(TimerKind kind, int port_index);

// Seconds to ticks as the gateway's tables do it: seconds x 100 / (tick x 100) in single
// precision, halves going up, held within 0..65535.
std::uint16_t SecondsToTicks(TimerKind kind, double seconds);
double TicksToSeconds(TimerKind kind, std::uint16_t ticks);

// Ticks shown as seconds: "%0.2f" ("2.50"), "%0.0f" for the receive time-out ("120").
std::string SecondsText(TimerKind kind, std::uint16_t ticks);

}  // namespace timervalues
