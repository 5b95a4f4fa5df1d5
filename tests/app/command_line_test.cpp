/*
 * Drives TCommandLine::Parse through a table of argument lists and checks the action, error text,
 * archive and window flag it yields. Each case is one test named after its name field. The table
 * pins the rules: the first help or version wins over later arguments, an unknown option before it
 * is an error, and --archive takes the next argument even when that looks like an option. Two more
 * tests check the usage and version text prefixes and that the argc/argv form skips the program
 * name.
 */
#include "command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using TAction = TCommandLine::TAction;

// One row of the table; archive and window matter only when action is Run.
struct TCase {
  const char* name;
  std::vector<std::string> arguments;
  TAction action;
  std::string archive;
  bool window;
  // Empty when parsing succeeds.
  std::string error;
};

class CommandLineTest : public testing::TestWithParam<TCase> {};

TEST_P(CommandLineTest, Parses) {
  const TCase& c = GetParam();
  const TCommandLine line = TCommandLine::Parse(c.arguments);
  EXPECT_EQ(line.Action, c.action);
  EXPECT_EQ(line.Error, c.error);
  // After Help, Version or Wrong the archive and window flag are left unchecked.
  if (c.action == TAction::Run) {
    EXPECT_EQ(line.Archive, c.archive);
    EXPECT_EQ(line.Window, c.window);
  }
}

// The last argument turns each case's name field into its test name, so the names must stay unique
// and valid as identifiers.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineTest,
    testing::Values(
        TCase{"Nothing", {}, TAction::Run, "", false, ""},
        TCase{"Window", {"--window"}, TAction::Run, "", true, ""},
        TCase{"Archive", {"--archive", "mod.tfx"}, TAction::Run, "mod.tfx", false, ""},
        TCase{"ArchiveWithEquals",
              {"--archive=mods/a b.tfx"},
              TAction::Run,
              "mods/a b.tfx",
              false,
              ""},
        TCase{"ArchiveNamedLikeAnOption",
              {"--archive", "--window"},
              TAction::Run,
              "--window",
              false,
              ""},
        TCase{"Both", {"--window", "--archive", "x.tfx"}, TAction::Run, "x.tfx", true, ""},
        TCase{"Help", {"--help"}, TAction::Help, "", false, ""},
        TCase{"ShortHelp", {"-h"}, TAction::Help, "", false, ""},
        TCase{"Version", {"--version"}, TAction::Version, "", false, ""},
        TCase{"HelpWinsOverWhatFollows",
              {"--window", "--help", "--bogus"},
              TAction::Help,
              "",
              false,
              ""},
        TCase{"UnknownOption",
              {"--fullscreen"},
              TAction::Wrong,
              "",
              false,
              "unknown option --fullscreen"},
        TCase{
            "UnknownBeforeHelp", {"-x", "--help"}, TAction::Wrong, "", false, "unknown option -x"},
        TCase{"ArchiveWithoutFile",
              {"--archive"},
              TAction::Wrong,
              "",
              false,
              "option --archive needs a file name"},
        TCase{"ArchiveEmpty",
              {"--archive="},
              TAction::Wrong,
              "",
              false,
              "option --archive needs a file name"},
        TCase{"ArchiveTwice",
              {"--archive", "a.tfx", "--archive=b.tfx"},
              TAction::Wrong,
              "",
              false,
              "option --archive given twice"},
        TCase{
            "BareFileName", {"gfx.tfx"}, TAction::Wrong, "", false, "unexpected argument gfx.tfx"}),
    [](const testing::TestParamInfo<TCase>& info) { return std::string(info.param.name); });

TEST(CommandLineTextTest, UsageNamesEveryOptionAndVersionNamesTheProgram) {
  const std::string usage = TCommandLine::Usage();
  // rfind from position 0 returning 0 checks that the text starts with this line.
  EXPECT_EQ(usage.rfind("usage: tobrix [--archive FILE] [--window] [--help] [--version]\n", 0), 0u);
  EXPECT_EQ(TCommandLine::VersionText().rfind("tobrix ", 0), 0u);
  // The version text ends with a newline, so it can be printed as it is.
  EXPECT_EQ(TCommandLine::VersionText().back(), '\n');
}

TEST(CommandLineArgvTest, SkipsTheProgramName) {
  const char* argv[] = {"tobrix", "--archive", "m.tfx", nullptr};
  // argc is 3 because it counts the program name, which Parse must skip; the array's trailing null
  // is not counted.
  const TCommandLine line = TCommandLine::Parse(3, argv);
  EXPECT_EQ(line.Action, TAction::Run);
  EXPECT_EQ(line.Archive, "m.tfx");
}

} // namespace
