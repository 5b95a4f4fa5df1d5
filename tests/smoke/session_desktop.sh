#!/usr/bin/env bash
# Records a session of the real program in a virtual X server, played with real input
# from xdotool (the hero walks right, then up and left, the pointer moves, Esc ends it),
# and replays the recording headless: the replay must be identical, frame for frame.
# Exits 77 (skipped) when Xvfb or xdotool is missing.
#   session_desktop.sh BUILD_DIR WORK_DIR
# With TOBRIX_PROGRAM and TOBRIX_WINDOW set, that program (its window titled so) is
# played instead of BUILD_DIR/tobrix, with BUILD_DIR as its working directory.
set -u
build_dir=$1
work=$2
program=${TOBRIX_PROGRAM:-./tobrix}
window_name=${TOBRIX_WINDOW:-Tobrix Engine}
for tool in xvfb-run xdotool; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool missing"; exit 77; }
done
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
mkdir -p "$work"
recording=$work/session.tbxrec
rm -f "$recording"

inner=$(mktemp)
cat >"$inner" <<'INNER'
set -u
. "$5"
cd "$1"
TOBRIX_RECORD=$2 "$3" --window 2>"$4" &
pid=$!
win=$(timeout 10 xdotool search --sync --onlyvisible --name "$6" | head -n 1)
[ -n "$win" ] || { echo "no window"; kill $pid; exit 1; }
xdotool windowfocus --sync "$win" 2>/dev/null || xdotool windowfocus "$win"
# The recording goes to its file every 60 ticks: it has grown once that many more
# frames have been played.
size() { stat -c %s "$2" 2>/dev/null || echo 0; }
grown() { [ "$(stat -c %s "$2" 2>/dev/null || echo 0)" -gt "$1" ]; }
hold() { # hold KEY...: held down while 120 ticks pass
  local before
  before=$(size x "$rec")
  xdotool keydown --window "$win" "$@"
  await_true 20 grown "$before" "$rec" && before=$(size x "$rec") && await_true 20 grown "$before" "$rec"
  local ok=$?
  xdotool keyup --window "$win" "$@"
  return $ok
}
rec=$2
hold Right || { echo "the recording does not grow"; kill $pid; exit 1; }
xdotool mousemove --window "$win" 200 150
hold Up Left || { echo "the recording does not grow"; kill $pid; exit 1; }
xdotool key --window "$win" space
hold Down || { echo "the recording does not grow"; kill $pid; exit 1; }
xdotool key --window "$win" Escape
await_exit $pid 10 Esc || { cat "$4"; exit 1; }
INNER

stderr_file=$(mktemp)
xvfb-run -a -s "-screen 0 800x600x24" bash "$inner" "$build_dir" "$recording" "$program" \
  "$stderr_file" "$(dirname "$(readlink -f "$0")")/../install/await.sh" "$window_name"
status=$?
rm -f "$inner" "$stderr_file"
[ $status -eq 0 ] || exit 1
echo "recorded $(stat -c %s "$recording") bytes"

# The replay needs no display.
cd "$build_dir"
output=$(env -u DISPLAY TOBRIX_REPLAY="$recording" "$program" 2>&1)
status=$?
echo "$output"
[ $status -eq 0 ] || { echo "the replay ended with status $status"; exit 1; }
grep -Eq '^replay: identical, [0-9]{3,} ticks$' <<<"$output" || { echo "not identical"; exit 1; }
echo "ok"
