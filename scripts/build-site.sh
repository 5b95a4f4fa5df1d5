#!/usr/bin/env bash
# Builds the demo for the browser: the page (made from the engine's page template),
# its manifest and service worker, tobrix.js and tobrix.wasm from the web preset
# (Emscripten), and gfx.tfx drawn by the native build's gfxbuild and the icons, all in
# WEB_BUILD/site, and beside it the second game, Orbfall, in WEB_BUILD/site/orbfall
# (its orbfall.tfx, sounds and icon made by the native build). The big files get
# gzip-compressed copies beside them (NAME.gz). With --serve it then serves
# the site on 127.0.0.1 and prints the address (any free port, or the one given:
# --serve 8080).
#
#   scripts/build-site.sh [--native-build DIR] [--web-build DIR] [--serve [PORT]]
#
# The native build defaults to build/ (the default preset), the browser build to
# build-web/ (the web preset), both in the source tree; a folder that is not configured
# yet is configured with its preset.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

native="$root/build"
web="$root/build-web"
serve=0
port=0
while [ $# -gt 0 ]; do
  case "$1" in
    --native-build) native="$(realpath -m "$2")"; shift 2 ;;
    --web-build) web="$(realpath -m "$2")"; shift 2 ;;
    --serve)
      serve=1
      if [ $# -gt 1 ] && [[ "$2" =~ ^[0-9]+$ ]]; then port="$2"; shift; fi
      shift ;;
    *) echo "usage: build-site.sh [--native-build DIR] [--web-build DIR] [--serve [PORT]]" >&2
       exit 2 ;;
  esac
done

# Emscripten's JavaScript optimizer finds Debian's acorn only through NODE_PATH.
export NODE_PATH=/usr/share/nodejs

# The archive comes from the native build; its gfxbuild is a host tool.
cd "$root"
[ -f "$native/CMakeCache.txt" ] || cmake --preset default -B "$native" >/dev/null
cmake --build "$native" --target gfx orbfall_data icons >/dev/null

[ -f "$web/CMakeCache.txt" ] || cmake --preset web -B "$web" >/dev/null
cmake --build "$web" --target tobrix_demo orbfall >/dev/null
cp "$native/gfx.tfx" "$web/site/gfx.tfx"
cp "$native/examples/orbfall/data/orbfall.tfx" "$web/site/orbfall/orbfall.tfx"
cp -r "$native/examples/orbfall/data/orbfall-sounds" "$web/site/orbfall/"
# The pages' icons are the desktop entries'.
cp "$native/icons/128x128.png" "$web/site/icon-128.png"
cp "$native/icons/256x256.png" "$web/site/icon-256.png"
cp "$native/examples/orbfall/orbfall-icon.png" "$web/site/orbfall/icon-128.png"
# Compressed copies of the big files beside them, which the server sends to browsers
# that take gzip (the page, the icons and the service worker are small or compressed
# already). gzip gives each copy its file's time.
find "$web/site" -type f \( -name '*.wasm' -o -name '*.tfx' -o -name '*.wav' -o \
  \( -name '*.js' ! -name 'service-worker.js' \) \) -exec gzip -9nkf {} +
echo "Site: $web/site"

if [ "$serve" = 1 ]; then
  exec node scripts/serve-site.mjs "$web/site" "$port"
fi
