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

// A display on a simulated clock: blanks every `interval` microseconds from time 0.
// A frame does `work` microseconds of work, then either presents (waiting for the next
// blank when the driver honours vsync) or, when its picture did not change, shows
// nothing; then it waits as the pacer says, and the next frame starts.
struct DisplayStretch {
  int frames;
  int64_t work;
  bool shown;         // the frame's picture changed and is presented
  int64_t interval;   // the display's refresh interval during the stretch
  bool vsyncHonoured; // presents wait for the blank
};

struct DisplayCase {
  const char* name;
  std::vector<DisplayStretch> stretches;
  int64_t lastPeriod; // the time between the starts of the last two frames
  bool pacing;
};

class FramePacerDisplayTest : public testing::TestWithParam<DisplayCase> {};

// The back end re-reads the refresh interval when the window moves to another display
// or the mode changes, and resets the pacer: SetRefreshInterval, then Reset.
TEST_P(FramePacerDisplayTest, FramesLastOneRefreshIntervalOfTheCurrentDisplay) {
  TFramePacer pacer;
  int64_t interval = 0;
  int64_t now = 1000000;
  int64_t previousStart = 0, lastStart = 0;
  for (const DisplayStretch& s : GetParam().stretches) {
    if (s.interval != interval) {
      interval = s.interval;
      pacer.SetRefreshInterval(interval);
      pacer.Reset();
    }
    for (int i = 0; i < s.frames; ++i) {
      previousStart = lastStart;
      lastStart = now;
      now += s.work;
      int64_t wait = 0;
      if (s.shown) {
        if (s.vsyncHonoured)
          now = (now / interval + 1) * interval;
        wait = pacer.AfterPresent(now);
      } else {
        wait = pacer.WaitOut(now);
      }
      ASSERT_GE(wait, 0);
      ASSERT_LE(wait, interval);
      now += wait;
    }
  }
  EXPECT_EQ(lastStart - previousStart, GetParam().lastPeriod);
  EXPECT_EQ(pacer.Pacing(), GetParam().pacing);
}

constexpr int64_t k144Hz = 6944;
constexpr int64_t k30Hz = 33333;

INSTANTIATE_TEST_SUITE_P(
    Displays, FramePacerDisplayTest,
    testing::Values(
        // Moved to a faster display where presents wait: frames follow its blanks, none
        // is held to the old display's interval.
        DisplayCase{"MovedTo144HzWithVsync",
                    {{50, 2000, true, kInterval, true}, {50, 2000, true, k144Hz, true}},
                    k144Hz,
                    false},
        DisplayCase{"MovedTo30HzWithVsync",
                    {{50, 2000, true, kInterval, true}, {50, 2000, true, k30Hz, true}},
                    k30Hz,
                    false},
        // Without working vsync the pacer holds frames to the new display's interval.
        DisplayCase{"MovedTo144HzWithoutVsync",
                    {{50, 2000, true, kInterval, false}, {50, 2000, true, k144Hz, false}},
                    k144Hz,
                    true},
        DisplayCase{"MovedTo60HzWithoutVsync",
                    {{50, 2000, true, k144Hz, false}, {50, 2000, true, kInterval, false}},
                    kInterval,
                    true},
        // Frames that show nothing wait out the interval themselves, with or without
        // vsync, and leave the pacer's judgement of presents alone.
        DisplayCase{"UnchangedFrames", {{100, 500, false, kInterval, true}}, kInterval, false},
        // A slow frame (or a wait that overran) is made up by the next one.
        DisplayCase{"SlowFrameAtRestMadeUp",
                    {{10, 500, false, kInterval, true},
                     {1, 20000, false, kInterval, true},
                     {2, 500, false, kInterval, true}},
                    2 * kInterval - 20000,
                    false},
        // Far behind, nothing is made up: the frames after it take an interval each.
        DisplayCase{"VerySlowFrameAtRestNotMadeUp",
                    {{10, 500, false, kInterval, true},
                     {1, 50000, false, kInterval, true},
                     {2, 500, false, kInterval, true}},
                    kInterval,
                    false},
        DisplayCase{"UnchangedFramesOn144Hz", {{100, 500, false, k144Hz, true}}, k144Hz, false},
        DisplayCase{"UnchangedFramesThenVsyncPresents",
                    {{50, 500, false, kInterval, true}, {50, 2000, true, kInterval, true}},
                    kInterval,
                    false},
        DisplayCase{"UnchangedFramesThenPresentsThatDoNotWait",
                    {{50, 500, false, kInterval, false}, {50, 2000, true, kInterval, false}},
                    kInterval,
                    true},
        // A present now and then among frames that show nothing (the overlay's frame
        // rate changes once a second) comes at any point of the interval; such presents
        // never add up to a run of short frames.
        DisplayCase{"OccasionalPresentAtRest",
                    {{5, 500, false, kInterval, true},
                     {1, 500, true, kInterval, true},
                     {5, 500, false, kInterval, true},
                     {1, 500, true, kInterval, true},
                     {5, 500, false, kInterval, true},
                     {1, 500, true, kInterval, true},
                     {5, 500, false, kInterval, true},
                     {1, 500, true, kInterval, true},
                     {5, 500, false, kInterval, true},
                     {1, 500, true, kInterval, true},
                     {5, 500, false, kInterval, true},
                     {1, 500, true, kInterval, true},
                     {5, 500, false, kInterval, true},
                     {1, 500, true, kInterval, true},
                     {3, 2000, true, kInterval, true}},
                    kInterval,
                    false}),
    [](const testing::TestParamInfo<DisplayCase>& info) { return std::string(info.param.name); });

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
