/*
 * Tests the sprite engine: its starting values, how binding a target surface sets its size,
 * killing and sweeping sprites, and destroying the tree. Logging probes record Advance, Render and
 * destructor calls, so each test checks an order of calls through one joined string. Killing only
 * enters a sprite in the engine's killed list; SweepKilled later destroys it.
 */
#include <gtest/gtest.h>

#include <memory>

#include "probe_sprite.h"
#include <tobrix/platform/direct_draw.h>
#include <tobrix/platform/direct_draw_surface.h>
#include <tobrix/sprites/sprite_engine.h>

using namespace tobrix;

namespace {

TEST(SpriteEngineTest, ConstructionValues) {
  TSpriteEngine engine(nullptr);
  EXPECT_EQ(engine.SpriteCount(), 0);
  EXPECT_EQ(engine.HitCount(), 0);
  EXPECT_FALSE(engine.WalkDone());
  EXPECT_EQ(engine.ColliderBounds(), TRect{});
  EXPECT_EQ(engine.Collider(), nullptr);
  EXPECT_TRUE(engine.KilledSprites().empty());
  EXPECT_EQ(engine.DrawnCount(), 0);
  EXPECT_EQ(engine.TargetSurface(), nullptr);
  EXPECT_EQ(engine.TargetRect(), TRect{});
  EXPECT_TRUE(engine.Collidable && engine.Movable && engine.Visible);
}

TEST(SpriteEngineTest, BindSurfaceTakesItsSizeAndUnbindingKeepsIt) {
  TDirectDraw dd;
  TDirectDrawSurface surface(&dd);
  ASSERT_TRUE(surface.SetSize(800, 600));
  TSpriteEngine engine(nullptr);
  engine.BindSurface(&surface);
  EXPECT_EQ(engine.TargetSurface(), &surface);
  // Binding takes the engine's target rectangle and size from the surface.
  EXPECT_EQ(engine.TargetRect(), (TRect{0, 0, 800, 600}));
  EXPECT_EQ(engine.Width, 800);
  EXPECT_EQ(engine.Height, 600);

  engine.BindSurface(nullptr);
  EXPECT_EQ(engine.TargetSurface(), nullptr);
  // Unbinding clears only the surface; the rectangle and size stay at 800 × 600.
  EXPECT_EQ(engine.TargetRect(), (TRect{0, 0, 800, 600}));
  EXPECT_EQ(engine.Width, 800);
  EXPECT_EQ(engine.Height, 600);
}

TEST(SpriteEngineTest, KillEntersTheSpriteOnce) {
  TLog log;
  TSpriteEngine engine(nullptr);
  auto* a = new TProbe(&engine, "a", log);
  a->Kill();
  // A second Kill leaves the killed list at one entry.
  a->Kill();
  EXPECT_TRUE(a->Killed());
  ASSERT_EQ(engine.KilledSprites().size(), 1u);
  EXPECT_EQ(engine.KilledSprites()[0], a);
  engine.Kill();
  // Killing the engine itself has no effect.
  EXPECT_FALSE(engine.Killed()) << "the engine has no engine to sweep it";
}

TEST(SpriteEngineTest, KilledSpriteLivesOnUntilTheSweep) {
  TLog log;
  TDirectDraw dd;
  TDirectDrawSurface surface(&dd);
  ASSERT_TRUE(surface.SetSize(100, 100));
  TSpriteEngine engine(nullptr);
  engine.BindSurface(&surface);
  new TProbe(&engine, "a", log, 0, 0, 10, 10);
  engine.Child(0)->Kill();
  // The killed sprite is still advanced and rendered until SweepKilled destroys it, in that order.
  engine.MoveTree(1);
  engine.DrawAll();
  engine.SweepKilled();
  EXPECT_EQ(Joined(log), "a.Advance(1) a.Render ~a");
  EXPECT_EQ(engine.SpriteCount(), 0);
  EXPECT_FALSE(engine.HasChildLists());
}

TEST(SpriteEngineTest, SweepWithNothingKilledDoesNothing) {
  TLog log;
  TSpriteEngine engine(nullptr);
  new TProbe(&engine, "a", log);
  engine.SweepKilled();
  EXPECT_EQ(Joined(log), "");
  EXPECT_EQ(engine.SpriteCount(), 1);
}

class SweepOrderTest : public ::testing::TestWithParam<bool> {};

// A killed parent and its killed child, entered in either order: the sweep destroys
// both, since destroying the parent takes the child out of the list with it.
TEST_P(SweepOrderTest, SweepsParentAndChildInEitherOrder) {
  const bool parentFirst = GetParam();
  TLog log;
  TSpriteEngine engine(nullptr);
  new TProbe(&engine, "keep", log);
  auto* parent = new TProbe(&engine, "parent", log);
  auto* child = new TProbe(parent, "child", log);
  ASSERT_EQ(engine.SpriteCount(), 3);
  (parentFirst ? parent : child)->Kill();
  (parentFirst ? child : parent)->Kill();
  engine.SweepKilled();
  EXPECT_TRUE(engine.KilledSprites().empty());
  EXPECT_EQ(engine.SpriteCount(), 1);
  EXPECT_EQ(ChildNames(engine), "keep");
  // The expected logs imply that the sweep takes the most recently killed entry first.
  // Parent-first ends with the child destroyed alone and then the parent. Child-first destroys the
  // parent, which logs before the child it takes with it.
  EXPECT_EQ(Joined(log), parentFirst ? "~child ~parent" : "~parent ~child");
}

INSTANTIATE_TEST_SUITE_P(Order, SweepOrderTest, ::testing::Bool(),
                         [](const auto& info) {
                           return info.param ? "ParentFirst" : "ChildFirst";
                         });

TEST(SpriteEngineTest, DestroyedSpritesLeaveTheEngineClean) {
  TLog log;
  TSpriteEngine engine(nullptr);
  auto* a = new TProbe(&engine, "a", log, 0, 0, 10, 10);
  new TProbe(&engine, "b", log, 0, 0, 10, 10);
  a->Kill();
  a->CheckCollisions();
  // Calling CheckCollisions on a killed sprite leaves no collider set.
  ASSERT_EQ(engine.Collider(), nullptr) << "a killed sprite starts no walk";
  engine.Child(1)->CheckCollisions();
  // b is deleted right after its own collision walk, and the engine must then hold no collider.
  delete engine.Child(1);
  EXPECT_EQ(engine.Collider(), nullptr) << "no dangling collider";
  // Deleting a killed sprite directly must also remove it from the killed list.
  delete a;
  EXPECT_TRUE(engine.KilledSprites().empty()) << "a killed sprite deleted directly leaves the list";
  EXPECT_EQ(engine.SpriteCount(), 0);
}

TEST(SpriteEngineTest, DestructionDestroysTheWholeTreeFirst) {
  TLog log;
  {
    auto engine = std::make_unique<TSpriteEngine>(nullptr);
    auto* a = new TProbe(engine.get(), "a", log);
    new TProbe(a, "a1", log);
    auto* b = new TProbe(engine.get(), "b", log);
    b->Kill(); // still listed when the engine goes
    (new TProbe(b, "b1", log))->Kill();
  }
  // The last-attached child goes first, each parent logs before its children, and every probe is
  // destroyed once even though b and b1 were killed.
  EXPECT_EQ(Joined(log), "~b ~b1 ~a ~a1");
}

} // namespace
