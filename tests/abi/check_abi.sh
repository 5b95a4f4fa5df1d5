#!/usr/bin/env bash
# Compares the shared library's ABI with the baseline kept in the repository.
#   check_abi.sh LIBRARY BASELINE PUBLIC_HEADERS_DIR
#   check_abi.sh --current ABI_FILE BASELINE   (an ABI already written by abidw)
# - No change: passes.
# - An incompatible change (abidiff's bit 8: a removed function, a changed layout or
#   signature): fails, unless the library's SONAME differs from the baseline's, i.e.
#   its number was raised in the same change.
# - A compatible change (an added function or class): fails until the baseline is
#   written again, so that it always describes the library as it is.
# Write the baseline with `cmake --build build --target abi_baseline` (README, "ABI").
# Exits 77 (skipped) when abigail-tools are missing.
set -u
current_given=
if [ "$1" = --current ]; then
  current_given=$2
  baseline=$3
else
  library=$1
  baseline=$2
  headers=$3
fi
for tool in abidw abidiff; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool missing"; exit 77; }
done
[ -f "$baseline" ] || { echo "no baseline at $baseline"; exit 1; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
current=$scratch/current.abi
if [ -n "$current_given" ]; then
  cp "$current_given" "$current"
else
  abidw --headers-dir "$headers" --no-corpus-path --no-show-locs --out-file "$current" \
    "$library" || { echo "abidw failed"; exit 1; }
fi
soname_of() { grep -o -m1 "soname='[^']*'" "$1" | cut -d"'" -f2; }
old_soname=$(soname_of "$baseline")
new_soname=$(soname_of "$current")
abidiff --no-show-locs "$baseline" "$current" >"$scratch/report" 2>&1
status=$?
cat "$scratch/report"
if [ $status -eq 0 ]; then
  echo "ok: the ABI of $new_soname is the baseline's"
  exit 0
fi
if [ $((status & 3)) -ne 0 ]; then
  echo "abidiff failed (status $status)"
  exit 1
fi
soname_number() { echo "${1##*.so.}"; }
if [ $((status & 8)) -ne 0 ]; then
  if [ "$(soname_number "$new_soname")" -gt "$(soname_number "$old_soname")" ] 2>/dev/null; then
    echo "incompatible change with the SONAME raised ($old_soname -> $new_soname):" \
         "write the baseline again"
    exit 0
  fi
  echo "incompatible ABI change while the SONAME stays $new_soname:" \
       "keep the old interface, or raise TOBRIX_SOVERSION and write the baseline again"
  exit 1
fi
echo "compatible ABI change: write the baseline again in the same change" \
     "(cmake --build build --target abi_baseline)"
exit 1
