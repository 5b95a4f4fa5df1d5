# What the tests that play the windowed game on a virtual X server share; sourced by
# them after they have set game (the game's program) and work (their folder).
#
#   run_in_xvfb TOOL...  runs the calling script again on a virtual X server, or exits 77
#                        (reported as skipped) when xvfb-run or a TOOL is missing
#   fail MESSAGE         stops the game, prints MESSAGE and its standard error, exits 1
#   until_true CMD...    polls CMD until it succeeds, for at most poll_seconds (30)
#                        while the game runs
#   find_window          waits for the game's window and sets window to its id
#   wait_for_exit WHY    waits up to 30 s for the game to end (else fails with WHY) and
#                        fails unless it exited with status 0
# The game runs in the background as pid, its standard error in $work/stderr.

run_in_xvfb() {
  [ "${ORBFALL_IN_XVFB:-}" = 1 ] && return 0
  for tool in xvfb-run "$@"; do
    if ! command -v "$tool" >/dev/null; then
      echo "skipped: $tool is not installed (scripts/install-deps.sh installs it)"
      exit 77
    fi
  done
  mkdir -p "$work"
  ORBFALL_IN_XVFB=1 exec xvfb-run -a -s "-screen 0 800x600x24 -noreset" "$0" "$game" "$work"
}

fail() {
  echo "$1"
  kill "$pid" 2>/dev/null
  cat "$work/stderr"
  exit 1
}

until_true() {
  tries=0
  until "$@" >/dev/null 2>&1; do
    tries=$((tries + 1))
    [ "$tries" -lt $((${poll_seconds:-30} * 10)) ] || return 1
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.1
  done
}

find_window() {
  until_true xdotool search --onlyvisible --name '^Orbfall$' ||
    fail "no window named Orbfall appeared"
  window=$(xdotool search --onlyvisible --name '^Orbfall$' | head -n 1)
}

wait_for_exit() {
  tries=0
  while kill -0 "$pid" 2>/dev/null; do
    tries=$((tries + 1))
    [ "$tries" -lt 300 ] || fail "$1"
    sleep 0.1
  done
  wait "$pid"
  status=$?
  [ "$status" -eq 0 ] || fail "the game exited with $status"
}
