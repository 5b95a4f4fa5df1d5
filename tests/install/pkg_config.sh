#!/usr/bin/env bash
# Every way of asking pkg-config links the right library: with --static the static
# libtobrix.a (no NEEDED libtobrix.so.1), without it the shared one, whether the build
# asks --libs alone (as build systems that ask for compile and link flags separately
# do), with --cflags, or with --static written after --libs; under a non-system prefix
# (a folder of one's own) and under the system prefix /usr.
#
# The /usr installation is staged (DESTDIR): pkg-config reads it through
# PKG_CONFIG_SYSROOT_DIR and treats its library folder as the system's
# (PKG_CONFIG_SYSTEM_LIBRARY_PATH: left out of the flags), and the compiler searches
# that folder after the -L folders (LIBRARY_PATH), as ld does the system's own.
#   pkg_config.sh BUILD_DIR
# Exits 77 (skipped) when a tool is missing.
set -u
build_dir=$1
for tool in cmake g++ pkg-config readelf; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool missing"; exit 77; }
done
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failed=0
fail() { echo "FAIL $*"; failed=1; }

# stage ROOT PREFIX: the library and development files only.
stage() {
  local component
  for component in library development; do
    DESTDIR=$1 cmake --install "$build_dir" --prefix "$2" --component $component \
      >>"$scratch/install.log" 2>&1 || { cat "$scratch/install.log"; exit 1; }
  done
}

cat >"$scratch/main.cpp" <<'CPP'
#include <cstdio>
#include <tobrix/platform/data_file.h>
int main() { return std::puts(tobrix::FindDataFile("no-such-file").c_str()) < 0; }
CPP

# check PREFIX_NAME LIBDIR: builds and runs the program every way.
check() {
  local name=$1 libdir=$2 way flags kind out needed
  # KIND|QUESTION[;QUESTION]: the flags of each question, asked in turn, make the
  # command line; "--cflags;--libs" is a build that asks for the link flags alone.
  local ways=(
    "shared|--cflags;--libs"
    "shared|--cflags --libs"
    "static|--cflags;--static --libs"
    "static|--static --cflags;--static --libs"
    "static|--static --cflags --libs"
    "static|--cflags;--libs --static"
  )
  for way in "${ways[@]}"; do
    kind=${way%%|*}
    flags=()
    IFS=';' read -ra questions <<<"${way#*|}"
    for question in "${questions[@]}"; do
      # shellcheck disable=SC2086
      flags+=($(pkg-config $question tobrix)) || { fail "$name: pkg-config $question"; continue 2; }
    done
    out=$scratch/program
    rm -f "$out"
    if ! g++ -o "$out" "$scratch/main.cpp" "${flags[@]}" >"$scratch/build.log" 2>&1; then
      cat "$scratch/build.log"
      fail "$name, $kind, pkg-config ${way#*|}: does not build (${flags[*]})"
      continue
    fi
    needed=$(readelf -d "$out" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | tr '\n' ' ')
    if [ "$kind" = static ]; then
      grep -q libtobrix <<<"$needed" && fail "$name, pkg-config ${way#*|}: needs $needed (${flags[*]})"
    else
      grep -qw libtobrix.so.1 <<<"$needed" ||
        fail "$name, pkg-config ${way#*|}: does not need libtobrix.so.1 (${flags[*]})"
    fi
    [ "$(LD_LIBRARY_PATH=$libdir "$out")" = no-such-file ] ||
      fail "$name, pkg-config ${way#*|}: the program does not run"
    echo "$name, $kind, pkg-config ${way#*|}: NEEDED $needed"
  done
}

echo "== a prefix of its own"
own=$scratch/opt/tobrix
stage "" "$own"
libdir=$(dirname "$(dirname "$(find "$own" -name tobrix.pc | head -n 1)")")
(
  export PKG_CONFIG_PATH=$libdir/pkgconfig
  unset PKG_CONFIG_SYSROOT_DIR PKG_CONFIG_SYSTEM_LIBRARY_PATH LIBRARY_PATH
  check "prefix $own" "$libdir"
  exit $failed
) || failed=1

echo "== the system prefix /usr"
root=$scratch/root
stage "$root" /usr
libdir=$(dirname "$(dirname "$(find "$root" -name tobrix.pc | head -n 1)")")
(
  export PKG_CONFIG_PATH=$libdir/pkgconfig PKG_CONFIG_SYSROOT_DIR=$root
  export PKG_CONFIG_SYSTEM_LIBRARY_PATH=$libdir LIBRARY_PATH=$libdir
  [ -z "$(pkg-config --libs-only-L tobrix)" ] ||
    { echo "FAIL the system library folder is named: $(pkg-config --libs-only-L tobrix)"; exit 1; }
  check "prefix /usr" "$libdir"
  exit $failed
) || failed=1

[ $failed -eq 0 ] && echo "ok"
exit $failed
