#!/usr/bin/env bash
# Soak run: tobrix-replay over a long random script (fixed seed), its trace checked
# as it streams by (hero position, errors, resident memory). Not part of the tests.
#
#   bench/soak/soak.sh [FRAMES] [BUILD_DIR]
#
# FRAMES defaults to 1,000,000, BUILD_DIR to build/. BUILD_DIR must hold
# tobrix-replay and gfx.tfx (cmake --build BUILD_DIR --target tobrix-replay gfx).
# SOAK_SEED picks another script. Exit status 0 when every check passed.
set -euo pipefail

frames=${1:-1000000}
here=$(cd "$(dirname "$0")" && pwd)
build=${2:-$here/../../build}
seed=${SOAK_SEED:-1}

replay=$build/tobrix-replay
archive=$build/gfx.tfx
for f in "$replay" "$archive"; do
  if [ ! -e "$f" ]; then
    echo "soak: $f is missing; build the tobrix-replay and gfx targets first" >&2
    exit 2
  fi
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 "$here/make_script.py" "$frames" "$seed" > "$work/script.txt"
echo "soak: $frames frames, seed $seed, $(grep -vc '^#' "$work/script.txt") steps"
python3 "$here/check_replay.py" --replay "$replay" --archive "$archive" \
  --script "$work/script.txt" --frames "$frames"
