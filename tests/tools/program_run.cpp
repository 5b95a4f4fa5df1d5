/*
 * Runs a program as a child process without a shell, with its standard streams sent to files and
 * an optional address-space limit. It also makes the per-test scratch folder those files live in.
 * RunProgram forks, redirects stdin, stdout and stderr, execs the program and waits for it.
 * RunsShortOfMemory calls RunProgram again and again under growing limits.
 */
#include "program_run.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

std::string ReadWhole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

} // namespace

TScratch::TScratch(const std::string& prefix) {
  // Each character that is not a letter or digit becomes '_', so "Foo/Bar" gives "Foo_Bar" and is
  // usable in a folder name.
  std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)))
      c = '_';
  // The process id keeps two processes running the same test apart. remove_all clears whatever an
  // earlier run left.
  dir = fs::temp_directory_path() / (prefix + "_" + std::to_string(::getpid()) + "_" + name);
  fs::remove_all(dir);
  fs::create_directories(dir);
}

TScratch::~TScratch() {
  // The error_code overload keeps the destructor from throwing when removal fails.
  std::error_code ignored;
  fs::remove_all(dir, ignored);
}

TRun RunProgram(const std::string& program, const std::vector<std::string>& args,
                const fs::path& scratch, const TRunOptions& options) {
  const fs::path out = scratch / "stdout.txt", err = scratch / "stderr.txt";
  // Everything the child needs is made before the fork: after it, only calls that
  // are safe in a child of a threaded process are made.
  std::vector<std::string> words = {program};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& w : words)
    argv.push_back(w.data());
  argv.push_back(nullptr);
  // O_CLOEXEC keeps these descriptors out of the executed program. The copies dup2 makes on 0, 1
  // and 2 lack the flag, so only the standard streams survive exec.
  const int in = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  const int outFd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  const int errFd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  TRun run;
  if (in < 0 || outFd < 0 || errFd < 0) {
    ADD_FAILURE() << "cannot make the output files in " << scratch;
  } else {
    const pid_t child = ::fork();
    if (child == 0) {
      if (options.addressSpaceBytes > 0) {
        const rlimit limit{static_cast<rlim_t>(options.addressSpaceBytes),
                           static_cast<rlim_t>(options.addressSpaceBytes)};
        ::setrlimit(RLIMIT_AS, &limit);
      }
      // Status 126 marks a failed redirection and 127 a failed exec, both before the program ran.
      // _exit skips the atexit handlers and stream buffers the child inherited from the test
      // process.
      if (::dup2(in, 0) < 0 || ::dup2(outFd, 1) < 0 || ::dup2(errFd, 2) < 0)
        ::_exit(126);
      ::execv(program.c_str(), argv.data());
      ::_exit(127);
    }
    int raw = 0;
    if (child < 0) {
      ADD_FAILURE() << "cannot start " << program;
    } else {
      // The wait is retried when a signal interrupts it.
      while (::waitpid(child, &raw, 0) < 0 && errno == EINTR) {
      }
      // A child ended by a signal, for example by abort, reports -1.
      run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }
  }
  for (const int fd : {in, outFd, errFd})
    if (fd >= 0)
      ::close(fd);
  run.out = ReadWhole(out);
  run.err = ReadWhole(err);
  fs::remove(out);
  fs::remove(err);
  return run;
}

bool AddressSpaceCanBeLimited() {
#if defined(__SANITIZE_ADDRESS__)
  return false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  return false;
#else
  return true;
#endif
#else
  return true;
#endif
}

std::vector<TRun> RunsShortOfMemory(const std::string& program,
                                    const std::vector<std::string>& args, const fs::path& scratch,
                                    int64_t step, int64_t most) {
  // Starting limits are tried in 4 MiB steps (4, 8, 12 MiB …) with --help until the program can
  // start at all.
  constexpr int64_t kStartStep = int64_t{4} << 20;
  int64_t limit = kStartStep;
  while (limit <= most && RunProgram(program, {"--help"}, scratch, {limit}).status != 0)
    limit += kStartStep;
  std::vector<TRun> failures;
  // Each later run uses the real arguments under a limit larger by step. The first success ends
  // the loop, so only failed runs are returned, and there may be none.
  for (; limit <= most; limit += step) {
    TRun run = RunProgram(program, args, scratch, {limit});
    if (run.status == 0)
      break;
    failures.push_back(std::move(run));
  }
  return failures;
}
