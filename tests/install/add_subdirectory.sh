#!/usr/bin/env bash
# A project that adds this repository with add_subdirectory gets the library under the
# installed names: Tobrix::Tobrix (shared) and Tobrix::TobrixStatic (static), each with
# the public include folder and C++20, and not the engine's tests. Configures such a
# project, with hello_sprite beside the engine, and reads the targets back.
#   add_subdirectory.sh SOURCE_DIR
set -u
source_dir=$1
command -v cmake >/dev/null || { echo "skipped: cmake missing"; exit 77; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cat >"$scratch/CMakeLists.txt" <<CMAKE
cmake_minimum_required(VERSION 3.25)
project(outer LANGUAGES CXX)
add_subdirectory("$source_dir" tobrix)
add_subdirectory("$source_dir/examples/hello_sprite" hello)
foreach(name Tobrix::Tobrix Tobrix::TobrixStatic)
  if(NOT TARGET \${name})
    message(FATAL_ERROR "no target \${name}")
  endif()
  get_target_property(target \${name} ALIASED_TARGET)
  get_target_property(type \${target} TYPE)
  get_target_property(features \${target} INTERFACE_COMPILE_FEATURES)
  get_target_property(includes \${target} INTERFACE_INCLUDE_DIRECTORIES)
  message(STATUS "target \${name}: \${type} [\${features}] [\${includes}]")
endforeach()
get_target_property(links hello_sprite LINK_LIBRARIES)
message(STATUS "hello_sprite links \${links}")
if(TARGET platform_tests OR TARGET gfxbuild_tests)
  message(FATAL_ERROR "the engine's tests are part of the outer project")
endif()
CMAKE
cmake -S "$scratch" -B "$scratch/build" >"$scratch/log" 2>&1 || { cat "$scratch/log"; exit 1; }
report=$(grep -E "^-- (target|hello_sprite)" "$scratch/log")
echo "$report"
failed=0
expect() { grep -qF -- "$1" <<<"$report" || { echo "FAIL: expected $1"; failed=1; }; }
expect "target Tobrix::Tobrix: SHARED_LIBRARY [cxx_std_20] [\$<BUILD_INTERFACE:$source_dir/include>"
expect "target Tobrix::TobrixStatic: STATIC_LIBRARY [cxx_std_20] [\$<BUILD_INTERFACE:$source_dir/include>"
expect "hello_sprite links Tobrix::Tobrix"
[ -e "$scratch/build/CPackConfig.cmake" ] && { echo "FAIL: the engine set up the outer project's packages"; failed=1; }
[ $failed -eq 0 ] && echo "ok"
exit $failed
