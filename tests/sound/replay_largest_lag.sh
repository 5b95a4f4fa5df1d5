#!/bin/sh
# Replays the demo for one frame with the largest lag a script allows.
set -eu
replay=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
printf '1 - 2147483647\n' >"$dir/script.txt"
"$replay" --script "$dir/script.txt" --trace "$dir/trace.txt"
# The frame ran: one row of trace.
test "$(grep -c . "$dir/trace.txt")" -ge 1
