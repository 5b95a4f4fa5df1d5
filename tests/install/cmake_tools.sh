#!/usr/bin/env bash
# The CMake package gives the installed tools as imported programs: with the engine's
# programs installed, find_package(Tobrix CONFIG REQUIRED COMPONENTS tools) defines
# Tobrix::tfxpack and Tobrix::tfxdump at the installed files, and a custom command
# runs Tobrix::tfxpack by that name; with the library and development files alone it
# fails, saying what to install, while find_package without the component succeeds
# and sets Tobrix_tools_FOUND to false.
#   cmake_tools.sh BUILD_DIR
# Exits 77 (skipped) when cmake is missing.
set -u
build_dir=$1
command -v cmake >/dev/null || { echo "skipped: cmake missing"; exit 77; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failed=0
fail() { echo "FAIL $*"; failed=1; }
prefix=$scratch/opt/tobrix
stage() {
  local component
  for component in "$@"; do
    cmake --install "$build_dir" --prefix "$prefix" --component "$component" \
      >>"$scratch/install.log" 2>&1 || { cat "$scratch/install.log"; exit 1; }
  done
}

# A game's build: its art is a folder with archive.json and no pictures, packed with
# the installed tfxpack.
mkdir -p "$scratch/game/art"
echo '{ "componentName": "", "items": [ { "name": "nothing" } ] }' >"$scratch/game/art/archive.json"
cat >"$scratch/game/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.25)
project(game LANGUAGES CXX)
if(WANT_TOOLS)
  find_package(Tobrix CONFIG REQUIRED COMPONENTS tools)
else()
  find_package(Tobrix CONFIG REQUIRED)
endif()
message(STATUS "tools found: ${Tobrix_tools_FOUND}")
foreach(tool tfxpack tfxdump)
  if(TARGET Tobrix::${tool})
    get_target_property(location Tobrix::${tool} IMPORTED_LOCATION)
    message(STATUS "Tobrix::${tool}: ${location}")
  endif()
endforeach()
if(TARGET Tobrix::tfxpack)
  add_custom_command(OUTPUT game.tfx
    COMMAND Tobrix::tfxpack ${CMAKE_CURRENT_SOURCE_DIR}/art game.tfx
    DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/art/archive.json VERBATIM)
  add_custom_target(art ALL DEPENDS game.tfx)
endif()
CMAKE
configure() { # NAME WANT_TOOLS
  rm -rf "$scratch/$1"
  cmake -S "$scratch/game" -B "$scratch/$1" -DCMAKE_PREFIX_PATH="$prefix" -DWANT_TOOLS=$2 \
    >"$scratch/$1.log" 2>&1
}

echo "== the library and development files alone"
stage library development
configure without-tools OFF || { cat "$scratch/without-tools.log"; fail "find_package without the component"; }
grep -q -- "-- tools found: FALSE" "$scratch/without-tools.log" || fail "Tobrix_tools_FOUND is not false"
grep -q -- "-- Tobrix::" "$scratch/without-tools.log" && fail "tools defined that are not installed"
if configure required-tools ON; then
  fail "find_package(... COMPONENTS tools) succeeded without the tools"
else
  grep -q "package tobrix" "$scratch/required-tools.log" ||
    { cat "$scratch/required-tools.log"; fail "the failure does not say what to install"; }
fi

echo "== with the engine's programs"
stage game
configure with-tools ON || { cat "$scratch/with-tools.log"; fail "find_package with the tools"; }
grep -- "-- Tobrix::" "$scratch/with-tools.log"
for tool in tfxpack tfxdump; do
  grep -qF -- "-- Tobrix::$tool: $prefix/bin/$tool" "$scratch/with-tools.log" ||
    fail "Tobrix::$tool is not the installed $prefix/bin/$tool"
done
cmake --build "$scratch/with-tools" >"$scratch/build.log" 2>&1 || { cat "$scratch/build.log"; fail "packing with Tobrix::tfxpack"; }
[ -s "$scratch/with-tools/game.tfx" ] || fail "no archive packed"
[ $failed -eq 0 ] && echo "ok"
exit $failed
