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
. "$5"
cd "$1"
"$3" 2>"$4" &
pid=$!
win=$(timeout 10 xdotool search --sync --name "Tobrix Engine" | head -n 1)
[ -n "$win" ] || { echo "no window"; kill $pid; exit 1; }
xdotool windowfocus --sync "$win" 2>/dev/null || xdotool windowfocus "$win"
# The press lasts a second: the length of the walk, not a wait for the program.
xdotool keydown --window "$win" Right
sleep 1
xdotool keyup --window "$win" Right
# The scene is on the screen once a screenshot of it is not black.
shot=$2
shown() {
  import -window root "$shot" &&
    awk -v m="$(convert "$shot" -colorspace Gray -format "%[fx:mean]" info:)" 'BEGIN { exit !(m > 0.1) }'
}
await_true 10 shown
xdotool key --window "$win" Escape
await_exit $pid 5 Esc || { cat "$4"; exit 1; }
INNER

stderr_file=$(mktemp)
xvfb-run -a -s "-screen 0 800x600x24" bash "$inner" "$build_dir" "$shot" "$program" "$stderr_file" \
  "$(dirname "$(readlink -f "$0")")/../install/await.sh"
status=$?
rm -f "$inner" "$stderr_file"
[ $status -eq 0 ] || exit 1

# The scene is mostly sky and grass: a black screen has a mean of 0.
mean=$(convert "$shot" -colorspace Gray -format "%[fx:mean]" info:)
echo "screenshot $shot, mean brightness $mean"
awk -v m="$mean" 'BEGIN { exit !(m > 0.1) }' || { echo "the screenshot is black"; exit 1; }
echo "ok"
