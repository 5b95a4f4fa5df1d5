#!/usr/bin/env bash
# Runs the demo's tick against libtobrix.so and against libtobrix.a, in alternating
# rounds so that both see the same load, and prints the median CPU time of each, their
# ratio (shared / static) and the allocations per frame.
#   bench/game/shared_vs_static.sh [BUILD_DIR] [ROUNDS]
# (cmake --build BUILD_DIR --target frame_shared_bench frame_static_bench first)
set -euo pipefail
build=${1:-build}
rounds=${2:-5}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
for round in $(seq "$rounds"); do
  for form in shared static; do
    "$build/frame_${form}_bench" --benchmark_format=json --benchmark_min_time=0.5 \
      >"$scratch/$form.$round.json"
  done
done
python3 - "$scratch" "$rounds" <<'PY'
import json, statistics, sys
scratch, rounds = sys.argv[1], int(sys.argv[2])
times, allocs = {}, {}
for form in ('shared', 'static'):
    for r in range(1, rounds + 1):
        for b in json.load(open(f'{scratch}/{form}.{r}.json'))['benchmarks']:
            key = (b['name'], form)
            times.setdefault(key, []).append(b['cpu_time'])
            allocs[key] = max(allocs.get(key, 0), b['allocs_per_frame'])
names = sorted({name for name, _ in times})
print(f"{'benchmark':<28}{'shared us':>11}{'static us':>11}{'ratio':>8}  allocs/frame")
for name in names:
    s = statistics.median(times[(name, 'shared')]) / 1000
    t = statistics.median(times[(name, 'static')]) / 1000
    print(f"{name:<28}{s:>11.1f}{t:>11.1f}{s / t:>8.3f}  "
          f"{allocs[(name, 'shared')]:g} / {allocs[(name, 'static')]:g}")
PY
