#include "pack_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "pack_error.h"

using namespace tobrix;

namespace fs = std::filesystem;

namespace {

// An open file descriptor, closed with its owner.
class TDescriptor {
public:
  explicit TDescriptor(int fd) : fd_(fd) {}
  ~TDescriptor() {
    if (fd_ >= 0)
      ::close(fd_);
  }
  TDescriptor(const TDescriptor&) = delete;
  TDescriptor& operator=(const TDescriptor&) = delete;
  int Get() const { return fd_; }
  void Reset(int fd) {
    if (fd_ >= 0)
      ::close(fd_);
    fd_ = fd;
  }

private:
  int fd_;
};

[[noreturn]] void CannotRead(const fs::path& path, int error) {
  throw EPackError("cannot read " + path.string() + ": " + std::strerror(error));
}

// The reason a file of this mode is not read, or empty for a regular file.
std::string NotARegularFile(mode_t mode) {
  if (S_ISREG(mode))
    return {};
  if (S_ISDIR(mode))
    return "is a folder, not a file";
  if (S_ISFIFO(mode))
    return "is a named pipe, not a regular file";
  if (S_ISCHR(mode) || S_ISBLK(mode))
    return "is a device, not a regular file";
  if (S_ISSOCK(mode))
    return "is a socket, not a regular file";
  return "is not a regular file";
}

} // namespace

TPackFolder::TPackFolder(const std::string& dir) : dir_(dir) {
  std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(dir.c_str(), nullptr),
                                                       &std::free);
  if (!resolved)
    CannotRead(dir_, errno);
  real_ = resolved.get();
  struct stat status {};
  if (::stat(real_.c_str(), &status) != 0)
    CannotRead(dir_, errno);
  if (!S_ISDIR(status.st_mode))
    throw EPackError("cannot read " + dir_.string() + ": it is not a folder");
}

std::vector<uint8_t> TPackFolder::ReadManifest() const {
  return Read("archive.json", kMaxManifestBytes);
}

std::vector<uint8_t> TPackFolder::ReadPicture(const std::string& file) const {
  return Read(file, kMaxPictureFileBytes);
}

std::optional<std::string> TPackFolder::NameProblem(std::string_view file) {
  const std::string shown = "\"" + std::string(file.substr(0, file.find('\0'))) + "\"";
  if (file.find('\0') != std::string_view::npos)
    return shown + " holds a zero byte, which no file name does";
  if (!file.empty() && file.front() == '/')
    return shown + " is an absolute path; name a file inside the folder, relative to it";
  size_t start = 0;
  while (start <= file.size()) {
    const size_t slash = std::min(file.find('/', start), file.size());
    if (file.substr(start, slash - start) == "..")
      return shown + " leads out of the folder (\"..\"); name a file inside it";
    start = slash + 1;
  }
  return std::nullopt;
}

void TPackFolder::CheckSize(const std::string& file, int64_t size, int64_t limit) {
  if (size > limit)
    throw EPackError(file + " has " + std::to_string(size) +
                     " bytes, more than a file of its kind can hold (at most " +
                     std::to_string(limit) + ")");
}

std::vector<uint8_t> TPackFolder::Read(const std::string& file, int64_t limit) const {
  if (const auto problem = NameProblem(file))
    throw EPackError(*problem);
  const fs::path path = dir_ / file;
  const std::string shown = path.string();

  // Where the name leads, every link followed: it must stay in the folder.
  std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr),
                                                       &std::free);
  if (!resolved)
    CannotRead(path, errno);
  const fs::path real(resolved.get());
  const fs::path inside = real.lexically_relative(real_);
  if (inside.empty() || *inside.begin() == "..")
    throw EPackError(shown + " leads out of the folder through a symbolic link (to " +
                     real.string() + "); only files inside the folder are read");
  if (inside == ".")
    throw EPackError(shown + " is a folder, not a file");

  // Open the resolved path from the folder down, following no link: a link put in
  // since the name was resolved makes the open fail instead of leading elsewhere.
  TDescriptor fd(::open(real_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.Get() < 0)
    CannotRead(dir_, errno);
  const fs::path last = inside.filename();
  for (const fs::path& part : inside.parent_path()) {
    const int next =
        ::openat(fd.Get(), part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (next < 0)
      CannotRead(path, errno);
    fd.Reset(next);
  }
  // Whatever is not a regular file is refused unopened where possible, since opening
  // a device can do something by itself; the open descriptor is checked again.
  struct stat status {};
  if (::fstatat(fd.Get(), last.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0)
    CannotRead(path, errno);
  if (const std::string why = NotARegularFile(status.st_mode); !why.empty())
    throw EPackError(shown + " " + why);
  const int opened =
      ::openat(fd.Get(), last.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC);
  if (opened < 0)
    CannotRead(path, errno);
  fd.Reset(opened);
  if (::fstat(fd.Get(), &status) != 0)
    CannotRead(path, errno);
  if (const std::string why = NotARegularFile(status.st_mode); !why.empty())
    throw EPackError(shown + " " + why);
  CheckSize(shown, status.st_size, limit);

  // The file may still grow while it is read; the limit holds for what is read.
  std::vector<uint8_t> bytes(static_cast<size_t>(status.st_size));
  size_t got = 0;
  for (;;) {
    if (got == bytes.size()) {
      if (static_cast<int64_t>(got) >= limit + 1)
        break;
      bytes.resize(std::min<size_t>(got + 65536, static_cast<size_t>(limit + 1)));
    }
    const ssize_t n = ::read(fd.Get(), bytes.data() + got, bytes.size() - got);
    if (n < 0) {
      if (errno == EINTR)
        continue;
      CannotRead(path, errno);
    }
    if (n == 0)
      break;
    got += static_cast<size_t>(n);
  }
  bytes.resize(got);
  CheckSize(shown, static_cast<int64_t>(got), limit);
  return bytes;
}
