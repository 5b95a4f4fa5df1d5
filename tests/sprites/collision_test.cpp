#include <gtest/gtest.h>

#include <ostream>

#include "probe_sprite.h"
#include <tobrix/sprites/sprite_engine.h>

using namespace tobrix;

namespace {

// The collider K covers (0, 0, 10, 10). Sprites placed at (5, 5) overlap it.
struct CollisionTest : ::testing::Test {
  TProbe* Overlapping(TSprite* parent, const char* name) {
    // Children are placed relative to their parent, so only top-level ones move.
    const double at = parent == &engine ? 5 : 0;
    return new TProbe(parent, name, log, at, at, 10, 10);
  }
  // Only what the walk did after the collider was made.
  std::string Walk() {
    log.clear();
    const int32_t hits = collider->CheckCollisions();
    EXPECT_EQ(hits, engine.HitCount());
    return Joined(log);
  }

  TLog log;
  TSpriteEngine engine{nullptr};
  TProbe* collider = new TProbe(&engine, "K", log, 0, 0, 10, 10);
};

TEST_F(CollisionTest, HitTestsRunInOrderAndOnlyWhileTheyPass) {
  TProbe* a = Overlapping(&engine, "a");
  EXPECT_EQ(Walk(), "K.HitTest(a) a.HitTest(K) K.CollideWith(a)");
  EXPECT_EQ(engine.HitCount(), 1);
  EXPECT_EQ(engine.Collider(), collider);

  a->HitResult = false;
  EXPECT_EQ(Walk(), "K.HitTest(a) a.HitTest(K)");
  EXPECT_EQ(engine.HitCount(), 0);

  collider->HitResult = false;
  EXPECT_EQ(Walk(), "K.HitTest(a)") << "the second test is made only after the first passed";
}

TEST_F(CollisionTest, SharedEdgeIsNoCollision) {
  new TProbe(&engine, "right", log, 10, 0, 10, 10);
  new TProbe(&engine, "below", log, 0, 10, 10, 10);
  EXPECT_EQ(Walk(), "");
  new TProbe(&engine, "in", log, 9, 9, 10, 10);
  EXPECT_EQ(Walk(), "K.HitTest(in) in.HitTest(K) K.CollideWith(in)");
}

TEST_F(CollisionTest, WalkFollowsAttachmentOrderNotZ) {
  Overlapping(&engine, "a")->SetZ(5);
  Overlapping(&engine, "b")->SetZ(-5);
  log.clear();
  collider->HitResult = false;
  EXPECT_EQ(Walk(), "K.HitTest(a) K.HitTest(b)");
}

TEST_F(CollisionTest, NonCollidableSpriteHidesItsSubtree) {
  TProbe* a = Overlapping(&engine, "a");
  Overlapping(a, "a1");
  Overlapping(&engine, "b");
  a->Collidable = false;
  collider->HitResult = false;
  EXPECT_EQ(Walk(), "K.HitTest(b)");
}

TEST_F(CollisionTest, ColliderIsSkippedButItsChildrenAreTested) {
  Overlapping(collider, "k1");
  collider->HitResult = false;
  EXPECT_EQ(Walk(), "K.HitTest(k1)");
}

TEST_F(CollisionTest, KilledSpriteCanStillBeHit) {
  Overlapping(&engine, "a")->Kill();
  EXPECT_EQ(collider->CheckCollisions(), 1);
}

TEST_F(CollisionTest, ColliderBoundsAreTakenOnce) {
  Overlapping(&engine, "a");
  Overlapping(&engine, "b");
  collider->OnCollide = [](TProbe& self, TSprite*, bool&) { self.X += 1000; };
  EXPECT_EQ(collider->CheckCollisions(), 2) << "b is tested against the bounds at the start";
  EXPECT_EQ(engine.ColliderBounds(), (TRect{0, 0, 10, 10}));
}

// Ways in which a collider can refuse to walk at all; none may test anything.
struct RefusalCase {
  const char* name;
  void (*prepare)(TProbe& collider);
};

void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class RefusalTest : public CollisionTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(RefusalTest, ReturnsZeroAndTestsNothing) {
  Overlapping(&engine, "a");
  GetParam().prepare(*collider);
  EXPECT_EQ(collider->CheckCollisions(), 0);
  EXPECT_EQ(Joined(log), "") << "no HitTest or CollideWith was called";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusalTest,
    ::testing::Values(RefusalCase{"Killed", [](TProbe& k) { k.Kill(); }},
                      RefusalCase{"NotCollidable", [](TProbe& k) { k.Collidable = false; }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CollisionWithoutEngineTest, ReturnsZero) {
  TLog log;
  TProbe loose(nullptr, "loose", log, 0, 0, 10, 10);
  new TProbe(&loose, "child", log, 0, 0, 10, 10);
  EXPECT_EQ(loose.CheckCollisions(), 0);
  TSpriteEngine engine(nullptr);
  engine.Width = engine.Height = 10;
  new TProbe(&engine, "inside", log, 0, 0, 10, 10);
  EXPECT_EQ(engine.CheckCollisions(), 0) << "the engine has no engine of its own";
  EXPECT_EQ(Joined(log), "");
}

// The ways a collider ends its walk from CollideWith; all behave alike.
struct EndCase {
  const char* name;
  void (*end)(TProbe& collider, bool& done);
};

void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }

class WalkEndTest : public CollisionTest, public ::testing::WithParamInterface<EndCase> {};

// Tree, every sprite overlapping K:
//   engine: K, p (p1, p2), q (q1)
//   p: p1 (p1a), p2
// K ends the walk on its first hit, p. From then on no child is visited (p1, p1a, q1),
// yet every later sibling on the current path is still tested and counted: q.
// With the hit deeper, at p1: p2 (p1's sibling) and q are tested, p1a and q1 are not.
TEST_P(WalkEndTest, LaterSiblingsStillTestedTheirChildrenNot) {
  TProbe* p = Overlapping(&engine, "p");
  TProbe* p1 = Overlapping(p, "p1");
  Overlapping(p1, "p1a");
  Overlapping(p, "p2");
  TProbe* q = Overlapping(&engine, "q");
  Overlapping(q, "q1");
  collider->OnCollide = [this](TProbe& self, TSprite*, bool& done) {
    if (engine.HitCount() == 1) GetParam().end(self, done);
  };
  log.clear();
  EXPECT_EQ(collider->CheckCollisions(), 2);
  EXPECT_EQ(Joined(log), "K.HitTest(p) p.HitTest(K) K.CollideWith(p) "
                         "K.HitTest(q) q.HitTest(K) K.CollideWith(q)");
  EXPECT_TRUE(engine.WalkDone());
}

TEST_P(WalkEndTest, EndingDeeperStillTestsSiblingsAtEveryLevel) {
  TProbe* p = Overlapping(&engine, "p");
  p->HitResult = false; // p itself is no hit; the walk goes on into its children
  TProbe* p1 = Overlapping(p, "p1");
  Overlapping(p1, "p1a");
  Overlapping(p, "p2");
  TProbe* q = Overlapping(&engine, "q");
  Overlapping(q, "q1");
  collider->OnCollide = [this](TProbe& self, TSprite*, bool& done) {
    if (engine.HitCount() == 1) GetParam().end(self, done);
  };
  log.clear();
  EXPECT_EQ(collider->CheckCollisions(), 3);
  EXPECT_EQ(Joined(log), "K.HitTest(p) p.HitTest(K) "
                         "K.HitTest(p1) p1.HitTest(K) K.CollideWith(p1) "
                         "K.HitTest(p2) p2.HitTest(K) K.CollideWith(p2) "
                         "K.HitTest(q) q.HitTest(K) K.CollideWith(q)");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WalkEndTest,
    ::testing::Values(EndCase{"SetsDone", [](TProbe&, bool& done) { done = true; }},
                      EndCase{"StopsBeingCollidable",
                              [](TProbe& k, bool&) { k.Collidable = false; }},
                      EndCase{"KillsItself", [](TProbe& k, bool&) { k.Kill(); }}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
