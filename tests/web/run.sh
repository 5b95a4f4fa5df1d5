#!/usr/bin/env bash
# Runs one case of the browser tests (browser_test.mjs), or with "setup" installs the
# pinned npm packages and builds the site, the native tools and the native games the
# cases use. Everything is built in and read from BUILD_DIR, the native build the tests
# belong to: the site in BUILD_DIR/web/site, its gfx.tfx drawn by BUILD_DIR's gfxbuild.
# Exits 77, which CTest counts as skipped, only when a tool that the browser tests need
# is not installed at all.
#
#   tests/web/run.sh setup|CASE BUILD_DIR
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="$(cd "$2" && pwd)"

for tool in node npm em++ /usr/bin/chromium; do
  if ! command -v "$tool" >/dev/null; then
    echo "skipped: $tool is not installed (scripts/install-deps.sh installs it)"
    exit 77
  fi
done

if [ "$1" = setup ]; then
  (cd "$here" && npm ci --no-audit --no-fund --loglevel=error)
  cmake --build "$build" --target tobrix-replay tfxdump tfxpack tobrix_demo orbfall >/dev/null
  exec "$root/scripts/build-site.sh" --native-build "$build" --web-build "$build/web"
fi

export TOBRIX_SITE="$build/web/site"
# The tool's name is not TOBRIX_REPLAY, which would make every program started from
# the tests replay it as a session recording.
export TOBRIX_REPLAY_TOOL="$build/tobrix-replay"
# The native builds of the two games, which replay the recordings made in the browser.
export TOBRIX_DEMO="$build/tobrix"
export TOBRIX_ORBFALL="$build/examples/orbfall/data/orbfall"
export TOBRIX_TFXDUMP="$build/tfxdump"
export TOBRIX_TFXPACK="$build/tfxpack"
export TOBRIX_ARCHIVE="$build/gfx.tfx"
exec node "$here/browser_test.mjs" "$1"
