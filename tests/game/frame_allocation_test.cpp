// The demo's frame allocates nothing: whole ticks as the program runs them (clock,
// input, move with the collision walks, fill, draw, sweep, status overlay, present)
// on the real scene, counted through the global operator new. The first frames may
// fill caches that are made once (the overlay's characters); after those, every
// frame must keep to the memory it has.
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "allocation_count.h"
#include "game_fixture.h"
#include "hero.h"
#include "main_unit.h"
#include <tobrix/platform/types.h>

using namespace tobrix;

namespace {

struct TFrameCase {
  const char* name;
  std::optional<double> heroX; // where the hero starts; its own start when not set
  std::vector<uint16_t> keys;  // held for every frame
};

std::ostream& operator<<(std::ostream& os, const TFrameCase& c) {
  return os << c.name;
}

class DemoFrameAllocations : public GameFixture, public ::testing::WithParamInterface<TFrameCase> {
protected:
  void Run(int frames) {
    for (int i = 0; i < frames; ++i) {
      backend.AdvanceTime(16);
      app->Idle();
    }
  }
};

TEST_P(DemoFrameAllocations, NoneOnceTheFirstFramesHaveRun) {
  Start();
  ASSERT_NE(Hero, nullptr) << "the scene was not built";
  if (GetParam().heroX)
    Hero->X = *GetParam().heroX;
  for (uint16_t key : GetParam().keys)
    backend.SetKeyDown(key, true);

  const double startX = Hero->X;
  Run(120);
  const int presented = backend.PresentCount();
  const uint64_t before = AllocationCount();
  Run(300);
  const uint64_t allocations = AllocationCount() - before;

  EXPECT_EQ(allocations, 0u) << "in 300 frames";
  EXPECT_EQ(backend.PresentCount(), presented + 300) << "every frame was drawn and presented";
  if (!GetParam().keys.empty()) {
    EXPECT_NE(Hero->X, startX) << "the hero walked";
  }
}

// The middle of the walking area, which runs from -45 to 3855.
constexpr double kMiddleX = 1900;

const TFrameCase kFrames[] = {
    {"AtRestAtTheStart", std::nullopt, {}},
    {"WalkingRightFromTheStart", std::nullopt, {VK_RIGHT}},
    {"WalkingUpAndLeftIntoTheTrees", std::nullopt, {VK_UP, VK_LEFT}},
    {"AtRestInTheMiddle", kMiddleX, {}},
    {"WalkingUpAndRightInTheMiddle", kMiddleX, {VK_UP, VK_RIGHT}},
};

INSTANTIATE_TEST_SUITE_P(Demo, DemoFrameAllocations, ::testing::ValuesIn(kFrames),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
