#!/bin/sh
# Plays the windowed game on a virtual X server with real keys from xdotool while it
# records its session (TOBRIX_RECORD), then replays the recording headless (no
# display) and expects the same frames: "replay: identical, N ticks".
#
# The keys: Space starts a run, Left and then Right are held while the game presents
# frames, Esc pauses the run (the game must still be running then: Space did start
# it) and Esc again quits. The recording is written to the disk every 60 ticks, so
# its growth tells how many frames have passed; every wait polls a state, up to a
# deadline. Exits 77 (reported as skipped) when xvfb-run or xdotool is missing.
#
#   session_desktop.sh GAME WORK_DIR
set -u
game=$1
work=$2
. "$(dirname "$0")/desktop_game.sh"
if [ "${ORBFALL_IN_XVFB:-}" != 1 ]; then
  rm -rf "$work"
  run_in_xvfb xdotool
fi

recording=$work/session.tbxrec
unset TOBRIX_REPLAY TOBRIX_REPLAY_PNG TOBRIX_REPLAY_GIF TOBRIX_REPLAY_TICKS
unset TOBRIX_RECORD_CHECK_EVERY ORBFALL_HEADLESS
export XDG_DATA_HOME="$work/data-home"
TOBRIX_RECORD=$recording SDL_AUDIODRIVER=dummy "$game" --window --best-score "$work/best-score" \
  2>"$work/stderr" &
pid=$!
poll_seconds=60
size() { stat -c %s "$recording" 2>/dev/null || echo 0; }
larger_than() { [ "$(size)" -gt "$1" ]; }
# Waits until the recording has been written out $1 more times: at least 60 frames each.
frames_pass() {
  count=$1
  while [ "$count" -gt 0 ]; do
    before=$(size)
    until_true larger_than "$before" || return 1
    count=$((count - 1))
  done
}

find_window
xdotool windowfocus --sync "$window" || fail "xdotool could not focus the window"
frames_pass 1 || fail "the game recorded no frames on the title screen"
xdotool key space || fail "xdotool could not press Space"
frames_pass 1 || fail "the game stopped after Space"
xdotool keydown Left || fail "xdotool could not hold Left"
frames_pass 2 || fail "the game stopped while Left was held"
xdotool keyup Left keydown Right || fail "xdotool could not hold Right"
frames_pass 2 || fail "the game stopped while Right was held"
xdotool keyup Right key Escape || fail "xdotool could not press Esc"
# Paused, not quit: a run was under way.
frames_pass 1 || fail "the first Esc ended the game: Space did not start a run"
xdotool key Escape || fail "xdotool could not press Esc again"
wait_for_exit "Esc on the pause did not close the game"

# The replay has no display: it must not need one.
verdict=$(env -u DISPLAY TOBRIX_REPLAY="$recording" "$game" 2>"$work/replay-stderr")
status=$?
echo "$verdict"
[ "$status" -eq 0 ] || { cat "$work/replay-stderr"; echo "the replay exited with $status"; exit 1; }
echo "$verdict" | grep -Eq '^replay: identical, [0-9]+ ticks$' ||
  { cat "$work/replay-stderr"; echo "the replay did not end identical"; exit 1; }
ticks=$(echo "$verdict" | sed -E 's/^replay: identical, ([0-9]+) ticks$/\1/')
[ "$ticks" -ge 360 ] || { echo "only $ticks ticks were recorded"; exit 1; }
echo "ok"
