#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "frame_pacer.h"

using namespace tobrix;

namespace {

constexpr int64_t kInterval = 16667; // 60 Hz

// A run of frames: how long each takes by itself (work and present), repeated.
struct Stretch {
  int frames;
  int64_t frameTime;
};

struct PacingCase {
  const char* name;
  std::vector<Stretch> stretches;
  // At the end: whether presents are paced, and the time between the last two presents.
  bool pacing;
  int64_t lastPeriod;
};

class FramePacerTest : public testing::TestWithParam<PacingCase> {};

// Runs the frames on a simulated clock, each followed by the wait the pacer asks for.
TEST_P(FramePacerTest, WaitsOutTheIntervalOnlyWhenPresentsDoNotWait) {
  TFramePacer pacer;
  pacer.SetRefreshInterval(kInterval);
  int64_t now = 1000000;
  int64_t previous = 0, last = 0;
  for (const Stretch& s : GetParam().stretches) {
    for (int i = 0; i < s.frames; ++i) {
      now += s.frameTime;
      previous = last;
      last = now;
      const int64_t wait = pacer.AfterPresent(now);
      ASSERT_GE(wait, 0);
      ASSERT_LE(wait, kInterval);
      now += wait;
    }
  }
  EXPECT_EQ(pacer.Pacing(), GetParam().pacing);
  EXPECT_EQ(last - previous, GetParam().lastPeriod);
}

INSTANTIATE_TEST_SUITE_P(
    Drivers, FramePacerTest,
    testing::Values(
        // Presents wait for the blank: the frame takes the whole interval.
        PacingCase{"VsyncHonoured", {{100, kInterval}}, false, kInterval},
        // Presents return at once: after a few short frames, each is stretched.
        PacingCase{"VsyncIgnored", {{100, 1000}}, true, kInterval},
        PacingCase{"NotYetSeenEnough", {{TFramePacer::kShortFramesToPace, 1000}}, false, 1000},
        // Slow frames are never held back.
        PacingCase{"SlowFrames", {{100, 30000}}, false, 30000},
        PacingCase{"ShortFramesThenSlowOnes", {{50, 1000}, {3, 30000}}, false, 30000},
        // The driver starts to wait (vsync turned on again): no wait is added on top.
        PacingCase{"DriverStartsWaiting", {{50, 1000}, {50, kInterval}}, false, kInterval},
        // A short frame now and then among waiting presents changes nothing.
        PacingCase{"OccasionalShortFrame",
                   {{20, kInterval}, {1, 1000}, {20, kInterval}, {1, 1000}},
                   false,
                   1000},
        // Once paced, a frame slowed down by other work changes nothing; one of a whole
        // interval ends the pacing.
        PacingCase{"PacedFramesWithAHiccup", {{50, 1000}, {1, 14000}, {10, 1000}}, true, kInterval},
        PacingCase{"PacedFramesThenWholeIntervals", {{50, 1000}, {2, kInterval}}, false, kInterval},
        // Frames of half the interval are short; of three quarters, not.
        PacingCase{"HalfIntervalFrames", {{100, kInterval / 2}}, true, kInterval},
        PacingCase{
            "ThreeQuarterIntervalFrames", {{100, kInterval * 3 / 4}}, false, kInterval * 3 / 4}),
    [](const testing::TestParamInfo<PacingCase>& info) { return std::string(info.param.name); });

TEST(FramePacer, ResetForgetsTheShortFrames) {
  TFramePacer pacer;
  int64_t now = 0;
  for (int i = 0; i < 20; ++i)
    now += 1000 + pacer.AfterPresent(now + 1000);
  ASSERT_TRUE(pacer.Pacing());
  pacer.Reset();
  EXPECT_FALSE(pacer.Pacing());
  EXPECT_EQ(pacer.AfterPresent(now + 1000), 0);
}

TEST(FramePacer, AnUnknownRefreshRateMeans60Hz) {
  TFramePacer pacer;
  pacer.SetRefreshInterval(0);
  EXPECT_EQ(pacer.RefreshInterval(), 1000000 / 60);
  pacer.SetRefreshInterval(6944); // 144 Hz
  EXPECT_EQ(pacer.RefreshInterval(), 6944);
}

} // namespace
