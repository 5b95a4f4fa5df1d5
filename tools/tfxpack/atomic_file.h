#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Writes a file all at once or not at all: the bytes go to a new temporary file in
// the same folder, which is then renamed over path. A reader never sees a partial
// file, and on failure path is left as it was and the temporary file is removed.
class TAtomicFile {
public:
  // Raises EPackError naming path and the system's reason.
  static void Write(const std::string& path, const std::vector<uint8_t>& bytes);
};
