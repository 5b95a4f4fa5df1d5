#!/usr/bin/env bash
# CPU use of the real program standing still in a virtual X server: user + system time
# of the program (all its threads) and of the X server over SECONDS, measured from
# /proc a few seconds after start-up, and the overlay's frame rate from a screenshot
# taken at the end (written to SHOT, default /tmp/cpu_at_rest.png: look at "FPS=").
# Set SDL_RENDER_VSYNC=0 to make the presents return without waiting for the blank.
#   bench/platform/cpu_at_rest.sh BUILD_DIR [SECONDS] [SHOT]
set -eu
build_dir=$(cd "$1" && pwd)
seconds=${2:-15}
shot=${3:-/tmp/cpu_at_rest.png}
inner=$(mktemp)
trap 'rm -f "$inner"' EXIT
cat >"$inner" <<'INNER'
set -eu
cd "$1"
./tobrix 2>/dev/null &
pid=$!
xserver=$(ps --ppid $PPID -o pid=,comm= | awk '$2 == "Xvfb" { print $1 }')
sleep 4
ticks() { awk '{ print $14 + $15 }' /proc/$1/stat; }
p0=$(ticks $pid); x0=$(ticks $xserver); t0=$(date +%s.%N)
sleep "$2"
p1=$(ticks $pid); x1=$(ticks $xserver); t1=$(date +%s.%N)
import -window root "$3"
kill $pid
wait $pid || true
hz=$(getconf CLK_TCK)
awk -v p=$((p1 - p0)) -v x=$((x1 - x0)) -v t0=$t0 -v t1=$t1 -v hz=$hz 'BEGIN {
  printf "program %.3f cores, X server %.3f cores\n", p / hz / (t1 - t0), x / hz / (t1 - t0) }'
INNER
xvfb-run -a -s "-screen 0 800x600x24" bash "$inner" "$build_dir" "$seconds" "$shot"
echo "screenshot: $shot"
