#!/usr/bin/env bash
# Runs a test program on a virtual X server of its own (Xvfb, first free display), with Qt on its
# X11 platform. Where none can start, the program still runs with ZT_NO_X_SERVER saying why.
# Usage: with_xvfb.sh PROGRAM [ARGUMENTS...]
set -uo pipefail

work=$(mktemp -d /tmp/zt-xvfb.XXXXXX)
xvfb_pid=""
cleanup() {
    if [[ -n "$xvfb_pid" ]]; then
        kill "$xvfb_pid" 2>/dev/null
        wait "$xvfb_pid" 2>/dev/null
    fi
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 143' TERM INT

if command -v Xvfb >/dev/null; then
    mkfifo "$work/displayfd"
    Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/displayfd" \
        >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    number=""
    read -r -t 30 number <"$work/displayfd" || true
    if [[ -n "$number" ]]; then
        export DISPLAY=":$number" QT_QPA_PLATFORM=xcb
        unset WAYLAND_DISPLAY
    else
        export ZT_NO_X_SERVER="Xvfb did not start: $(tr '\n' ' ' <"$work/xvfb.log")"
    fi
else
    export ZT_NO_X_SERVER="Xvfb is not installed (scripts/deps installs it)"
fi
"$@"
