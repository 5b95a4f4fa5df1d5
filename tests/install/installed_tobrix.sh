#!/usr/bin/env bash
# Installs the build into a staging folder (DESTDIR, prefix /usr as the package has
# it, lib a link to usr/lib as on Debian) and starts the installed tobrix in a
# virtual X server from an empty working directory, so that it must find its archive
# in the installed data folder: the window opens, the frame is not black, Esc exits 0. Then, from the same place,
# tobrix --archive with a missing file: the error box's text goes to standard error,
# the box is closed, the program goes on and Esc still exits 0.
# Last, --window under a window manager on a larger screen: 800x600, not full screen.
# Every step waits for what it needs (a window, a file, a picture on the screen, the
# program's end), never a fixed time.
# Every tool below is part of the test's setup (scripts/install-deps.sh installs
# them), so a missing one fails the test before anything runs: without it a check
# would be left out or read as a fault of the program.
#   installed_tobrix.sh BUILD_DIR SMOKE_SCRIPT [SCREENSHOT.png]
set -u
build_dir=$1
smoke=$2
here=$(cd "${BASH_SOURCE[0]%/*}" && pwd)
shot=${3:-}
missing=()
for tool in xvfb-run xdotool xwininfo xprop import convert openbox; do
  command -v "$tool" >/dev/null || missing+=("$tool")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "missing tools: ${missing[*]} (scripts/install-deps.sh installs them)"
  exit 1
fi
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
stage=$scratch/stage
elsewhere=$scratch/elsewhere
mkdir -p "$elsewhere"
DESTDIR=$stage cmake --install "$build_dir" --prefix /usr >"$scratch/install.log" ||
  { cat "$scratch/install.log"; exit 1; }
program=$stage/usr/games/tobrix
[ -x "$program" ] || { echo "no installed program at $program"; exit 1; }
[ -f "$stage/usr/share/tobrix/gfx.tfx" ] || { echo "no installed archive"; exit 1; }
[ ! -e "$elsewhere/gfx.tfx" ] || exit 1
# Under /usr the program carries no library path: the engine's shared library is in
# the system's library folder, here the staged one, loaded as on Debian's merged /usr
# through the link lib -> usr/lib.
engine=$(find "$stage/usr" -name 'libtobrix.so.1' | head -n 1)
[ -n "$engine" ] || { echo "no installed libtobrix.so.1"; exit 1; }
ln -s usr/lib "$stage/lib"
engine_dir=$(dirname "$engine")
export LD_LIBRARY_PATH=$stage/${engine_dir#"$stage/usr/"}${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}

echo "== the installed program from an unrelated working directory"
TOBRIX_PROGRAM=$program "$smoke" "$elsewhere" ${shot:+"$shot"} || exit 1

echo "== --archive with a missing file"
inner=$scratch/inner.sh
cat >"$inner" <<'INNER'
set -u
. "$5"
cd "$1"
"$2" --window --archive missing.tfx 2>"$3" &
pid=$!
# The box: the other top-level window of that caption, smaller than the main one
# (xdotool's search does not see it, xwininfo does).
box_window() { xwininfo -root -children | awk '/"Tobrix Engine/ && !/ 800x600\+/ { print $1; exit }'; }
box_shown() { [ -n "$(box_window)" ]; }
box_gone() { [ -z "$(box_window)" ]; }
main=$(timeout 10 xdotool search --sync --name "Tobrix Engine" | head -n 1)
[ -n "$main" ] || { echo "no main window"; kill -9 $pid; exit 1; }
await_true 10 box_shown || { echo "no error box"; kill -9 $pid; exit 1; }
# The text is written before the box is shown.
grep -q . "$3" || { echo "the box is shown, but nothing was written to standard error"; kill -9 $pid; exit 1; }
# The window carries the icon compiled into the program.
xprop -id "$main" _NET_WM_ICON | grep -q "Icon (64 x 64)" || { echo "no window icon"; kill -9 $pid; exit 1; }
box=$(box_window)
xdotool windowfocus --sync "$box" 2>/dev/null || xdotool windowfocus "$box"
xdotool key Return
await_true 10 box_gone || { echo "the error box stays after Return"; kill -9 $pid; exit 1; }
# Going on means frames: the status overlay over an empty scene, drawn in light text.
shot=$4
drawn() {
  import -window root "$shot" &&
    awk -v m="$(convert "$shot" -colorspace Gray -format "%[fx:maxima]" info:)" 'BEGIN { exit !(m > 0.5) }'
}
await_true 10 drawn || echo "no frame drawn after the error box"
kill -0 $pid 2>/dev/null || { echo "the program ended after the error box"; exit 1; }
xdotool windowfocus --sync "$main" 2>/dev/null || xdotool windowfocus "$main"
xdotool key --window "$main" Escape
await_exit $pid 5 Esc
INNER
xvfb-run -a -s "-screen 0 800x600x24" bash "$inner" "$elsewhere" "$program" "$scratch/stderr" \
  "$scratch/after_box.png" "$here/await.sh" || { cat "$scratch/stderr"; exit 1; }
brightest=$(convert "$scratch/after_box.png" -colorspace Gray -format "%[fx:maxima]" info:)
awk -v m="$brightest" 'BEGIN { exit !(m > 0.5) }' ||
  { echo "no frame drawn after the error box (brightest $brightest)"; exit 1; }
expected="Cannot open file missing.tfx."
if [ "$(cat "$scratch/stderr")" != "$expected" ]; then
  echo "standard error was:"
  cat "$scratch/stderr"
  echo "expected exactly: $expected"
  exit 1
fi
[ -z "$(ls -A "$elsewhere")" ] || { echo "files written to the working directory:"; ls -A "$elsewhere"; exit 1; }

# Full screen and --window only differ under a window manager.
echo "== --window under a window manager, on a larger screen"
cat >"$inner" <<'INNER'
set -u
. "$3"
cd "$1"
openbox >/dev/null 2>&1 &
wm=$!
# The window manager is running once it has announced itself on the root window.
wm_ready() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; }
await_true 10 wm_ready || { echo "the window manager did not start"; kill $wm 2>/dev/null; exit 1; }
"$2" --window 2>/dev/null &
pid=$!
main=$(timeout 10 xdotool search --sync --onlyvisible --name "Tobrix Engine" | head -n 1)
[ -n "$main" ] || { echo "no window"; kill -9 $pid $wm; exit 1; }
# The window manager has placed the window once it has framed it (_NET_FRAME_EXTENTS)
# and the window is mapped at its size.
placed() {
  xprop -id "$main" _NET_FRAME_EXTENTS 2>/dev/null | grep -q "=" &&
    xwininfo -id "$main" | grep -q "Map State: IsViewable"
}
await_true 10 placed || echo "the window manager did not frame the window"
eval "$(xdotool getwindowgeometry --shell "$main")"
state=$(xprop -id "$main" _NET_WM_STATE)
status=0
[ "$WIDTH" = 800 ] && [ "$HEIGHT" = 600 ] || { echo "window ${WIDTH}x$HEIGHT"; status=1; }
! grep -q FULLSCREEN <<<"$state" || { echo "full screen: $state"; status=1; }
xdotool windowactivate --sync "$main" 2>/dev/null
xdotool key --window "$main" Escape
await_exit $pid 5 Esc || status=1
kill $wm
exit $status
INNER
xvfb-run -a -s "-screen 0 1024x768x24" bash "$inner" "$elsewhere" "$program" "$here/await.sh" || exit 1
echo "ok"
