#!/usr/bin/env bash
# Compares one demo frame natively and as WebAssembly in Node on this machine, the
# browser build's loop turned inside out (what the site uses) against the same loop
# kept and yielding through Asyncify, and prints the site's download size.
#
#   bench/web/compare.sh [FRAMES]
set -euo pipefail
cd "$(dirname "$0")/../.."
frames="${1:-2000}"
export NODE_PATH=/usr/share/nodejs

scripts/build-site.sh >/dev/null
cmake --build build --target frame_cost >/dev/null
cmake --build build-web --target frame_cost frame_cost_asyncify >/dev/null

# Node's own fetch cannot load a local .wasm; Emscripten then reads the file itself.
node_run() { node --no-experimental-fetch "$@"; }

echo "native:             $(build/frame_cost build/gfx.tfx "$frames")"
echo "wasm, inside out:   $(node_run build-web/frame_cost.js build/gfx.tfx "$frames")"
echo "wasm, Asyncify:     $(node_run build-web/frame_cost_asyncify.js build/gfx.tfx "$frames")"

size() { stat -c %s "$1"; }
gz() { gzip -9 -c "$1" | wc -c; }
echo
echo "code size (wasm + js, raw / gzip):"
for t in frame_cost frame_cost_asyncify; do
  raw=$(($(size build-web/$t.wasm) + $(size build-web/$t.js)))
  zipped=$(($(gz build-web/$t.wasm) + $(gz build-web/$t.js)))
  echo "  $t: $raw / $zipped bytes"
done
echo
echo "site download (raw / gzip):"
total=0
total_gz=0
for f in index.html tobrix.js tobrix.wasm gfx.tfx; do
  raw=$(size build-web/site/$f)
  zipped=$(gz build-web/site/$f)
  total=$((total + raw))
  total_gz=$((total_gz + zipped))
  echo "  $f: $raw / $zipped bytes"
done
echo "  all: $total / $total_gz bytes"
