#!/usr/bin/env bash
# Lists the dynamic symbols a shared library defines and fails on any outside the
# engine's namespace: every name must be in tobrix::, or be the vtable, type
# information, VTT or guard variable of something in it.
#   exported_symbols.sh LIBRARY      (reads `nm -D --defined-only -C LIBRARY`)
#   exported_symbols.sh - < LISTING  (checks a listing in nm's format instead)
set -u
if [ "$1" = - ]; then
  listing=$(cat)
else
  command -v nm >/dev/null || { echo "skipped: nm missing"; exit 77; }
  listing=$(nm -D --defined-only -C "$1") || exit 1
fi
# nm prints ADDRESS TYPE NAME; the name may contain spaces.
names=$(sed -E 's/^[0-9a-fA-F]* *[A-Za-z] //' <<<"$listing")
count=$(grep -c . <<<"$names")
[ "$count" -gt 0 ] || { echo "no exported symbols at all"; exit 1; }
allowed='^((vtable|typeinfo|typeinfo name|VTT|guard variable) for )?tobrix::'
outside=$(grep -Ev "$allowed" <<<"$names")
if [ -n "$outside" ]; then
  echo "exported outside tobrix::"
  echo "$outside"
  exit 1
fi
echo "ok: $count symbols, all in tobrix::"
