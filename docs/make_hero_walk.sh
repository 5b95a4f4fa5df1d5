#!/usr/bin/env bash
# Makes the README's animation of the hero walking: tobrix-replay plays
# docs/hero_walk.txt headless, keeping every 4th frame (64 ms apart at the script's
# 16 ms per frame), and ImageMagick crops the part around the hero and joins the
# frames into a looping GIF of 64 colours. The build's "hero_walk_animation" target
# runs this and writes docs/hero_walk.gif.
#   make_hero_walk.sh TOBRIX_REPLAY GFX_ARCHIVE OUT.gif
set -euo pipefail
replay=$1
archive=$2
out=$3
script=$(dirname "$0")/hero_walk.txt
frames=$(mktemp -d)
trap 'rm -rf "$frames"' EXIT
"$replay" --archive "$archive" --script "$script" --png-dir "$frames" --png-every 4
# The view keeps the hero in the middle (x 383); the crop takes the trees' trunks,
# the ground the walk crosses and the stones when they pass.
convert -delay 6 -loop 0 "$frames"/frame_*.png -crop 400x300+183+260 +repage \
  +dither -colors 64 -layers Optimize "$out"
echo "wrote $out ($(stat -c %s "$out") bytes)"
