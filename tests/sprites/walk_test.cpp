/*
 * Checks the two tree walks of the sprite engine: the move walk visits sprites depth first in
 * attachment order and skips the subtree of any sprite that is not movable, while the draw walk
 * paints a parent before its children, orders siblings by Z, skips invisible subtrees and culls
 * sprites that do not overlap the target. Each TProbe writes its calls into one shared log, and
 * the tests compare the joined log with the order they expect. DrawnCount shows how many sprites
 * the last DrawAll rendered.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "probe_sprite.h"
#include <tobrix/platform/direct_draw.h>
#include <tobrix/platform/direct_draw_surface.h>
#include <tobrix/sprites/sprite_engine.h>

using namespace tobrix;

namespace {

// An engine bound to an 800 x 600 surface.
struct WalkTest : ::testing::Test {
  void SetUp() override {
    // The size is set before binding, and the cull cases below depend on an 800 x 600 target.
    ASSERT_TRUE(surface.SetSize(800, 600));
    engine.BindSurface(&surface);
  }
  // Shared by every probe in a test, so the order of its entries is the order of the calls.
  TLog log;
  TDirectDraw dd;
  TDirectDrawSurface surface{&dd};
  // Starts with no surface and gets one only in SetUp, which makes the unbound test below
  // different from this fixture.
  TSpriteEngine engine{nullptr};
};

// If Z counted here, b (Z -1) would come before a (Z 5); the log shows a, then its child a1, then
// the sibling b.
TEST_F(WalkTest, MoveWalkIsDepthFirstInAttachmentOrder) {
  auto* a = new TProbe(&engine, "a", log);
  a->SetZ(5); // Z plays no part in moving
  new TProbe(a, "a1", log);
  (new TProbe(&engine, "b", log))->SetZ(-1);
  engine.MoveTree(7);
  EXPECT_EQ(Joined(log), "a.Advance(7) a1.Advance(7) b.Advance(7)");
}

// a1 is still movable, but it is never reached because the walk stops at a.
TEST_F(WalkTest, NotMovablePrunesTheSubtree) {
  auto* a = new TProbe(&engine, "a", log);
  new TProbe(a, "a1", log);
  new TProbe(&engine, "b", log);
  a->Movable = false;
  engine.MoveTree(1);
  EXPECT_EQ(Joined(log), "b.Advance(1)");
}

// b has Z 1 and a has Z 2, so b and b1 are painted first; a1 and a2 have equal Z, and a2 was
// attached later.
TEST_F(WalkTest, DrawWalkIsPaintersOrder) {
  auto* a = new TProbe(&engine, "a", log, 0, 0, 10, 10);
  a->SetZ(2);
  new TProbe(a, "a1", log, 0, 0, 10, 10);
  new TProbe(a, "a2", log, 0, 0, 10, 10);
  auto* b = new TProbe(&engine, "b", log, 0, 0, 10, 10);
  b->SetZ(1);
  new TProbe(b, "b1", log, 0, 0, 10, 10);
  engine.DrawAll();
  // Parent before children, siblings by Z; equal Z: the later sibling underneath.
  EXPECT_EQ(Joined(log), "b.Render b1.Render a.Render a2.Render a1.Render");
  EXPECT_EQ(engine.DrawnCount(), 5);
  // Only the count matters in the second pass; clearing the log keeps it from growing.
  log.clear();
  engine.DrawAll();
  EXPECT_EQ(engine.DrawnCount(), 5) << "DrawAll starts counting from 0 each time";
}

TEST_F(WalkTest, NotVisiblePrunesTheSubtree) {
  auto* a = new TProbe(&engine, "a", log, 0, 0, 10, 10);
  new TProbe(a, "a1", log, 0, 0, 10, 10);
  new TProbe(&engine, "b", log, 0, 0, 10, 10);
  a->Visible = false;
  engine.DrawAll();
  EXPECT_EQ(Joined(log), "b.Render");
  EXPECT_EQ(engine.DrawnCount(), 1);
}

// x and y place the sprite, w and h size it, and drawn says whether s itself must render.
struct CullCase {
  const char* name;
  double x, y;
  int32_t w, h;
  bool drawn;
};

// Makes gtest print the case name instead of the raw bytes of the struct.
void PrintTo(const CullCase& c, std::ostream* os) { *os << c.name; }

class CullTest : public WalkTest, public ::testing::WithParamInterface<CullCase> {};

// A sprite is culled unless its bounds overlap the target rectangle; touching an edge
// is not overlapping. The child, fully on the surface, is walked either way.
TEST_P(CullTest, CullsAgainstTheTargetRectangle) {
  const CullCase& c = GetParam();
  auto* sprite = new TProbe(&engine, "s", log, c.x, c.y, c.w, c.h);
  // Child positions are relative to the parent, so subtracting c.x and c.y puts the child at (100,
  // 100) on the surface in every case.
  new TProbe(sprite, "child", log, 100 - c.x, 100 - c.y, 10, 10);
  engine.DrawAll();
  EXPECT_EQ(Joined(log), c.drawn ? "s.Render child.Render" : "child.Render");
  EXPECT_EQ(engine.DrawnCount(), c.drawn ? 2 : 1);
}

// For example, TouchesRightEdge spans x 800 to 810 and only touches the right edge at 800, so it
// is culled, while OnePixelOnRight at 799 covers column 799 and is drawn. A zero-size sprite at
// (5, 5) is drawn, but one at (0, 0) is not.
INSTANTIATE_TEST_SUITE_P(Cases, CullTest,
                         ::testing::Values(CullCase{"TouchesRightEdge", 800, 0, 10, 10, false},
                                           CullCase{"OnePixelOnRight", 799, 0, 10, 10, true},
                                           CullCase{"TouchesLeftEdge", -10, 0, 10, 10, false},
                                           CullCase{"OnePixelOnLeft", -9, 0, 10, 10, true},
                                           CullCase{"TouchesTopEdge", 0, -10, 10, 10, false},
                                           CullCase{"TouchesBottomEdge", 0, 600, 10, 10, false},
                                           CullCase{"EmptyAtCorner", 0, 0, 0, 0, false},
                                           CullCase{"EmptyInside", 5, 5, 0, 0, true},
                                           CullCase{"CoversAll", -50, -50, 900, 700, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// No surface is ever bound, so the probe renders nothing and the count stays at zero.
TEST(UnboundWalkTest, EngineWithoutSurfaceRendersNothing) {
  TLog log;
  TSpriteEngine engine(nullptr);
  new TProbe(&engine, "a", log, 0, 0, 10, 10);
  engine.DrawAll();
  EXPECT_TRUE(log.empty()) << "TargetRect is empty until a surface is bound";
  EXPECT_EQ(engine.DrawnCount(), 0);
}

} // namespace
