#!/usr/bin/env bash
# Builds the demo for the browser into build-web/site: the page, tobrix.js and
# tobrix.wasm from the web preset (Emscripten), and gfx.tfx drawn by the native build's
# gfxbuild. With --serve it then serves the site on 127.0.0.1 and prints the address
# (any free port, or the one given: --serve 8080).
set -euo pipefail
cd "$(dirname "$0")/.."

serve=0
port=0
if [ "${1:-}" = "--serve" ]; then
  serve=1
  port="${2:-0}"
fi

# Emscripten's JavaScript optimizer finds Debian's acorn only through NODE_PATH.
export NODE_PATH=/usr/share/nodejs

# The archive comes from the host build; its gfxbuild is a host tool.
[ -f build/CMakeCache.txt ] || cmake --preset default >/dev/null
cmake --build build --target gfx >/dev/null

[ -f build-web/CMakeCache.txt ] || cmake --preset web >/dev/null
cmake --build build-web --target tobrix_demo >/dev/null
cp build/gfx.tfx build-web/site/gfx.tfx
echo "Site: build-web/site"

if [ "$serve" = 1 ]; then
  exec node scripts/serve-site.mjs build-web/site "$port"
fi
