#pragma once
#include <string>

#include <tobrix/export.h>

namespace tobrix {

/// Finds a data file of a program, such as the engine's graphics archive gfx.tfx, so
/// that the program runs from any folder once installed, and from its build tree.
///
/// The places tried, in order:
/// 1. the working directory: when anything of that name is there (even a folder or a
///    broken link, so that opening it reports the problem), the name comes back
///    unchanged; a file there always overrides the installed one;
/// 2. the folder named by the environment variable TOBRIX_DATA_DIR, when it is set
///    (for an installation moved elsewhere, or a program linked with the static
///    library that runs outside the installation);
/// 3. share/FOLDER beside the running program's folder, then that folder itself (a
///    program installed under a prefix, or run from a build tree that puts its data
///    beside it);
/// 4. share/FOLDER of the installation the shared library was loaded from, wherever
///    that installation now lies;
/// 5. share/FOLDER of the prefix the library was built to be installed in.
///
/// From step 2 on, the first regular file (or link to one) wins. Links on the way to
/// the program and the library are resolved first: on Debian, whose /lib is a link to
/// usr/lib, a library loaded as /lib/x86_64-linux-gnu/libtobrix.so.0 finds
/// /usr/share/FOLDER. The path returned is the one found to exist.
///
/// @param name the file's name, relative to the data folder (it may name a subfolder).
/// @param folder FOLDER, the program's folder under share/ ("tobrix" for the engine's own
///        data; a game installed beside the engine names its own, e.g. "orbfall").
/// @return the path of the file found; name unchanged when none was found (or when
///         name is absolute or empty), so that opening it then fails with that name.
/// Never throws for a file that cannot be found; it may throw std::bad_alloc.
[[nodiscard]] TOBRIX_API std::string FindDataFile(const std::string& name,
                                                  const std::string& folder);

/// The engine's own data: FindDataFile(name, "tobrix").
[[nodiscard]] TOBRIX_API std::string FindDataFile(const std::string& name);

} // namespace tobrix
