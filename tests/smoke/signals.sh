#!/usr/bin/env bash
# SIGTERM and SIGINT end the real program in a virtual X server within a second, both
# while frames run and while an error box is open, with exit status 0 (the ordinary
# shut-down), and leave no error box behind. A second set of runs sends one signal the
# moment the main window appears, just before the error box opens, at a spread of small
# delays, so that the signal lands before, during and after the opening of the box: the
# program must end within a second each time. Exits 77 (skipped) when Xvfb or xdotool
# is missing.
#   signals.sh BUILD_DIR
set -u
build_dir=$(cd "$1" && pwd)
for tool in xvfb-run xdotool xwininfo; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool missing"; exit 77; }
done
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A folder whose gfx.tfx is not an archive, with its own copy of the program so that
# no other archive is found beside it: the program shows one error box and runs on.
mkdir "$work/broken"
cp "$build_dir/tobrix" "$work/broken/"
printf 'not an archive' >"$work/broken/gfx.tfx"

cat >"$work/inner.sh" <<'INNER'
set -u
set -m # background jobs keep the default SIGINT handling, as from a terminal
build_dir=$1
broken=$2
failures=0
# The error box is captioned with the title; the main window's caption has a trailing
# blank. (xdotool does not see the box's window, xwininfo does.)
box_open() { xwininfo -root -tree | grep -q '"Tobrix Engine beta build 0\.03":'; }

# run NAME SIGNAL DIR WAIT_FOR: starts the program in DIR, waits for what WAIT_FOR names
# (frames or box), sends SIGNAL and checks that the program ends within a second.
run() {
  local name=$1 signal=$2 dir=$3 wait_for=$4
  cd "$dir"
  ./tobrix 2>"$dir/stderr.txt" &
  local pid=$!
  if ! timeout 10 xdotool search --sync --name "Tobrix Engine" >/dev/null; then
    echo "$name: no window"; kill -9 $pid; failures=$((failures + 1)); return
  fi
  if [ "$wait_for" = box ]; then
    local tries=0
    until box_open || [ $tries -ge 100 ]; do sleep 0.1; tries=$((tries + 1)); done
    if ! box_open; then
      echo "$name: no error box"; kill -9 $pid; failures=$((failures + 1)); return
    fi
  fi
  sleep 1 # frames run, or the box waits for a click
  kill -s "$signal" $pid
  local waited=0
  while kill -0 $pid 2>/dev/null && [ $waited -lt 10 ]; do
    sleep 0.1
    waited=$((waited + 1))
  done
  if kill -0 $pid 2>/dev/null; then
    echo "$name: still running a second after SIG$signal"
    kill -9 $pid; wait $pid 2>/dev/null; failures=$((failures + 1)); return
  fi
  wait $pid
  local status=$?
  if [ $status -ne 0 ]; then
    echo "$name: exit status $status"; cat "$dir/stderr.txt"; failures=$((failures + 1))
  fi
  sleep 0.2
  if xdotool search --name "Tobrix Engine" >/dev/null 2>&1 || box_open; then
    echo "$name: a window of the program is still open"; failures=$((failures + 1))
  fi
  if [ "$wait_for" = frames ] && [ -s "$dir/stderr.txt" ]; then
    echo "$name: unexpected output"; cat "$dir/stderr.txt"; failures=$((failures + 1))
  fi
  echo "$name: ended after $((waited * 100)) ms or less, status $status"
}

# The main window's caption ends in a blank; the error box's does not.
main_window_mapped() {
  xwininfo -root -tree | grep -q '"Tobrix Engine beta build 0\.03 ":.*[0-9]x[0-9]'
}

# race NAME SIGNAL DELAY: starts the program in the broken folder, polls as fast as it
# can for the main window (the box follows it within milliseconds), waits DELAY seconds
# and sends one SIGNAL. The program must end within a second of it, with status 0 or
# (a signal that came before the program could take it) killed by that signal, and
# leave no window behind.
race() {
  local name=$1 signal=$2 delay=$3
  cd "$broken"
  local pid attempt
  # On this busy shared machine a connection to the X server is now and then refused
  # outright ("No display"); such a start shows nothing about signals and is made again.
  for attempt in 1 2 3; do
    ./tobrix 2>"$broken/stderr.txt" &
    pid=$!
    local tries=0
    until main_window_mapped || ! kill -0 $pid 2>/dev/null || [ $tries -ge 2000 ]; do
      tries=$((tries + 1))
    done
    kill -0 $pid 2>/dev/null && break
    wait $pid
    grep -q "No display" "$broken/stderr.txt" && [ $attempt -lt 3 ] && continue
    echo "$name: ended before the signal"; cat "$broken/stderr.txt"; failures=$((failures + 1))
    return
  done
  sleep "$delay"
  kill -s "$signal" $pid
  local waited=0
  while kill -0 $pid 2>/dev/null && [ $waited -lt 100 ]; do
    sleep 0.01
    waited=$((waited + 1))
  done
  if kill -0 $pid 2>/dev/null; then
    echo "$name: still running a second after SIG$signal"
    kill -9 $pid; wait $pid 2>/dev/null; failures=$((failures + 1))
    sleep 0.3
    return
  fi
  wait $pid
  local status=$? killed=$((128 + $(kill -l "$signal")))
  if [ $status -ne 0 ] && [ $status -ne $killed ]; then
    echo "$name: exit status $status"; cat "$broken/stderr.txt"; failures=$((failures + 1))
  fi
  sleep 0.2
  if xdotool search --name "Tobrix Engine" >/dev/null 2>&1 || box_open; then
    echo "$name: a window of the program is still open"; failures=$((failures + 1))
    sleep 1
  fi
  echo "$name: ended after $((waited * 10)) ms or less, status $status"
}

run frames_TERM TERM "$build_dir" frames
run frames_INT INT "$build_dir" frames
run box_TERM TERM "$broken" box
run box_INT INT "$broken" box
for delay in 0 0 0 0.002 0.005 0.01 0.02 0.04; do
  race "race_TERM_$delay" TERM "$delay"
  race "race_INT_$delay" INT "$delay"
done
exit $failures
INNER

xvfb-run -a -s "-screen 0 800x600x24" bash "$work/inner.sh" "$build_dir" "$work/broken"
status=$?
[ $status -eq 0 ] || { echo "failed"; exit 1; }
echo "ok"
