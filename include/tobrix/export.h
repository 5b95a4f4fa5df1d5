#pragma once

/// \file
/// The export mark of the engine's public classes and functions.

/// The engine is built with hidden symbols; what a program may use is marked with
/// TOBRIX_API and is all that the shared library exports. The mark changes nothing for
/// the static library.
#define TOBRIX_API __attribute__((visibility("default")))
