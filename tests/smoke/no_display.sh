#!/usr/bin/env bash
# Without any display the program must say why on standard error and exit with
# status 1, instead of waiting for an Esc that can never come.
set -u
# In a sanitizer build the leak check is left to the unit tests on the offscreen back
# end: the desktop libraries under a real window (D-Bus, X11, GL) keep memory for the
# life of the process that is not the program's.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
cd "$1"
err=$(env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout 20 ./tobrix 2>&1 >/dev/null)
status=$?
echo "$err"
[ $status -eq 1 ] || { echo "exit status $status, expected 1"; exit 1; }
grep -q "^tobrix: " <<<"$err" || { echo "no reason on standard error"; exit 1; }
