#pragma once
#include <string>

#include <tobrix/export.h>

namespace tobrix {

/// Finds a data file that is installed with the engine, such as the graphics archive
/// gfx.tfx, so that a program runs from any folder once installed.
///
/// The places tried, in order; the first that holds a regular file of that name wins:
/// 1. the folder named by the environment variable TOBRIX_DATA_DIR, when it is set
///    (for an installation moved elsewhere, or a program linked with the static
///    library that runs outside the installation);
/// 2. the working directory (the name comes back unchanged, so a file there always
///    overrides the installed one);
/// 3. the data folder of the installation the shared library was loaded from
///    (share/tobrix beside its lib folder, wherever that installation now lies);
/// 4. share/tobrix beside the running program's folder, then that folder itself (the
///    build tree puts the data beside the programs);
/// 5. the data folder the library was built to be installed in.
///
/// @param name the file's name, relative to the data folder.
/// @return the path of the file found; name unchanged when none was found (or when
///         name is absolute), so that opening it then fails with that name.
/// Never throws for a file that cannot be found; it may throw std::bad_alloc.
TOBRIX_API std::string FindDataFile(const std::string& name);

} // namespace tobrix
