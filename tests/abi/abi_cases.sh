#!/usr/bin/env bash
# Checks check_abi.sh's verdicts on variants of the baseline (abi_variant.py):
#   unchanged                                   -> passes
#   a function added (baseline lacks it)        -> fails: baseline out of date
#   a function removed                          -> fails: incompatible
#   a function removed with the SONAME raised   -> passes
#   abi_cases.sh BASELINE
set -u
here=$(dirname "$0")
baseline=$1
command -v abidiff >/dev/null || { echo "skipped: abidiff missing"; exit 77; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
python3 "$here/abi_variant.py" "$baseline" "$scratch/without.abi" without-function || exit 1
python3 "$here/abi_variant.py" "$baseline" "$scratch/without_raised.abi" \
  without-function-new-soname || exit 1
failures=0
expect() { # NAME EXPECTED_STATUS BASELINE CURRENT
  "$here/check_abi.sh" --current "$4" "$3" >"$scratch/$1.log" 2>&1
  local status=$?
  if [ $status -ne "$2" ]; then
    echo "FAIL $1: status $status, expected $2"
    cat "$scratch/$1.log"
    failures=$((failures + 1))
  else
    echo "ok   $1: $(tail -n 1 "$scratch/$1.log")"
  fi
}
expect unchanged 0 "$baseline" "$baseline"
expect added 1 "$scratch/without.abi" "$baseline"
expect removed 1 "$baseline" "$scratch/without.abi"
expect removed_soname_raised 0 "$baseline" "$scratch/without_raised.abi"
[ $failures -eq 0 ]
