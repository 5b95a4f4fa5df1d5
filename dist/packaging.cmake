# The Debian packages, one per install component, made by cpack in the build folder (or
# the "package" target, or `cmake --workflow --preset package`):
#   tobrix         the demo, its tools, its graphics archive and desktop files, and the
#                  second game, Orbfall (game)
#   libtobrix1     the engine's shared library (library)
#   libtobrix-dev  headers, the static library, the CMake and pkg-config files (development)
#   libtobrix-doc  the API documentation in HTML (doc), when the build makes it
# Included at the end of the top-level CMakeLists.txt, once every install rule exists.
set(tobrix_library_package libtobrix${TOBRIX_SOVERSION})
set(tobrix_package_version ${PROJECT_VERSION})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tobrix)
set(CPACK_PACKAGE_VENDOR "${TOBRIX_DEVELOPER}")
set(CPACK_PACKAGE_VERSION ${tobrix_package_version})
set(CPACK_PACKAGE_CONTACT "${TOBRIX_MAINTAINER}")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
# Each package's description below starts with its own summary line. CPack would put the
# project's summary in front of it unless the summary is CPack's own default, so it is.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${CMAKE_PROJECT_NAME} built using CMake")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
get_cmake_property(tobrix_components COMPONENTS)
# The documentation package once the build makes the documentation.
set(CPACK_COMPONENTS_ALL game library development)
if(TARGET tobrix_docs AND "doc" IN_LIST tobrix_components)
  list(APPEND CPACK_COMPONENTS_ALL doc)
endif()

set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${TOBRIX_HOMEPAGE}")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
# The libraries the programs link are found by dpkg-shlibdeps. The engine's own shared
# library is built here, not installed: dpkg-shlibdeps reads it from the build folder,
# and the demo's dependency on its package is named below.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${PROJECT_BINARY_DIR}/src)

set(CPACK_DEBIAN_GAME_PACKAGE_NAME tobrix)
set(CPACK_DEBIAN_GAME_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_GAME_PACKAGE_SECTION games)
set(CPACK_DEBIAN_GAME_PACKAGE_DEPENDS "${tobrix_library_package} (= ${tobrix_package_version})")
set(CPACK_DEBIAN_GAME_DESCRIPTION
    "isometric sprite engine demo: walk a hero among trees
The playable demonstration of the Tobrix Engine, a real-time 2D sprite engine:
a side-scrolling isometric scene with a sky, two ground layers, a row of trees
and a heap of stones, in which a hero walks in eight directions with the arrow
keys, the numeric keypad or a joystick, and is pushed back by the trees and the
stones. The package also holds the tools for its graphics archives: tfxdump
prints and exports an archive's pictures, tfxpack packs pictures into one, and
tobrix-replay runs the demo headless from a key script. A second game comes
with it, Orbfall: steer a glider over the sea, catch the falling orbs and dodge
the rocks.")

set(CPACK_DEBIAN_LIBRARY_PACKAGE_NAME ${tobrix_library_package})
set(CPACK_DEBIAN_LIBRARY_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_LIBRARY_PACKAGE_SECTION libs)
# Its dependency information (shlibs) and the ldconfig trigger.
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
# (CPack adds postinst and postrm scripts that call ldconfig as well, for any library
# under /usr/lib; lintian warns that the trigger makes them unneeded. Scripts of the
# package's own instead would be empty, which lintian warns about too.)
set(CPACK_DEBIAN_LIBRARY_PACKAGE_CONTROL_EXTRA ${CMAKE_CURRENT_LIST_DIR}/debian/triggers)
set(CPACK_DEBIAN_LIBRARY_DESCRIPTION
    "real-time 2D sprite engine - shared library
The Tobrix Engine draws 2D scenes of sprites at 16 bits per pixel: trees of
image and background sprites with collision tests, named pictures read from a
graphics archive, keyboard and joystick input and a frame clock, on a window
through SDL2 or on an offscreen display.
.
This package holds the shared library that programs built on the engine run
with.")

set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME libtobrix-dev)
set(CPACK_DEBIAN_DEVELOPMENT_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
# What a program built on the static library links besides: SDL2 (and the C++ runtime).
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS
    "${tobrix_library_package} (= ${tobrix_package_version}), libsdl2-dev, libpng-dev, libgif-dev")
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SHLIBDEPS OFF)
set(CPACK_DEBIAN_DEVELOPMENT_DESCRIPTION
    "real-time 2D sprite engine - development files
The Tobrix Engine draws 2D scenes of sprites at 16 bits per pixel: trees of
image and background sprites with collision tests, named pictures read from a
graphics archive, keyboard and joystick input and a frame clock, on a window
through SDL2 or on an offscreen display.
.
This package holds what a program is built with: the C++20 headers, the
static library, and the files through which CMake (find_package(Tobrix)) and
pkg-config (tobrix) find the engine.")

set(CPACK_DEBIAN_DOC_PACKAGE_NAME libtobrix-doc)
set(CPACK_DEBIAN_DOC_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_DOC_PACKAGE_SECTION doc)
set(CPACK_DEBIAN_DOC_PACKAGE_ARCHITECTURE all)
set(CPACK_DEBIAN_DOC_PACKAGE_SHLIBDEPS OFF)
set(CPACK_DEBIAN_DOC_DESCRIPTION
    "real-time 2D sprite engine - API documentation
The Tobrix Engine draws 2D scenes of sprites at 16 bits per pixel: trees of
image and background sprites with collision tests, named pictures read from a
graphics archive, keyboard and joystick input and a frame clock, on a window
through SDL2 or on an offscreen display.
.
This package holds the documentation of its programming interface in HTML:
the life of a frame, who owns what, a first program and every public class.")
include(CPack)
