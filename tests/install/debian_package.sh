#!/usr/bin/env bash
# The Debian packages, made once and checked by the tests that need them.
#   debian_package.sh make BUILD_DIR OUT_DIR   makes them with cpack into OUT_DIR
#   debian_package.sh check OUT_DIR            checks them
# The check: the package split (the game, the shared library, the development files,
# the documentation when the build makes it) with each file where it belongs, the
# Depends lines (dpkg-shlibdeps' and the ones between the packages), the copyright file
# of each, and lintian: any error fails; warnings and other remarks are listed.
# Exits 77 (skipped) when cpack's helpers or lintian are missing.
set -u
mode=$1
for tool in cpack dpkg-shlibdeps dpkg-deb lintian fakeroot; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool missing"; exit 77; }
done

if [ "$mode" = make ]; then
  build_dir=$2 out=$3
  rm -rf "$out"
  mkdir -p "$out"
  (cd "$build_dir" && cpack -G DEB -B "$out") >"$out/cpack.log" 2>&1 ||
    { cat "$out/cpack.log"; exit 1; }
  ls "$out"/*.deb
  # Where the build puts libraries under its prefix: the multiarch folder for /usr
  # (the package preset), "lib" for a build configured for another prefix.
  sed -n 's/^CMAKE_INSTALL_LIBDIR:[A-Z]*=//p' "$build_dir/CMakeCache.txt" >"$out/libdir"
  exit 0
fi

out=$2
failed=0
fail() { echo "FAIL $*"; failed=1; }
deb() { ls "$out/$1"_*.deb 2>/dev/null | head -n 1; }
# has PACKAGE PATTERN...: each pattern (an extended regex) matches a path in the package
has() {
  local package=$1 files
  shift
  files=$(dpkg-deb -c "$(deb "$package")" | awk '{ print $6 }')
  for pattern in "$@"; do
    grep -Eq "^\./$pattern\$" <<<"$files" || fail "$package lacks $pattern"
  done
}
# lacks PACKAGE PATTERN: no path in the package matches
lacks() {
  dpkg-deb -c "$(deb "$1")" | awk '{ print $6 }' | grep -Eq "^\./$2" && fail "$1 holds $2"
}
# depends PACKAGE ENTRY...: each entry (an extended regex) is in the Depends line
depends() {
  local package=$1 line
  shift
  line=$(dpkg-deb -f "$(deb "$package")" Depends)
  for entry in "$@"; do
    grep -Eq "(^|, )$entry(,|$)" <<<"$line" || fail "$package: Depends lacks $entry ($line)"
  done
}

packages=(tobrix libtobrix1 libtobrix-dev)
[ -n "$(deb libtobrix-doc)" ] && packages+=(libtobrix-doc) ||
  echo "note: no libtobrix-doc (the build makes no documentation)"
for package in "${packages[@]}"; do
  [ -n "$(deb "$package")" ] || { fail "no package $package"; continue; }
  echo "== $(basename "$(deb "$package")")"
  dpkg-deb -f "$(deb "$package")" Package Version Architecture Section Depends
done
[ $failed -eq 0 ] || exit 1
version=$(dpkg-deb -f "$(deb tobrix)" Version)
multiarch=usr/$(cat "$out/libdir" 2>/dev/null || echo "lib/$(gcc -print-multiarch)")
same="\(= ${version//./\\.}\)"

has tobrix usr/games/tobrix usr/games/tfxdump usr/games/tobrix-replay usr/share/tobrix/gfx.tfx
lacks tobrix "$multiarch/libtobrix"
depends tobrix "libtobrix1 $same" "libpng16-16 .*" "libstdc\+\+6 .*" "libc6 .*"

has libtobrix1 "$multiarch/libtobrix\.so\.1" "$multiarch/libtobrix\.so\.1\.[0-9.]+"
lacks libtobrix1 "usr/include"
lacks libtobrix1 "$multiarch/libtobrix\.(so|a)$"
depends libtobrix1 "libsdl2-2\.0-0 .*" "libpng16-16 .*" "libstdc\+\+6 .*" "libc6 .*"
shlibs=$(dpkg-deb --info "$(deb libtobrix1)" shlibs)
[ "$shlibs" = "libtobrix 1 libtobrix1 (>= $version)" ] || fail "libtobrix1's shlibs: $shlibs"

has libtobrix-dev usr/include/tobrix/tobrix.h "$multiarch/libtobrix\.so" "$multiarch/libtobrix\.a" \
  "$multiarch/tobrix/static/libtobrix\.a" "$multiarch/cmake/Tobrix/TobrixConfig\.cmake" \
  "$multiarch/cmake/Tobrix/TobrixConfigVersion\.cmake" "$multiarch/cmake/Tobrix/TobrixTargets\.cmake" \
  "$multiarch/pkgconfig/tobrix\.pc" "$multiarch/pkgconfig/tobrix-libdir\.pc"
lacks libtobrix-dev "$multiarch/libtobrix\.so\.1"
# The page templates of browser programs are development files, not the demo's.
has libtobrix-dev "usr/share/tobrix/web/index\.html\.in"
has libtobrix-dev "usr/share/tobrix/web/manifest\.webmanifest\.in"
has libtobrix-dev "usr/share/tobrix/web/service-worker\.js\.in"
lacks tobrix "usr/share/tobrix/web/"
depends libtobrix-dev "libtobrix1 $same" libsdl2-dev libpng-dev

if [[ " ${packages[*]} " == *" libtobrix-doc "* ]]; then
  has libtobrix-doc "usr/share/doc/libtobrix-doc/.*\.html"
  [ "$(dpkg-deb -f "$(deb libtobrix-doc)" Architecture)" = all ] || fail "libtobrix-doc is not Architecture: all"
fi

for package in "${packages[@]}"; do
  copyright=$(dpkg-deb --fsys-tarfile "$(deb "$package")" |
    tar -xO "./usr/share/doc/$package/copyright" 2>/dev/null)
  grep -q "^License: Zlib$" <<<"$copyright" || fail "$package: no copyright file under the Zlib licence"
done

# (As root lintian adds a line that it is not recommended; that is not a finding.)
for package in "${packages[@]}"; do
  lintian --pedantic --display-info --tag-display-limit 0 "$(deb "$package")" >"$out/lintian.log" 2>&1
  grep -v "running with root privileges" "$out/lintian.log"
  grep -q "^E: " "$out/lintian.log" && fail "lintian reports errors on $package"
done
[ $failed -eq 0 ] && echo "ok: the packages are complete and lintian reports no errors"
exit $failed
