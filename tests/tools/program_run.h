#pragma once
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

// Runs the program with the arguments, each quoted for the shell, as a user types it.
// Its standard output and error pass through files in `scratch`, which are removed
// again, so the folder holds only what the program itself wrote.
TRun RunProgram(const std::string& program, const std::vector<std::string>& args,
                const std::filesystem::path& scratch);
