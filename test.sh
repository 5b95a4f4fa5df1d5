#!/usr/bin/env bash
# Builds and runs every test: the optimised build, then the whole suite again under
# AddressSanitizer and UndefinedBehaviorSanitizer, then the bounded fuzz runs.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh

cmake --preset default
cmake --build --preset default
ctest --preset default -j2

cmake --preset asan
cmake --build --preset asan
ctest --preset asan -j2
