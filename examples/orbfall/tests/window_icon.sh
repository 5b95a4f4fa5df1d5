#!/bin/sh
# Starts the game in a window on a virtual X server and checks what the desktop sees:
# the window carries the game's own icon (128x128), and Esc on the title screen
# closes it with status 0. The checks wait for the window's state, up to a deadline.
# Exits 77 (reported as skipped) when xvfb-run, xprop or xdotool is missing.
#
#   window_icon.sh GAME WORK_DIR
set -u
game=$1
work=$2
if [ "${ORBFALL_IN_XVFB:-}" != 1 ]; then
  for tool in xvfb-run xprop xdotool; do
    if ! command -v "$tool" >/dev/null; then
      echo "skipped: $tool is not installed (scripts/install-deps.sh installs it)"
      exit 77
    fi
  done
  mkdir -p "$work"
  ORBFALL_IN_XVFB=1 exec xvfb-run -a -s "-screen 0 800x600x24 -noreset" "$0" "$game" "$work"
fi

SDL_AUDIODRIVER=dummy "$game" --window --best-score "$work/best-score" 2>"$work/stderr" &
pid=$!
fail() {
  echo "$1"
  kill "$pid" 2>/dev/null
  cat "$work/stderr"
  exit 1
}
# Polls a command until it succeeds, for at most 30 seconds.
until_true() {
  tries=0
  until "$@" >/dev/null 2>&1; do
    tries=$((tries + 1))
    [ "$tries" -lt 300 ] || return 1
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.1
  done
}
until_true xdotool search --onlyvisible --name '^Orbfall$' || fail "no window named Orbfall appeared"
window=$(xdotool search --onlyvisible --name '^Orbfall$' | head -n 1)
until_true sh -c "xprop -id $window _NET_WM_ICON | grep -q 'Icon (128 x 128)'" ||
  fail "the window has no 128x128 icon: $(xprop -id "$window" _NET_WM_ICON | head -c 200)"
xdotool windowfocus --sync "$window" key Escape || fail "xdotool could not press Esc"
tries=0
while kill -0 "$pid" 2>/dev/null; do
  tries=$((tries + 1))
  [ "$tries" -lt 300 ] || fail "Esc on the title did not close the game"
  sleep 0.1
done
wait "$pid"
status=$?
[ "$status" -eq 0 ] || fail "the game exited with $status"
[ ! -e "$work/best-score" ] || fail "a game without a run wrote a best score"
echo "ok"
