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
. "$(dirname "$0")/desktop_game.sh"
run_in_xvfb xprop xdotool

SDL_AUDIODRIVER=dummy "$game" --window --best-score "$work/best-score" 2>"$work/stderr" &
pid=$!
find_window
until_true sh -c "xprop -id $window _NET_WM_ICON | grep -q 'Icon (128 x 128)'" ||
  fail "the window has no 128x128 icon: $(xprop -id "$window" _NET_WM_ICON | head -c 200)"
xdotool windowfocus --sync "$window" key Escape || fail "xdotool could not press Esc"
wait_for_exit "Esc on the title did not close the game"
[ ! -e "$work/best-score" ] || fail "a game without a run wrote a best score"
echo "ok"
