#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// A folder of its own for the running test, named after the prefix, the process and
// the test, made empty at construction and removed with everything in it afterwards.
struct TScratch {
  explicit TScratch(const std::string& prefix);
  ~TScratch();
  TScratch(const TScratch&) = delete;
  TScratch& operator=(const TScratch&) = delete;
  std::filesystem::path dir;
};

// How a program ended and what it wrote.
struct TRun {
  int status = -1; // the exit status, or -1 when it did not exit normally
  std::string out;
  std::string err;
};

struct TRunOptions {
  // When not 0, the most address space the program may take (RLIMIT_AS), so that a
  // large allocation fails in it as on a machine short of memory.
  int64_t addressSpaceBytes = 0;
};

// Runs the program with exactly these arguments, passed to it as they are (no shell
// sees them, so quotes, spaces and `$` in them mean nothing), standard input empty.
// Its standard output and error pass through files in `scratch`, which are removed
// again, so the folder holds only what the program itself wrote.
TRun RunProgram(const std::string& program, const std::vector<std::string>& args,
                const std::filesystem::path& scratch, const TRunOptions& options = {});

// Whether a limit of address space can be set on the programs under test: not in a
// build with AddressSanitizer, which reserves far more address space than any limit
// leaves.
bool AddressSpaceCanBeLimited();

// Runs the program under ever larger limits of address space, from the least under
// which it starts at all (it must take --help) upward by step, until a run succeeds
// or the limit would pass most; gives the runs that failed. Short of memory, the
// program meets the failure at another allocation under each limit.
std::vector<TRun> RunsShortOfMemory(const std::string& program,
                                    const std::vector<std::string>& args,
                                    const std::filesystem::path& scratch, int64_t step,
                                    int64_t most);
