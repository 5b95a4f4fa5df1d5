#!/usr/bin/env bash
# Builds the demo and runs it from the build folder, where the build puts gfx.tfx.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default
cd build && exec ./tobrix
