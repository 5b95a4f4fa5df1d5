#!/usr/bin/env bash
# hello_sprite in a virtual X server: its 800x600 window opens, Esc ends it with status 0.
# Skipped (77) without Xvfb or xdotool.
#   hello_sprite_window.sh PROGRAM
set -u
program=$1
for tool in xvfb-run xdotool xwininfo; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool missing"; exit 77; }
done
inner=$(mktemp)
trap 'rm -f "$inner"' EXIT
cat >"$inner" <<'INNER'
set -u
. "$2"
cd "$(mktemp -d)"
"$1" &
pid=$!
# Found once it is mapped: the focus cannot be given to a window not yet on the screen,
# and a key sent without the focus would never reach the program.
window=$(timeout 10 xdotool search --sync --onlyvisible --name "Hello, sprite" | head -n 1)
[ -n "$window" ] || { echo "no window"; kill -9 $pid; exit 1; }
eval "$(xdotool getwindowgeometry --shell "$window")"
[ "$WIDTH" = 800 ] && [ "$HEIGHT" = 600 ] || { echo "window ${WIDTH}x$HEIGHT"; kill -9 $pid; exit 1; }
kill -0 $pid 2>/dev/null || { echo "ended before Esc"; exit 1; }
xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
xdotool key Escape
await_exit $pid 5 Esc || exit 1
echo "ok"
INNER
xvfb-run -a -s "-screen 0 1024x768x24" bash "$inner" "$program" "$(dirname "$(readlink -f "$0")")/await.sh"
