// The play clock of the sound output: it starts with playback, ticks every few milliseconds just
// before the bytes due are taken from the playback ring, and stops with playback.
#pragma once

class PlayClockListener {
public:
    virtual ~PlayClockListener() = default;
    virtual void OnPlayClockStarted() = 0;
    // Whatever must reach the ring before this tick's bytes are taken.
    virtual void OnPlayClockTick() = 0;
    virtual void OnPlayClockStopped() = 0;
};
