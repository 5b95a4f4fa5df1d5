#!/usr/bin/env bash
# Builds and runs every test: the optimised build and its suite, a bounded run of each
# fuzz target (a minute each, one per core at a time), then the whole suite again built with
# AddressSanitizer and UndefinedBehaviorSanitizer (halting on the first report, leak
# checking on). The suite includes the browser tests: they build the site
# (scripts/build-site.sh, Emscripten) and play it in headless Chromium. Any failure stops
# the script with a non-zero status.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh

cmake --preset default
cmake --build --preset default
ctest --preset default -j2

fuzz/run.sh 60

cmake --preset asan
cmake --build --preset asan
ctest --preset asan -j2
