// Orbfall's command line: every way of asking, what it runs with or how it stops.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "orb_options.h"

namespace {

// A command line that must make Parse stop, with the status it must give and the text each stream
// must contain.
struct TStopCase {
  const char* Name;
  std::vector<std::string> Args;
  int Status;
  const char* OutputHas; // in standard output; nullptr: standard output stays empty
  const char* ErrorHas;  // in standard error; nullptr: standard error stays empty
};
// Lets gtest name a failing case by its Name instead of dumping its fields.
void PrintTo(const TStopCase& c, std::ostream* os) {
  *os << c.Name;
}

class StopTest : public testing::TestWithParam<TStopCase> {};

TEST_P(StopTest, StopsWithStatusAndMessage) {
  const TStopCase& c = GetParam();
  // No environment script is passed, so only Args decide.
  const TOrbCommandLine result = TOrbCommandLine::Parse(c.Args);
  ASSERT_TRUE(result.Stop);
  EXPECT_EQ(result.Status, c.Status);
  // A nullptr demands an empty stream, so help writes nothing to standard error and a refusal
  // writes nothing to standard output.
  if (c.OutputHas)
    EXPECT_NE(result.Output.find(c.OutputHas), std::string::npos) << result.Output;
  else
    EXPECT_EQ(result.Output, "");
  if (c.ErrorHas)
    EXPECT_NE(result.Error.find(c.ErrorHas), std::string::npos) << result.Error;
  else
    EXPECT_EQ(result.Error, "");
}

// Help and version stop with 0, refusals with 2. HelpAfterOtherOptions shows that help still wins
// after valid options. SeedBeyond64Bits is one above the largest uint64_t. EmptyValue is refused
// by the empty-value check, SeedEmpty by ReadNumber.
const TStopCase kStops[] = {
    {"Help", {"--help"}, 0, "--best-score FILE", nullptr},
    {"ShortHelp", {"-h"}, 0, "usage: orbfall", nullptr},
    {"HelpAfterOtherOptions", {"--window", "--seed", "3", "-h"}, 0, "usage: orbfall", nullptr},
    {"Version", {"--version"}, 0, "orbfall ", nullptr},
    {"UnknownOptionNamed", {"--windowed"}, 2, nullptr, "unknown option '--windowed'"},
    {"StrayWordNamed", {"play"}, 2, nullptr, "unknown option 'play'"},
    {"ValueMissing", {"--archive"}, 2, nullptr, "option '--archive' needs a value"},
    {"EmptyValue", {"--headless", ""}, 2, nullptr, "option '--headless' needs a value"},
    {"SeedNotANumber", {"--seed", "abc"}, 2, nullptr, "not 'abc'"},
    {"SeedTrailingLetters", {"--seed", "12x"}, 2, nullptr, "not '12x'"},
    {"SeedNegative", {"--seed", "-1"}, 2, nullptr, "not '-1'"},
    {"SeedEmpty", {"--seed", ""}, 2, nullptr, "--seed takes"},
    {"SeedBeyond64Bits", {"--seed", "18446744073709551616"}, 2, nullptr, "--seed takes"},
    {"SeedWithSpace", {"--seed", " 5"}, 2, nullptr, "--seed takes"},
    {"SoakZero", {"--soak", "0"}, 2, nullptr, "--soak takes"},
    {"SoakNotANumber", {"--soak", "lots"}, 2, nullptr, "--soak takes"},
    {"PngEveryZero",
     {"--headless", "s", "--png-folder", "d", "--png-every", "0"},
     2,
     nullptr,
     "--png-every takes"},
    {"PngFolderWithoutEvery", {"--headless", "s", "--png-folder", "d"}, 2, nullptr, "go together"},
    {"PngEveryWithoutFolder", {"--headless", "s", "--png-every", "4"}, 2, nullptr, "go together"},
};

// The last argument names each instance after its case, so a failure reads as
// Orbfall/StopTest.StopsWithStatusAndMessage/Help.
INSTANTIATE_TEST_SUITE_P(Orbfall, StopTest, testing::ValuesIn(kStops),
                         [](const auto& info) { return std::string(info.param.Name); });

// A refusal carries the synopsis, but the option list, where "show this help" stands, comes only
// with --help.
TEST(OrbOptionsTest, BadOptionShowsTheSynopsisNotTheWholeHelp) {
  const TOrbCommandLine result = TOrbCommandLine::Parse({"-x"});
  EXPECT_NE(result.Error.find("usage: orbfall"), std::string::npos);
  EXPECT_EQ(result.Error.find("show this help"), std::string::npos);
}

// Every option that takes a value, given at once and with the largest seed, must run without
// stopping.
TEST(OrbOptionsTest, ReadsEveryValue) {
  const TOrbCommandLine result =
      TOrbCommandLine::Parse({"--window", "--archive", "mod.tfx", "--seed", "18446744073709551615",
                              "--best-score", "best.txt", "--headless", "run.keys", "--png",
                              "last.png", "--png-folder", "frames", "--png-every", "8"});
  ASSERT_FALSE(result.Stop) << result.Error;
  const TOrbOptions& o = result.Options;
  EXPECT_TRUE(o.Window);
  EXPECT_EQ(o.Archive, "mod.tfx");
  EXPECT_EQ(o.Seed, 18446744073709551615ull);
  EXPECT_EQ(o.BestScore, "best.txt");
  EXPECT_EQ(o.Script, "run.keys");
  EXPECT_EQ(o.Png, "last.png");
  EXPECT_EQ(o.PngFolder, "frames");
  EXPECT_EQ(o.PngEvery, 8);
}

// With no arguments the fields keep the defaults TOrbOptions declares, seed 1 among them.
TEST(OrbOptionsTest, DefaultsWithoutOptions) {
  const TOrbCommandLine result = TOrbCommandLine::Parse({});
  ASSERT_FALSE(result.Stop);
  EXPECT_FALSE(result.Options.Window);
  EXPECT_EQ(result.Options.Seed, 1u);
  EXPECT_TRUE(result.Options.Script.empty());
  EXPECT_TRUE(result.Options.BestScore.empty());
  EXPECT_EQ(result.Options.SoakFrames, 0);
}

// The environment script applies when --headless is absent and yields to it when present.
TEST(OrbOptionsTest, EnvironmentScriptYieldsToTheOption) {
  EXPECT_EQ(TOrbCommandLine::Parse({}, "env.keys").Options.Script, "env.keys");
  EXPECT_EQ(TOrbCommandLine::Parse({"--headless", "arg.keys"}, "env.keys").Options.Script,
            "arg.keys");
}

} // namespace
