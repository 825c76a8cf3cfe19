#!/usr/bin/env bash
# Runs a test program against a PulseAudio server of its own: a null sink (what the console plays)
# and, as the default source (what the console records), a microphone that hears that sink's
# monitor (Qt lists no monitor sources as inputs). Where no server can start, the
# program still runs, with ZT_NO_SOUND_SERVER saying why, and skips its sound cases.
# Usage: with_pulseaudio.sh PROGRAM [ARGUMENTS...]
set -uo pipefail

runtime=$(mktemp -d /tmp/zt-pulse.XXXXXX)
chmod 700 "$runtime"
pulse_pid=""
child_pid=""
cleanup() {
    if [[ -n "$child_pid" ]]; then
        kill "$child_pid" 2>/dev/null
    fi
    if [[ -n "$pulse_pid" ]]; then
        kill "$pulse_pid" 2>/dev/null
        wait "$pulse_pid" 2>/dev/null
    fi
    rm -rf "$runtime"
}
trap cleanup EXIT
# A time-out's SIGTERM still stops the server.
trap 'exit 143' TERM INT

# Runs in this shell (not a subshell), so cleanup knows the server's process id; the reason for a
# failure goes to $reason.
reason=""
start_server() {
    if ! command -v pulseaudio >/dev/null; then
        reason="pulseaudio is not installed (scripts/deps installs it)"
        return 1
    fi
    XDG_RUNTIME_DIR="$runtime" HOME="$runtime" pulseaudio -n --daemonize=no --exit-idle-time=-1 \
        --disallow-exit --disable-shm=yes --log-target=file:"$runtime/pulse.log" \
        --load=module-native-protocol-unix \
        --load="module-null-sink sink_name=nullsink rate=48000" \
        --load="module-remap-source master=nullsink.monitor source_name=loopmic" \
        --load=module-always-sink >/dev/null 2>&1 &
    pulse_pid=$!
    for _ in $(seq 100); do
        if [[ -S "$runtime/pulse/native" ]]; then
            XDG_RUNTIME_DIR="$runtime" HOME="$runtime" pactl set-default-sink nullsink 2>/dev/null
            XDG_RUNTIME_DIR="$runtime" HOME="$runtime" pactl set-default-source loopmic \
                2>/dev/null
            return 0
        fi
        if ! kill -0 "$pulse_pid" 2>/dev/null; then
            pulse_pid=""
            reason="pulseaudio did not start: $(tail -n 3 "$runtime/pulse.log" 2>/dev/null)"
            return 1
        fi
        sleep 0.1
    done
    reason="pulseaudio did not open its socket within 10 s"
    return 1
}

if start_server; then
    export XDG_RUNTIME_DIR="$runtime" HOME="$runtime" PULSE_SERVER="unix:$runtime/pulse/native"
else
    export ZT_NO_SOUND_SERVER="$reason"
    echo "no sound server: $reason" >&2
fi
# In the background, so a signal reaches the traps at once instead of after the program.
"$@" &
child_pid=$!
wait "$child_pid"
status=$?
child_pid=""
exit $status
