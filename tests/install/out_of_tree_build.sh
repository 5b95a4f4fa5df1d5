#!/usr/bin/env bash
# Builds an example program outside the source tree against an installed engine, every
# way a program can find it, runs each build headless and checks that all runs print the
# same (the example prints its final state and a checksum of its last frame).
#
#   out_of_tree_build.sh (--from-build BUILD_DIR | --from-debs DEB_DIR)
#                        --example DIR [--reference PROGRAM] [--headers SOURCE_DIR]
#                        [--ways "WAY..."] [--program PATH] -- RUN_ARGS...
#
# --from-build installs BUILD_DIR into a staging folder (DESTDIR, prefix /usr as the
# packages have it); --from-debs unpacks every .deb in DEB_DIR (dpkg -x) into one. The
# staging folder is a merged /usr, as Debian's root is: lib is a link to usr/lib, and
# the shared builds load the engine through that link, as the loader finds it there
# (/lib/x86_64-linux-gnu/libtobrix.so.1).
# The example folder is copied into a temporary folder and built there five ways:
#   cmake-prefix  find_package(Tobrix) through CMAKE_PREFIX_PATH
#   cmake-dir     find_package(Tobrix) through Tobrix_DIR
#   cmake-static  as cmake-prefix, with <NAME>_STATIC=ON (NAME: the folder's name in
#                 upper case), which the example answers by linking Tobrix::TobrixStatic
#   pc-shared     g++ *.cpp $(pkg-config --cflags --libs tobrix)
#   pc-static     g++ *.cpp $(pkg-config --static --cflags --libs tobrix)
# --ways picks some of them (a game whose build draws and packs its art needs CMake).
# The program is named after the folder; --program gives its path inside the build
# folder when the example puts it elsewhere. The installed engine's programs are not on
# the PATH: a build that packs its art finds tfxpack through the CMake package alone
# (Tobrix::tfxpack). Each is run as `PROGRAM RUN_ARGS...` from an empty folder: the
# shared builds must find the data through the installed library (without
# TOBRIX_DATA_DIR), the static ones through TOBRIX_DATA_DIR. The shared builds must
# need libtobrix.so.1 (the staged one), the static ones must not. --reference runs an already built program the
# same way, whose output the others must match too.
# --headers SOURCE_DIR also checks the installed headers: exactly the public ones of
# SOURCE_DIR/include (the browser back end's excepted), <tobrix/tobrix.h> compiles, and
# a program that includes a header that is not installed fails to build.
# Exits 77 (skipped) when a tool is missing.
set -u
from= source= example= reference= headers= program_path=
ways="cmake-prefix cmake-dir cmake-static pc-shared pc-static"
while [ $# -gt 0 ]; do
  case $1 in
    --from-build | --from-debs) from=$1 source=$2; shift 2 ;;
    --example) example=$2; shift 2 ;;
    --reference) reference=$2; shift 2 ;;
    --headers) headers=$2; shift 2 ;;
    --ways) ways=$2; shift 2 ;;
    --program) program_path=$2; shift 2 ;;
    --) shift; break ;;
    *) echo "unknown option $1"; exit 2 ;;
  esac
done
[ -n "$from" ] && [ -d "$example" ] || { echo "usage: see the head of $0"; exit 2; }
for tool in cmake g++ pkg-config readelf ldd; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool missing"; exit 77; }
done
[ "$from" = --from-debs ] && { command -v dpkg-deb >/dev/null || { echo "skipped: dpkg-deb missing"; exit 77; }; }

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
root=$scratch/root
if [ "$from" = --from-build ]; then
  DESTDIR=$root cmake --install "$source" --prefix /usr >"$scratch/install.log" 2>&1 ||
    { cat "$scratch/install.log"; exit 1; }
