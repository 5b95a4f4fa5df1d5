// The runner of programs the tool tests use: arguments reach the program exactly as
// given, whatever characters they hold.
#include <gtest/gtest.h>

#include "program_run.h"

namespace {

TEST(ProgramRun, PassesEveryArgumentAsItIs) {
  TScratch scratch("program_run_test");
  const std::vector<std::string> args = {
      "it's",   "two words",  "\"double\"", "$HOME", "`false`", "back\\slash",
      "a'b'c'", "semi;colon", "*",          "",      "> out",   "'"};
  std::vector<std::string> printed = {"[%s]\n"};
  printed.insert(printed.end(), args.begin(), args.end());
  const TRun run = RunProgram("/usr/bin/printf", printed, scratch.dir);
  EXPECT_EQ(run.status, 0) << run.err;
  std::string expected;
  for (const std::string& a : args)
    expected += "[" + a + "]\n";
  EXPECT_EQ(run.out, expected);
  EXPECT_EQ(run.err, "");
  // Only the program's own output files were made, and they are gone again.
  EXPECT_TRUE(std::filesystem::is_empty(scratch.dir));
}

TEST(ProgramRun, GivesTheExitStatusAndStandardError) {
  TScratch scratch("program_run_test");
  const TRun run = RunProgram("/bin/sh", {"-c", "echo 'to err' >&2; exit 3"}, scratch.dir);
  EXPECT_EQ(run.status, 3);
  EXPECT_EQ(run.err, "to err\n");
  EXPECT_EQ(run.out, "");
}

} // namespace
