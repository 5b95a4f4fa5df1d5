#!/usr/bin/env bash
# Installs the Debian packages the build, the program and the tests need, when any is
# missing. Runs apt-get as root, or through sudo.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  libsdl2-dev
  libpng-dev libgif-dev libxxhash-dev zlib1g-dev nlohmann-json3-dev libstb-dev libvorbis-dev vorbis-tools
  libgtest-dev libgmock-dev libbenchmark-dev
  clang-14 libclang-rt-14-dev
  xvfb xauth xdotool x11-apps x11-utils openbox imagemagick
  dpkg-dev fakeroot lintian desktop-file-utils appstream man-db abigail-tools
  doxygen graphviz
  emscripten node-acorn nodejs chromium
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
# npm comes with some builds of Node itself; Debian's own package only when there is none.
command -v npm >/dev/null || missing+=(npm)
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}"
