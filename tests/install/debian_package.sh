#!/usr/bin/env bash
# Makes the Debian package from the build with cpack and checks it with lintian:
# any error fails; warnings and other remarks are listed. Also prints the computed
# Depends line. Exits 77 (skipped) when cpack's helpers or lintian are missing.
#   debian_package.sh BUILD_DIR
set -u
build_dir=$1
for tool in cpack dpkg-shlibdeps dpkg-deb lintian fakeroot; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool missing"; exit 77; }
done
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
(cd "$build_dir" && cpack -G DEB -B "$scratch") >"$scratch/cpack.log" 2>&1 ||
  { cat "$scratch/cpack.log"; exit 1; }
deb=$(ls "$scratch"/*.deb 2>/dev/null | head -n 1)
[ -n "$deb" ] || { cat "$scratch/cpack.log"; echo "no package made"; exit 1; }
echo "package: $(basename "$deb")"
dpkg-deb -f "$deb" Package Version Section Maintainer Depends Recommends
# Every library the programs link must come from a Depends entry, not by chance.
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libsdl2-2.0-0 libpng16-16 libstdc++6 libc6; do
  grep -q "$lib" <<<"$depends" || { echo "Depends lacks $lib"; exit 1; }
done
# (As root lintian adds a line that it is not recommended; that is not a finding.)
lintian --pedantic --display-info --tag-display-limit 0 "$deb" >"$scratch/lintian.log" 2>&1
grep -v "running with root privileges" "$scratch/lintian.log"
if grep -q "^E: " "$scratch/lintian.log"; then
  echo "lintian reports errors"
  exit 1
fi
echo "ok: lintian reports no errors"
