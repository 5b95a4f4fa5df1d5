#!/usr/bin/env bash
# Makes the README's animation of Orbfall: the game plays its scripted minute
# (examples/orbfall/tests/minute.keys) headless, keeping every 8th frame, and
# ImageMagick joins fifteen seconds of the first run, at 320 x 240, into a looping GIF
# of 32 colours. The build's "orbfall_animation" target runs this and writes
# docs/orbfall.gif.
#   make_orbfall_gif.sh ORBFALL OUT.gif
set -euo pipefail
game=$1
out=$2
script=$(dirname "$0")/../examples/orbfall/tests/minute.keys
frames=$(mktemp -d)
trap 'rm -rf "$frames"' EXIT
"$game" --headless "$script" --png-folder "$frames" --png-every 8 >/dev/null
# Frames 8 to 968: the title, the start and most of the first run.
selected=()
for n in $(seq 8 8 968); do selected+=("$frames/$(printf 'frame_%06d.png' "$n")"); done
convert -delay 12 -loop 0 "${selected[@]}" -resize 320x240 +dither -colors 32 \
  -layers Optimize "$out"
echo "wrote $out ($(stat -c %s "$out") bytes)"
