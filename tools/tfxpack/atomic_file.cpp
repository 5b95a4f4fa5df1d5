/*
 * Writes a file atomically on POSIX by creating a temporary file beside the target, writing and
 * syncing it, and renaming it over the target. Each failure is turned into EPackError with the
 * system's reason.
 */
#include "atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "pack_error.h"

namespace {

[[noreturn]] void Fail(const std::string& path, int error) {
  throw EPackError("cannot write " + path + ": " + std::strerror(error));
}

} // namespace

void TAtomicFile::Write(const std::string& path, const std::vector<uint8_t>& bytes) {
  const std::filesystem::path target(path);
  // A path ending in a separator, such as "out/", has no file name and is rejected as a directory.
  if (target.filename().empty())
    Fail(path, EISDIR);
  std::string temporary =
      (target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string();
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0)
    Fail(path, errno);
  // mkstemp makes the file readable by its owner only; an archive is an ordinary file.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd, 0666 & ~mask);

  size_t written = 0;
  int error = 0;
  // Handles short writes and retries when interrupted.
  while (written < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0) {
      if (errno == EINTR)
        continue;
      error = errno;
      break;
    }
    written += static_cast<size_t>(n);
  }
  // fsync runs before rename so that the renamed file already has its data on disk.
  if (!error && ::fsync(fd) != 0)
    error = errno;
  if (::close(fd) != 0 && !error)
    error = errno;
  if (!error && std::rename(temporary.c_str(), path.c_str()) != 0)
    error = errno;
  if (error) {
    ::unlink(temporary.c_str());
    Fail(path, error);
  }
}
