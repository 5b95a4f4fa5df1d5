#!/usr/bin/env bash
# CPU use of the real program in a virtual X server, standing still and walking: user +
# system time of the program (all its threads) and of the X server over SECONDS,
# measured from /proc a few seconds after start-up, once for each way to the screen
# (TOBRIX_PRESENT=renderer and =surface) in the same run, and the overlay's frame rate
# from a screenshot taken at the end of each measurement (SHOT_DIR/PATH-MODE.png,
# default /tmp: look at "FPS="). Walking holds Right and Left in turn, three seconds
# each. Set SDL_RENDER_VSYNC=0 to make the renderer's presents return without waiting
# for the blank.
#   bench/platform/cpu_at_rest.sh BUILD_DIR [SECONDS] [SHOT_DIR]
set -eu
build_dir=$(cd "$1" && pwd)
seconds=${2:-15}
shots=${3:-/tmp}
inner=$(mktemp)
trap 'rm -f "$inner"' EXIT
cat >"$inner" <<'INNER'
set -eu
cd "$1"
seconds=$2
shots=$3
xserver=$(ps --ppid $PPID -o pid=,comm= | awk '$2 == "Xvfb" { print $1 }')
ticks() { awk '{ print $14 + $15 }' /proc/$1/stat; }
hz=$(getconf CLK_TCK)
for path in renderer surface; do
  for mode in rest walk; do
    TOBRIX_PRESENT=$path ./tobrix 2>/dev/null &
    pid=$!
    win=$(timeout 10 xdotool search --sync --name "Tobrix Engine" | head -n 1)
    xdotool windowfocus "$win" 2>/dev/null || true
    walker=
    if [ "$mode" = walk ]; then
      ( while :; do
          xdotool keydown Right; sleep 3; xdotool keyup Right
          xdotool keydown Left; sleep 3; xdotool keyup Left
        done ) &
      walker=$!
    fi
    sleep 4
    p0=$(ticks $pid); x0=$(ticks $xserver); t0=$(date +%s.%N)
    sleep "$seconds"
    p1=$(ticks $pid); x1=$(ticks $xserver); t1=$(date +%s.%N)
    import -window root "$shots/$path-$mode.png"
    if [ -n "$walker" ]; then
      kill $walker; wait $walker 2>/dev/null || true
      xdotool keyup Right keyup Left
    fi
    kill $pid
    wait $pid || true
    awk -v p=$((p1 - p0)) -v x=$((x1 - x0)) -v t0=$t0 -v t1=$t1 -v hz=$hz -v path=$path \
        -v mode=$mode 'BEGIN {
      printf "%-8s %-4s program %.3f cores, X server %.3f cores\n", path, mode,
             p / hz / (t1 - t0), x / hz / (t1 - t0) }'
  done
done
INNER
xvfb-run -a -s "-screen 0 800x600x24" bash "$inner" "$build_dir" "$seconds" "$shots"
echo "screenshots: $shots/{renderer,surface}-{rest,walk}.png"
