#!/usr/bin/env bash
# Compiles every public header on its own with nothing but the public include folder
# on the path, as a program outside the tree sees them: a header that includes a
# private header, or lacks an include it needs, fails. A header that includes SDL or
# Emscripten fails too (SDL's headers are on the system path here, so that is checked
# by name). And tobrix.h must include every public header.
#   public_headers.sh COMPILER INCLUDE_DIR
set -u
compiler=$1
cd "$2" || exit 1
log=$(mktemp)
trap 'rm -f "$log"' EXIT
failures=0
fail() { echo "FAIL $*"; failures=$((failures + 1)); }
for header in $(find tobrix -name '*.h' | LC_ALL=C sort); do
  printf '#include <%s>\n' "$header" |
    "$compiler" -std=c++20 -fsyntax-only -Wall -Wextra -Werror -I. -x c++ - >"$log" 2>&1 ||
    { fail "$header does not compile on its own"; cat "$log"; }
  if grep -Eq '^#\s*include\s*[<"](SDL|emscripten)' "$header"; then
    fail "$header includes SDL or Emscripten"
  fi
  case $header in
    tobrix/tobrix.h | tobrix/export.h) ;;
    *) grep -q "#include <$header>" tobrix/tobrix.h || fail "tobrix.h lacks $header" ;;
  esac
done
[ $failures -eq 0 ] || exit 1
echo "ok: every public header compiles on its own"
