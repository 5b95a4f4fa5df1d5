#!/usr/bin/env bash
# Installs the build into a staging folder and checks what the desktop reads: the
# menu entry with desktop-file-validate, the AppStream metadata with appstreamcli,
# the icon the entry names at each size, and every manual page with man's warnings.
# Exits 77 (skipped) when a checker is missing.
#   installed_files.sh BUILD_DIR APP_ID
set -u
build_dir=$1
app_id=$2
for tool in desktop-file-validate appstreamcli man identify convert; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool missing"; exit 77; }
done
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
stage=$scratch/stage
DESTDIR=$stage cmake --install "$build_dir" --prefix /usr >"$scratch/install.log" ||
  { cat "$scratch/install.log"; exit 1; }
share=$stage/usr/share
failed=0

desktop=$share/applications/$app_id.desktop
desktop-file-validate "$desktop" || failed=1
icon=$(sed -n 's/^Icon=//p' "$desktop")
[ "$icon" = "$app_id" ] || { echo "the entry's icon $icon is not $app_id"; failed=1; }
for size in 48 128 256; do
  png=$share/icons/hicolor/${size}x${size}/apps/$icon.png
  geometry=$(identify -format "%wx%h" "$png" 2>/dev/null)
  [ "$geometry" = "${size}x${size}" ] || { echo "$png: ${geometry:-missing}"; failed=1; continue; }
  # A round badge: clear corners, an opaque middle.
  alpha=$(convert "$png" -format "%[fx:p{0,0}.a] %[fx:p{w/2,h/2}.a]" info:)
  [ "$alpha" = "0 1" ] || { echo "$png: corner and middle alpha $alpha"; failed=1; }
done

appstreamcli validate --no-net "$share/metainfo/$app_id.metainfo.xml" || failed=1

# Every other menu entry installed beside it (the games built on the engine).
for entry in "$share"/applications/*.desktop; do
  [ "$entry" = "$desktop" ] || desktop-file-validate "$entry" || failed=1
done

# Manual pages: section 1 for the programs, 6 for the games.
for page in "$share"/man/man1/*.1.gz "$share"/man/man6/*.6.gz; do
  [ -e "$page" ] || continue
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || { echo "$page:"; echo "$warnings"; failed=1; }
done
for program in "$stage"/usr/games/*; do
  name=$(basename "$program")
  [ -f "$share/man/man1/$name.1.gz" ] || [ -f "$share/man/man6/$name.6.gz" ] ||
    { echo "no manual page for $name"; failed=1; }
done

[ $failed -eq 0 ] && echo "ok"
exit $failed
