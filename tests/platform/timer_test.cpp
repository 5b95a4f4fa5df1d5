#include <gtest/gtest.h>

#include <vector>

#include <tobrix/backends/offscreen_backend.h>
#include <tobrix/platform/application.h>
#include <tobrix/platform/dx_timer.h>

using namespace tobrix;

namespace {

// A timer loaded and started the way the main window starts it, on a clock that the
// test sets by hand.
struct TimerFixture : ::testing::Test {
  TOffscreenBackend backend;
  TApplication app{backend};
  TDXTimer timer{nullptr};
  uint32_t now = 0;
  std::vector<int32_t> lags;

  void Start(uint32_t at) {
    now = at;
    timer.Clock = [this] { return now; };
    timer.Interval = 0;
    timer.ActiveOnly = false;
    timer.OnTimer = [this](TObject*, int32_t lag) { lags.push_back(lag); };
    timer.Loaded();
  }
  void TickAt(uint32_t at) {
    now = at;
    EXPECT_FALSE(app.Idle()); // the idle work is never done while the clock runs
  }
};

TEST_F(TimerFixture, LagCountIsElapsedMillisecondsAtLeastOne) {
  Start(1000);
  TickAt(1250); // the first tick carries everything since the start
  TickAt(1250); // same millisecond
  TickAt(6250); // a 5-second stall
  TickAt(6251);
  EXPECT_EQ(lags, (std::vector<int32_t>{250, 1, 5000, 1}));
}

TEST_F(TimerFixture, ClockWrappingAroundStillGivesTheElapsedTime) {
  Start(0xFFFFFF00u);
  TickAt(0x00000010u);
  EXPECT_EQ(lags, (std::vector<int32_t>{0x110}));
}

TEST_F(TimerFixture, FramesPerSecondPerClosedWindow) {
  struct Case {
    int ticks;
    uint32_t window;
    int32_t fps;
  } cases[] = {{61, 1000, 61}, {60, 1008, 60}, {125, 2000, 62}, {1, 1500, 1}, {3, 1000, 3}};
  for (const Case& c : cases) {
    TOffscreenBackend b;
    TApplication a(b);
    TDXTimer t(nullptr);
    uint32_t clock = 500;
    t.Clock = [&] { return clock; };
    t.Interval = 0;
    t.Loaded();
    for (int i = 1; i <= c.ticks; ++i) {
      // All but the last tick early in the window, the last one exactly at its end.
      clock = 500 + (i < c.ticks ? static_cast<uint32_t>(i) : c.window);
      EXPECT_EQ(t.FramesPerSecond(), 0) << "no window closed before the last tick";
      a.Idle();
    }
    EXPECT_EQ(t.FramesPerSecond(), c.fps) << c.ticks << " ticks in " << c.window;
  }
}

TEST_F(TimerFixture, FirstTickCanCloseTheFirstWindow) {
  Start(0);
  TickAt(1500);
  EXPECT_EQ(timer.FramesPerSecond(), 1); // 1 tick in 1500 ms: 0.67 rounds to 1
}

TEST_F(TimerFixture, DisablingRemovesTheIdleHandler) {
  Start(0);
  TickAt(10);
  timer.SetEnabled(false);
  EXPECT_FALSE(static_cast<bool>(app.OnIdle));
  EXPECT_TRUE(app.Idle());
  EXPECT_EQ(lags.size(), 1u);
}

TEST_F(TimerFixture, NothingRunsBeforeTheEndOfLoading) {
  timer.Clock = [] { return 0u; };
  timer.SetEnabled(true);
  EXPECT_FALSE(timer.Running());
  EXPECT_FALSE(static_cast<bool>(app.OnIdle));
}

// Without a Clock of its own the timer reads the back end's clocks: LagCount in whole
// milliseconds, DeltaSeconds to the microsecond.
TEST(TimerDelta, DeltaSecondsIsTheExactTimeBetweenTicks) {
  TOffscreenBackend backend;
  TApplication app(backend);
  TDXTimer timer(nullptr);
  timer.Interval = 0;
  std::vector<int32_t> lags;
  std::vector<double> deltas;
  timer.OnTimer = [&](TObject* sender, int32_t lag) {
    lags.push_back(lag);
    deltas.push_back(static_cast<TDXTimer*>(sender)->DeltaSeconds());
  };
  backend.SetTime(100);
  timer.Loaded();
  EXPECT_EQ(timer.DeltaSeconds(), 0.0);
  for (uint64_t step : {16667u, 16667u, 16666u, 250u, 0u, 1'000'000u}) {
    backend.AdvanceMicroseconds(step);
    app.Idle();
  }
  EXPECT_EQ(lags, (std::vector<int32_t>{16, 17, 17, 1, 1, 1000}));
  const std::vector<double> expected = {0.016667, 0.016667, 0.016666, 0.000250, 0.0, 1.0};
  ASSERT_EQ(deltas.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i)
    EXPECT_NEAR(deltas[i], expected[i], 1e-9) << "tick " << i;
  EXPECT_EQ(backend.Milliseconds(), 1100u + 50u);
}

TEST(TimerDelta, AClockOfItsOwnGivesWholeMilliseconds) {
  TOffscreenBackend backend;
  TApplication app(backend);
  TDXTimer timer(nullptr);
  uint32_t now = 0xFFFFFFF0u;
  timer.Clock = [&] { return now; };
  timer.Interval = 0;
  timer.Loaded();
  backend.AdvanceMicroseconds(123456); // not the timer's clock
  now = 0x10;                          // wrapped around
  app.Idle();
  EXPECT_DOUBLE_EQ(timer.DeltaSeconds(), 0.032);
}

} // namespace
