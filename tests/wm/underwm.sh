#!/usr/bin/env bash
# Runs a test program on a private X display (Xvfb) with openbox as its
# window manager: window frames, and so the places of windows, exist only
# there. Fails when either cannot start; a test that needs a window manager
# must never pass without one.
set -u
program="$1"
shift

for tool in Xvfb openbox xprop xwininfo; do
    if ! command -v "$tool" >/dev/null; then
        echo "window manager tests: '$tool' is not installed (scripts/packages.txt lists it)" >&2
        exit 1
    fi
done

work="$(mktemp -d)"
xpid=""
wmpid=""
cleanup() {
    [[ -n "$wmpid" ]] && kill "$wmpid" 2>/dev/null
    [[ -n "$xpid" ]] && kill "$xpid" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display itself: tests run side by side.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xpid=$!
for _ in $(seq 100); do
    [[ -s "$work/display" ]] && break
    sleep 0.1
done
if [[ ! -s "$work/display" ]]; then
    echo "window manager tests: Xvfb did not start:" >&2
    cat "$work/xvfb.log" >&2
    exit 1
fi
export DISPLAY=":$(tr -d '[:space:]' <"$work/display")"

HOME="$work" openbox --sm-disable >"$work/openbox.log" 2>&1 &
wmpid=$!
for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
    sleep 0.1
done
if ! xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; then
    echo "window manager tests: openbox did not start on $DISPLAY:" >&2
    cat "$work/openbox.log" >&2
    exit 1
fi

# The X keyboard library copies its names with strndup() from buffers that
# hold no terminating zero, which strict string checks count as a read past
# the end: here they are off.
if [[ -n "${ASAN_OPTIONS:-}" ]]; then
    export ASAN_OPTIONS="${ASAN_OPTIONS//strict_string_checks=1/strict_string_checks=0}"
fi

QT_QPA_PLATFORM=xcb "$program" "$@"
