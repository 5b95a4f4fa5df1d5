#!/usr/bin/env bash
# A key script of tobrix-replay becomes a session recording: recorded while the script
# plays, replayed headless by the real program (no display), it must be identical; and
# the script's trace is the same with the recording on as without it.
#   script_to_recording.sh BUILD_DIR SCRIPT WORK_DIR
set -u
build_dir=$1
script=$2
work=$3
mkdir -p "$work"
cd "$build_dir" || exit 1
rm -f "$work/walk.tbxrec"
TOBRIX_RECORD="$work/walk.tbxrec" ./tobrix-replay --archive gfx.tfx --script "$script" \
  --trace "$work/recorded.csv" || { echo "tobrix-replay failed while recording"; exit 1; }
./tobrix-replay --archive gfx.tfx --script "$script" --trace "$work/plain.csv" || exit 1
cmp "$work/recorded.csv" "$work/plain.csv" || { echo "recording changed the trace"; exit 1; }
output=$(env -u DISPLAY TOBRIX_REPLAY="$work/walk.tbxrec" ./tobrix 2>&1)
status=$?
echo "$output"
[ $status -eq 0 ] && grep -Eq '^replay: identical, [0-9]+ ticks$' <<<"$output" ||
  { echo "the replay is not identical (status $status)"; exit 1; }
echo ok
