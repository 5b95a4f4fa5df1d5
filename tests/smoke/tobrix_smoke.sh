#!/usr/bin/env bash
# Runs the real program in a virtual X server: the window opens, Right is held for a
# second, a screenshot must show a picture (not black), and Esc must end the program
# with status 0 within a few seconds. Exits 77 (skipped) when Xvfb or xdotool is
# missing.
#   tobrix_smoke.sh BUILD_DIR [SCREENSHOT.png]
# With TOBRIX_PROGRAM set, that program is started instead of BUILD_DIR/tobrix, with
# BUILD_DIR as its working directory.
set -u
build_dir=$1
shot=${2:-$(mktemp --suffix=.png)}
program=${TOBRIX_PROGRAM:-./tobrix}
for tool in xvfb-run xdotool import convert; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool missing"; exit 77; }
done

# In a sanitizer build the leak check is left to the unit tests on the offscreen back
# end: the desktop libraries under a real window (D-Bus, X11, GL) keep memory for the
# life of the process that is not the program's.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

inner=$(mktemp)
cat >"$inner" <<'INNER'
set -u
cd "$1"
"$3" 2>"$4" &
pid=$!
win=$(timeout 10 xdotool search --sync --name "Tobrix Engine" | head -n 1)
[ -n "$win" ] || { echo "no window"; kill $pid; exit 1; }
xdotool windowfocus --sync "$win" 2>/dev/null || xdotool windowfocus "$win"
sleep 0.5
xdotool keydown --window "$win" Right
sleep 1
xdotool keyup --window "$win" Right
sleep 0.3
import -window root "$2"
xdotool key --window "$win" Escape
for _ in $(seq 50); do
  kill -0 $pid 2>/dev/null || break
  sleep 0.1
done
if kill -0 $pid 2>/dev/null; then
  echo "still running 5 s after Esc"
  kill -9 $pid
  exit 1
fi
wait $pid
status=$?
[ $status -eq 0 ] || { echo "exit status $status"; cat "$4"; exit 1; }
INNER

stderr_file=$(mktemp)
xvfb-run -a -s "-screen 0 800x600x24" bash "$inner" "$build_dir" "$shot" "$program" "$stderr_file"
status=$?
rm -f "$inner" "$stderr_file"
[ $status -eq 0 ] || exit 1

# The scene is mostly sky and grass: a black screen has a mean of 0.
mean=$(convert "$shot" -colorspace Gray -format "%[fx:mean]" info:)
echo "screenshot $shot, mean brightness $mean"
awk -v m="$mean" 'BEGIN { exit !(m > 0.1) }' || { echo "the screenshot is black"; exit 1; }
echo "ok"
