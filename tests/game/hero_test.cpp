/*
 * Checks the hero's per-frame behaviour through the whole program. Every test starts with the
 * scene built, no error box and a hero present. It then runs frames with held keys and reads the
 * hero sprite's position and picture name, along with the program-wide look and wait counters. The
 * cases cover the walk cycle and its pauses, facings from key combinations, coasting after
 * release, the walking area, and push-back from trees.
 */
#include <string>

#include "game_fixture.h"
#include "hero.h"
#include "main_form.h"
#include "main_unit.h"
#include <tobrix/pictures/picture_collection_item.h>
#include <tobrix/sprites/dx_sprite_engine.h>
#include <tobrix/sprites/sprite_engine.h>

using namespace tobrix;

namespace {

struct HeroTest : GameFixture {
  void SetUp() override {
    GameFixture::SetUp();
    Start();
    ASSERT_TRUE(backend.ErrorBoxes().empty());
    ASSERT_NE(Hero, nullptr);
  }
  // An empty name stands for a hero with no image assigned.
  std::string Picture() { return Hero->Image ? Hero->Image->Name() : std::string(); }
  double EngineX() { return MainForm->DXSpriteEngine->Engine()->X; }
};

TEST_F(HeroTest, FirstFrameAtRestShowsTheIdlePictureFacingUp) {
  EXPECT_EQ(Picture(), "tobrix_seeright_stop"); // before any frame
  EXPECT_EQ(Hero->Width, 40);
  for (int i = 0; i < 3; ++i) {
    Frame();
    EXPECT_EQ(Picture(), "tobrix_seeup_stop");
    EXPECT_EQ(HeroWait, -1);
    EXPECT_EQ(HeroLook, 0);
    EXPECT_EQ(HeroRightWait, -1);
    EXPECT_EQ(HeroLeftWait, -1);
    EXPECT_EQ(Hero->X, 50);
    EXPECT_EQ(Hero->FramePos, 0);
  }
  EXPECT_EQ(EngineX(), 400 - 50 - 20); // 330: the hero stands in the centre
}

TEST_F(HeroTest, WalkCycleOfFortyFramesWithOnePause) {
  std::vector<int32_t> waits;
  std::vector<double> xs;
  for (int f = 1; f <= 61; ++f) {
    Frame({VK_RIGHT});
    waits.push_back(HeroWait);
    xs.push_back(Hero->X);
    EXPECT_EQ(HeroLook, 2);
    EXPECT_EQ(Picture(), "tobrix_seeright_go") << f;
  }
  // HeroWait is 39 after the first frame of walking and drops by one each frame. Frame 20 reaches
  // 20 and takes no step. Frame 21 refills it to 59 and steps again. So the pause comes back every
  // 40 frames: index 59, which is frame 60, reads 20 again.
  EXPECT_EQ(waits[0], 39);
  EXPECT_EQ(xs[0], 53);
  EXPECT_EQ(waits[18], 21);
  EXPECT_EQ(xs[18], 50 + 19 * 3);
  EXPECT_EQ(waits[19], 20); // frame 20: the pause
  EXPECT_EQ(xs[19], xs[18]);
  EXPECT_EQ(waits[20], 59); // frame 21: refilled, steps, animation from pattern 0
  EXPECT_EQ(xs[20], xs[19] + 3);
  EXPECT_EQ(waits[59], 20); // and every 40 frames after that
  EXPECT_EQ(xs[59], xs[58]);
  EXPECT_EQ(waits[60], 59);
  EXPECT_EQ(HeroRightWait, 23);
  EXPECT_EQ(HeroLeftWait, 3);
}

TEST_F(HeroTest, RecencyCountersWhileWalkingRight) {
  for (int expect = 1; expect <= 25; ++expect) {
    Frame({VK_RIGHT});
    // HeroRightWait rises by one for each frame of Right and stops at 23. The left counter holds
    // at 3 the whole time.
    EXPECT_EQ(HeroRightWait, expect < 23 ? expect : 23);
    EXPECT_EQ(HeroLeftWait, 3);
  }
}

// After 30 frames of Right the right counter is capped and the facing turns diagonal (look 1).
// After only 10 frames the hero faces up (look 0) and moves 6 up per frame instead of 3.
TEST_F(HeroTest, FacingsFromCombinedKeys) {
  struct Case {
    const char* name;
    int rightFirst; // frames of Right alone before Up joins
    int32_t look;
    const char* picture;
    double dx, dy; // per step frame after Up joined
  } cases[] = {
      {"right and up from rest", 0, 0, "tobrix_seeup_go", 3, -3},
      {"up added after 30 frames of right", 30, 1, "tobrix_seeup+right_go", 3, -3},
      {"up added after 10 frames of right", 10, 0, "tobrix_seeup_go", 3, -6},
  };
  for (const Case& c : cases) {
    // Each case restarts the program, so every case begins from the idle hero with zeroed
    // counters.
    TearDown();
    SetUp();
    Hero->Y = 500; // room to walk up
    Frames(c.rightFirst, {VK_RIGHT});
    Frame({VK_RIGHT, VK_UP});
    const double x = Hero->X, y = Hero->Y;
    Frame({VK_RIGHT, VK_UP});
    if (HeroWait == 20) continue; // a pause frame: no step to measure
    EXPECT_EQ(HeroLook, c.look) << c.name;
    EXPECT_EQ(Picture(), c.picture) << c.name;
    EXPECT_EQ(Hero->X - x, c.dx) << c.name;
    EXPECT_EQ(Hero->Y - y, c.dy) << c.name;
  }
}

TEST_F(HeroTest, OppositeKeysCancelAndRightWins) {
  Frames(5, {VK_LEFT, VK_RIGHT});
  EXPECT_EQ(Hero->X, 50);
  EXPECT_EQ(HeroLook, 2);
  EXPECT_EQ(Picture(), "tobrix_seeright_go");

  Frames(3, {VK_UP, VK_DOWN});
  EXPECT_EQ(HeroLook, 4);
}

TEST_F(HeroTest, CoastsAfterReleaseThenIdles) {
  Frames(22, {VK_LEFT}); // just after a refill: the longest coast
  const int32_t waitAtRelease = HeroWait;
  const double x = Hero->X;
  int coasting = 0;
  for (int f = 0; f < 60 && Picture() == "tobrix_seeleft_go"; ++f) {
    Frame();
    if (Picture() == "tobrix_seeleft_go") ++coasting;
  }
  EXPECT_EQ(Hero->X, x); // no steps while coasting
  // The coast lasts while HeroWait counts down from its value at release to 20. After 22 frames of
  // Left it is 58, one below the refill of 59, which gives 38 coasting frames.
  EXPECT_EQ(coasting, waitAtRelease - 20);
  EXPECT_EQ(coasting, 38);
  EXPECT_EQ(Picture(), "tobrix_seeleft_stop");
  EXPECT_EQ(HeroLook, 6);
}

TEST_F(HeroTest, WalkingAreaIsEnforcedAtTheStartOfTheNextFrame) {
  // The first frame steps from -45 to -48. The limit is applied only at the start of the following
  // frame, so the step beyond it stays visible until then.
  Hero->X = -45;
  Frame({VK_LEFT});
  EXPECT_EQ(Hero->X, -48);
  Frame({VK_LEFT});
  EXPECT_EQ(Hero->X, -48); // back to -45, then one step
  // Y 600 is pulled back to 500 at the start of the next frame even with no key held.
  Hero->Y = 600;
  Frame();
  EXPECT_EQ(Hero->Y, 500);
}

TEST_F(HeroTest, WalkingIntoOneTreeWalksOnTheSpot) {
  // The hero is 40 wide, so X 221 leaves a one-pixel gap before tree 0 at 262. Each step of 3
  // overlaps the tree and is pushed back, so X never passes 224 and ends at 221.
  Hero->X = 262 - 40 - 1; // just left of tree 0
  Hero->Y = 300;
  for (int f = 0; f < 10; ++f) {
    Frame({VK_RIGHT});
    EXPECT_LE(Hero->X, 224);
  }
  EXPECT_EQ(Hero->X, 221);
  EXPECT_EQ(Picture(), "tobrix_seeright_go");
}

TEST_F(HeroTest, OverlappingTwoTreesPushesBackTwice) {
  Hero->X = 350; // overlaps tree 0 (262..372) and tree 1 (372..482)
  Hero->Y = 300;
  Frame({VK_RIGHT});
  EXPECT_EQ(Hero->X, 347); // +3 - 3 - 3
  Frame({VK_RIGHT});
  EXPECT_EQ(Hero->X, 344);
}

TEST_F(HeroTest, NoDirectionNoPushBack) {
  Hero->X = 300; // inside tree 0's box
  Hero->Y = 300;
  Frames(3);
  EXPECT_EQ(Hero->X, 300);
  EXPECT_EQ(Hero->Y, 300);
}

} // namespace
