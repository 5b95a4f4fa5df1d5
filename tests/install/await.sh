# Waiting on state, for the scripts that drive a program in a virtual X server. Sourced:
#   . tests/install/await.sh
# Each waits for something to happen and returns as soon as it has, with a limit after
# which the wait is a failure; none waits a fixed time.

# await_exit PID SECONDS WHAT: waits for the program PID (a child of this shell) to end.
# Returns 0 when it ended with status 0 within SECONDS; otherwise says why ("still
# running N s after WHAT", or its exit status), kills it if it is still running and
# returns 1.
await_exit() {
  local pid=$1 limit=$2 what=$3 timer finished status
  sleep "$limit" &
  timer=$!
  # Whichever ends first, the program or the time limit.
  wait -n -p finished "$pid" "$timer"
  status=$?
  if [ "$finished" != "$pid" ]; then
    echo "still running $limit s after $what"
    kill -9 "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    return 1
  fi
  kill "$timer" 2>/dev/null
  wait "$timer" 2>/dev/null
  [ "$status" -eq 0 ] || { echo "exit status $status"; return 1; }
}

# await_true SECONDS COMMAND...: runs COMMAND until it succeeds (it reads the state
# waited for: a window listed, a file written, a picture on the screen). Returns 1
# when it has not succeeded within SECONDS.
await_true() {
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    # Not a wait for the state, only the pace of asking again.
    sleep 0.05
  done
}
