#!/usr/bin/env bash
# Runs the fuzz targets, each for a given time, as many at once as there are cores.
#
#   fuzz/run.sh SECONDS [TARGET...]     TARGET: fuzz_archive, fuzz_dib, fuzz_bitmap_file,
#                                        fuzz_pack, fuzz_wave, fuzz_music,
#                                        fuzz_session (all seven when none is given)
#
# Configures and builds the fuzz build (clang 14, build-fuzz/ or $TOBRIX_FUZZ_BUILD_DIR)
# when needed. Each target starts from the checked-in seeds in fuzz/corpus/TARGET,
# copied into a working corpus under the build folder that grows from run to run,
# and uses the dictionary fuzz/TARGET.dict when there is one, else fuzz/tfx.dict. An input fails the run when it crashes,
# trips a sanitizer, leaks, runs over 2 s or takes over 512 MB; libFuzzer then
# writes it to build-fuzz/fuzz-artifacts/TARGET/. The log of each target is
# build-fuzz/fuzz-logs/TARGET.log.
#
# Exits 0 when every target ran its time without a finding, 1 when any had one, 2 on
# bad arguments or a build that fails.
set -uo pipefail

usage() {
  echo "usage: fuzz/run.sh SECONDS [fuzz_archive|fuzz_dib|fuzz_bitmap_file|fuzz_pack|fuzz_wave|fuzz_music|fuzz_session ...]" >&2
  exit 2
}

[ $# -ge 1 ] || usage
seconds=$1
shift
[[ "$seconds" =~ ^[1-9][0-9]*$ ]] || usage

all_targets=(fuzz_archive fuzz_dib fuzz_bitmap_file fuzz_pack fuzz_wave fuzz_music fuzz_session)
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=("${all_targets[@]}")
for t in "${targets[@]}"; do
  [[ " ${all_targets[*]} " == *" $t "* ]] || { echo "run.sh: unknown target $t" >&2; usage; }
done

fuzz_dir=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$fuzz_dir")
build=${TOBRIX_FUZZ_BUILD_DIR:-$root/build-fuzz}

for tool in clang-14 clang++-14 cmake ninja; do
  command -v "$tool" >/dev/null || {
    echo "run.sh: $tool is missing (scripts/install-deps.sh installs it)" >&2
    exit 2
  }
done

if [ ! -f "$build/build.ninja" ]; then
  CC=clang-14 CXX=clang++-14 cmake -S "$root" -B "$build" -G Ninja -DTOBRIX_BUILD_FUZZ=ON \
    -DTOBRIX_BUILD_TESTS=OFF -DTOBRIX_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    >/dev/null || { echo "run.sh: configuring $build failed" >&2; exit 2; }
fi
cmake --build "$build" -j2 --target "${targets[@]}" >/dev/null ||
  { echo "run.sh: building the fuzz targets failed (cmake --build $build)" >&2; exit 2; }

# Leaks count as findings; so does every sanitizer report.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0:symbolize=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}

# One target's run: its summary line goes to standard output or, for a finding, with the
# evidence to standard error; the status says which.
run_target() {
  local t=$1 seeds work artifacts log dict status summary
  seeds=$fuzz_dir/corpus/$t
  work=$build/fuzz-corpus/$t
  artifacts=$build/fuzz-artifacts/$t
  log=$build/fuzz-logs/$t.log
  mkdir -p "$work" "$artifacts" "$(dirname "$log")"
  cp -n "$seeds"/* "$work"/
  dict=$fuzz_dir/$t.dict
  [ -f "$dict" ] || dict=$fuzz_dir/tfx.dict

  "$build/$t" -max_total_time="$seconds" -timeout=2 -rss_limit_mb=512 -malloc_limit_mb=512 \
    -detect_leaks=1 -dict="$dict" -artifact_prefix="$artifacts/" \
    -print_final_stats=1 "$work" >"$log" 2>&1
  status=$?

  stat() { sed -n "s/^stat::$1: *//p" "$log" | tail -1; }
  summary="execs $(stat number_of_executed_units), $(stat average_exec_per_sec) exec/s, \
peak rss $(stat peak_rss_mb) MB, corpus $(find "$work" -type f | wc -l) files"
  if [ $status -eq 0 ]; then
    echo "$t: ok, ${seconds} s: $summary"
    return 0
  fi
  echo "$t: FAILED (exit $status): $summary" >&2
  grep -E "^==[0-9]+==ERROR|SUMMARY:|runtime error|Test unit written|ALARM|out-of-memory|deadly signal" \
    "$log" | head -20 >&2
  echo "  log: $log" >&2
  return 1
}

for t in "${targets[@]}"; do
  [ -d "$fuzz_dir/corpus/$t" ] || { echo "run.sh: the seed corpus $fuzz_dir/corpus/$t is missing" >&2; exit 2; }
done

# Each fuzzer works on one core: as many run side by side as there are cores (at most
# TOBRIX_FUZZ_JOBS), each with its own time, corpus and log. Their reports are written
# in the targets' order once all have ended.
jobs=${TOBRIX_FUZZ_JOBS:-$(nproc)}
[[ "$jobs" =~ ^[1-9][0-9]*$ ]] || jobs=1
report=$(mktemp -d)
trap 'rm -rf "$report"' EXIT
running=0
for t in "${targets[@]}"; do
  if [ "$running" -ge "$jobs" ]; then
    wait -n || true
    running=$((running - 1))
  fi
  (run_target "$t" >"$report/$t.out" 2>"$report/$t.err"; echo $? >"$report/$t.status") &
  running=$((running + 1))
done
wait

failed=()
for t in "${targets[@]}"; do
  cat "$report/$t.out"
  cat "$report/$t.err" >&2
  [ "$(cat "$report/$t.status" 2>/dev/null)" = 0 ] || failed+=("$t")
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "run.sh: findings in ${failed[*]}" >&2
  exit 1
fi
exit 0