else
  debs=("$source"/*.deb)
  [ -e "${debs[0]}" ] || { echo "no packages in $source"; exit 1; }
  for deb in "${debs[@]}"; do dpkg-deb -x "$deb" "$root" || exit 1; done
fi
config=$(find "$root" -name TobrixConfig.cmake | head -n 1)
[ -n "$config" ] || { echo "no TobrixConfig.cmake installed"; exit 1; }
libdir=$(dirname "$(dirname "$(dirname "$config")")") # <libdir>/cmake/Tobrix
prefix=$libdir
while [ ! -d "$prefix/include/tobrix" ] && [ "$prefix" != "$root" ]; do prefix=$(dirname "$prefix"); done
[ -d "$prefix/include/tobrix" ] || { echo "no include/tobrix beside $libdir"; exit 1; }
echo "installed: prefix ${prefix#"$root"}, libraries ${libdir#"$root"}"
# Debian's merged /usr: the loader names the library by the link /lib.
[ -d "$root/usr/lib" ] && [ ! -e "$root/lib" ] && ln -s usr/lib "$root/lib"
case $libdir in
  "$root/usr/lib"*) loaderdir=$root/${libdir#"$root/usr/"} ;;
  *) loaderdir=$libdir ;;
esac
[ -e "$loaderdir/libtobrix.so.1" ] || { echo "no libtobrix.so.1 through $loaderdir"; exit 1; }
data=$prefix/share/tobrix
export PKG_CONFIG_SYSROOT_DIR=$root PKG_CONFIG_PATH=$libdir/pkgconfig
unset TOBRIX_DATA_DIR

name=$(basename "$example")
program_path=${program_path:-$name}
upper=$(tr '[:lower:]-' '[:upper:]_' <<<"$name")
src=$scratch/src/$name
mkdir -p "$scratch/src" "$scratch/run"
cp -r "$example" "$src"
failed=0
fail() { echo "FAIL $*"; failed=1; }

build() { # WAY: writes $scratch/WAY/NAME
  local way=$1 out=$scratch/$1
  mkdir -p "$out"
  case $way in
    cmake-prefix) cmake -S "$src" -B "$out" -DCMAKE_PREFIX_PATH="$prefix" ;;
    cmake-dir) cmake -S "$src" -B "$out" -DTobrix_DIR="$(dirname "$config")" ;;
    cmake-static) cmake -S "$src" -B "$out" -DCMAKE_PREFIX_PATH="$prefix" -D"${upper}_STATIC=ON" ;;
  esac >"$out/configure.log" 2>&1 || { cat "$out/configure.log"; return 1; }
  case $way in
    cmake-*) cmake --build "$out" >"$out/build.log" 2>&1 ;;
    pc-shared) g++ -Wall -Wextra -Werror -o "$out/$name" "$src"/*.cpp \
                 $(pkg-config --cflags --libs tobrix) >"$out/build.log" 2>&1 ;;
    pc-static) g++ -Wall -Wextra -Werror -o "$out/$name" "$src"/*.cpp \
                 $(pkg-config --static --cflags --libs tobrix) >"$out/build.log" 2>&1 ;;
  esac || { cat "$out/build.log"; return 1; }
  [ -x "$out/$program_path" ] || { echo "no program $out/$program_path"; return 1; }
}

if [ -n "$reference" ]; then
  expected=$(cd "$scratch/run" && "$reference" "$@" 2>"$scratch/run.err") ||
    { cat "$scratch/run.err"; fail "the reference program $reference"; }
  echo "reference: $expected"
else
  expected=
fi
for way in $ways; do
  build "$way" || { fail "$way: build"; continue; }
  program=$scratch/$way/$program_path
  static=0
  case $way in *static) static=1 ;; esac
  needed=$(readelf -d "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | tr '\n' ' ')
  if [ $static = 1 ]; then
    grep -q "libtobrix" <<<"$needed" && fail "$way: needs $needed"
  else
    grep -qw "libtobrix.so.1" <<<"$needed" || fail "$way: does not need libtobrix.so.1 ($needed)"
    resolved=$(LD_LIBRARY_PATH=$loaderdir ldd "$program" | awk '/libtobrix/ { print $3 }')
    [ "$resolved" = "$loaderdir/libtobrix.so.1" ] || fail "$way: loads libtobrix from ${resolved:-nowhere}"
  fi
  output=$(cd "$scratch/run" &&
    if [ $static = 1 ]; then TOBRIX_DATA_DIR=$data "$program" "$@"; else LD_LIBRARY_PATH=$loaderdir "$program" "$@"; fi \
      2>"$scratch/run.err")
  status=$?
  echo "$way: $output"
  [ $status -eq 0 ] || { cat "$scratch/run.err"; fail "$way: exit status $status"; continue; }
  [ -n "$output" ] || fail "$way: no output"
  [ -z "$expected" ] && expected=$output
  [ "$output" = "$expected" ] || fail "$way: output differs from \"$expected\""
  [ -z "$(ls -A "$scratch/run")" ] || { fail "$way: wrote into its working directory"; rm -rf "$scratch/run"/*; }
done

if [ -n "$headers" ]; then
  installed=$(cd "$prefix/include" && find tobrix -name '*.h' | LC_ALL=C sort)
  public=$(cd "$headers/include" && find tobrix -name '*.h' ! -name web_backend.h | LC_ALL=C sort)
  [ "$installed" = "$public" ] ||
    fail "installed headers differ from the public ones: $(diff <(echo "$public") <(echo "$installed") | grep '^[<>]' | tr '\n' ' ')"
  compile() { printf '%s\nint main() {}\n' "$1" |
    g++ -fsyntax-only -x c++ - $(pkg-config --cflags tobrix) 2>&1; }
  compile '#include <tobrix/tobrix.h>' >/dev/null || fail "<tobrix/tobrix.h> does not compile"
  # Headers of the source tree that are not installed: private ones by their own name and
  # as if they were public, and the browser back end's.
  for private in $(cd "$headers/src" && find . -name '*.h' | LC_ALL=C sort); do
    base=$(basename "$private")
    module=$(cut -d/ -f2 <<<"$private")
    for line in "#include \"$base\"" "#include <$base>" "#include <tobrix/$module/$base>"; do
      compile "$line" | grep -q "No such file" || fail "'$line' builds against the installation"
    done
  done
  compile '#include <tobrix/backends/web_backend.h>' | grep -q "No such file" ||
    fail "the browser back end's header is installed"
fi
[ $failed -eq 0 ] && echo "ok"
exit $failed
