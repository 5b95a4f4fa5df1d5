// Changing the tree from inside the walks: sprites made while the engine walks wait
// for the next walk, and sprites deleted then are only killed until the sweep. Run
// under the sanitizers, these would catch any walk that steps on a freed sprite or
// list.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <ostream>
#include <string>
#include <utility>

#include "probe_sprite.h"
#include <tobrix/platform/direct_draw.h>
#include <tobrix/platform/direct_draw_surface.h>
#include <tobrix/sprites/sprite_engine.h>

using namespace tobrix;

namespace {

// The log's entries that contain what, in order.
std::string Only(const TLog& log, const std::string& what) {
  TLog kept;
  std::copy_if(log.begin(), log.end(), std::back_inserter(kept),
               [&](const std::string& entry) { return entry.find(what) != std::string::npos; });
  return Joined(kept);
}

// An engine bound to an 800 x 600 surface; every probe covers (0, 0, 10, 10).
struct TreeChange : ::testing::Test {
  void SetUp() override {
    ASSERT_TRUE(surface.SetSize(800, 600));
    engine.BindSurface(&surface);
  }
  TProbe* Probe(TSprite* parent, const std::string& name) {
    return new TProbe(parent, name, log, 0, 0, 10, 10);
  }
  std::string Only(const std::string& what) const { return ::Only(log, what); }

  TLog log;
  TDirectDraw dd;
  TDirectDrawSurface surface{&dd};
  TSpriteEngine engine{nullptr};
};

// Where a Render makes new sprites: among its siblings (sorted in before the first
// one, between, or after the last) or below itself. Forty of them, so that the lists
// being walked have to grow.
struct TSpawnCase {
  const char* name;
  bool underItself;
  int32_t z;
};

std::ostream& operator<<(std::ostream& os, const TSpawnCase& c) {
  return os << c.name;
}

class SpawnInRender : public TreeChange, public ::testing::WithParamInterface<TSpawnCase> {};

TEST_P(SpawnInRender, NewSpritesWaitForTheNextDraw) {
  TProbe* a = Probe(&engine, "a");
  TProbe* b = Probe(&engine, "b");
  TProbe* c = Probe(&engine, "c");
  a->SetZ(1);
  b->SetZ(2);
  c->SetZ(3);
  bool spawned = false;
  b->OnRender = [&](TProbe& self) {
    if (std::exchange(spawned, true))
      return;
    for (int i = 0; i < 40; ++i) {
      TProbe* n = Probe(GetParam().underItself ? static_cast<TSprite*>(&self) : &engine,
                        "n" + std::to_string(i));
      n->SetZ(GetParam().z);
    }
  };
  engine.DrawAll();
  EXPECT_EQ(Joined(log), "a.Render b.Render c.Render");
  EXPECT_EQ(engine.DrawnCount(), 3);
  EXPECT_EQ(engine.SpriteCount(), 43);

  // The next walk draws every sprite once.
  log.clear();
  engine.DrawAll();
  EXPECT_EQ(engine.DrawnCount(), 43);
  std::sort(log.begin(), log.end());
  EXPECT_EQ(std::unique(log.begin(), log.end()), log.end());
}

const TSpawnCase kSpawns[] = {
    {"SiblingsSortedInFront", false, -1},
    {"SiblingsTiedWithTheRenderingSprite", false, 2},
    {"SiblingsSortedBehind", false, 5},
    {"ChildrenOfTheRenderingSprite", true, 0},
};

INSTANTIATE_TEST_SUITE_P(Walk, SpawnInRender, ::testing::ValuesIn(kSpawns),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TreeChange, SpriteMadeInAdvanceIsLeftOutOfThatMoveWalkOnly) {
  TProbe* a = Probe(&engine, "a");
  Probe(&engine, "b");
  bool spawned = false;
  a->OnAdvance = [&](TProbe&) {
    if (std::exchange(spawned, true))
      return;
    Probe(&engine, "late");
    Probe(&engine, "b"); // a second "b": later in the walk than the first, all the same
  };
  engine.MoveTree(1);
  EXPECT_EQ(Joined(log), "a.Advance(1) b.Advance(1)");
  log.clear();
  engine.DrawAll();
  EXPECT_EQ(engine.DrawnCount(), 4);
  log.clear();
  engine.MoveTree(1);
  EXPECT_EQ(Joined(log), "a.Advance(1) b.Advance(1) late.Advance(1) b.Advance(1)");
}

// The collider K, as the hero does, runs its collision walk from its Advance, so the
// deletions below happen inside the collision walk inside the move walk. The targets
// t1, t2 (with its child t2c) and t3 all overlap K; CollideWith deletes once.
struct TDeleteCase {
  const char* name;
  const char* onHitting;  // the target whose hit triggers the deletion
  const char* deleting;   // the sprite deleted then ("engine's children" for all)
  const char* collisions; // K's CollideWith calls, in order
  const char* swept;      // destructions by the sweep after the frame
  const char* left;       // the engine's children afterwards
};

std::ostream& operator<<(std::ostream& os, const TDeleteCase& c) {
  return os << c.name;
}

class DeleteInCollideWith : public TreeChange, public ::testing::WithParamInterface<TDeleteCase> {};

TEST_P(DeleteInCollideWith, IsDeferredToTheSweep) {
  const TDeleteCase& c = GetParam();
  TProbe* k = Probe(&engine, "K");
  Probe(&engine, "t1");
  TProbe* t2 = Probe(&engine, "t2");
  Probe(t2, "t2c");
  Probe(&engine, "t3");
  auto find = [&](const std::string& name) -> TSprite* {
    for (TSprite* top : {static_cast<TSprite*>(&engine), static_cast<TSprite*>(t2)})
      for (int32_t i = 0; i < top->ChildCount(); ++i)
        if (NameOf(top->Child(i)) == name)
          return top->Child(i);
    return nullptr;
  };
  bool deleted = false;
  k->OnCollide = [&](TProbe&, TSprite* other, bool&) {
    if (NameOf(other) != c.onHitting || std::exchange(deleted, true))
      return;
    if (std::string(c.deleting) == "engine's children")
      engine.DestroyChildren();
    else
      delete find(c.deleting);
  };
  k->OnAdvance = [](TProbe& self) { self.CheckCollisions(); };

  engine.MoveTree(1);
  engine.DrawAll();
  EXPECT_EQ(Only("CollideWith"), c.collisions);
  EXPECT_EQ(Only("~"), "") << "nothing is destroyed before the sweep";
  EXPECT_EQ(engine.DrawnCount(), 5);

  log.clear();
  engine.SweepKilled();
  EXPECT_EQ(Joined(log), c.swept);
  EXPECT_EQ(ChildNames(engine), c.left);
  EXPECT_TRUE(engine.KilledSprites().empty());
}

const TDeleteCase kDeletes[] = {
    {"TheSpriteHit", "t1", "t1",
     "K.CollideWith(t1) K.CollideWith(t2) K.CollideWith(t2c) K.CollideWith(t3)", "~t1", "K t2 t3"},
    {"ALaterSibling", "t1", "t3",
     "K.CollideWith(t1) K.CollideWith(t2) K.CollideWith(t2c) K.CollideWith(t3)", "~t3", "K t1 t2"},
    {"AnEarlierSibling", "t3", "t1",
     "K.CollideWith(t1) K.CollideWith(t2) K.CollideWith(t2c) K.CollideWith(t3)", "~t1", "K t2 t3"},
    {"TheParentOfTheSpriteHit", "t2c", "t2",
     "K.CollideWith(t1) K.CollideWith(t2) K.CollideWith(t2c) K.CollideWith(t3)", "~t2 ~t2c",
     "K t1 t3"},
    // A killed collider ends the walk: later siblings are tested, their children not.
    {"TheColliderItself", "t1", "K", "K.CollideWith(t1) K.CollideWith(t2) K.CollideWith(t3)", "~K",
     "t1 t2 t3"},
    {"EveryoneThroughTheEngine", "t1", "engine's children",
     "K.CollideWith(t1) K.CollideWith(t2) K.CollideWith(t3)", "~t3 ~t2 ~t2c ~t1 ~K", ""},
};

INSTANTIATE_TEST_SUITE_P(Walk, DeleteInCollideWith, ::testing::ValuesIn(kDeletes),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TreeChange, SweepFromInsideAWalkWaitsUntilItIsOver) {
  TProbe* a = Probe(&engine, "a");
  TProbe* b = Probe(&engine, "b");
  a->OnAdvance = [&](TProbe&) {
    b->Kill();
    engine.SweepKilled();
  };
  engine.MoveTree(1);
  EXPECT_EQ(Joined(log), "a.Advance(1) b.Advance(1)");
  EXPECT_EQ(engine.KilledSprites().size(), 1u);
  engine.SweepKilled();
  EXPECT_EQ(ChildNames(engine), "a");
}

TEST_F(TreeChange, OutsideAWalkDeletionIsImmediate) {
  TProbe* a = Probe(&engine, "a");
  EXPECT_FALSE(engine.Walking());
  delete a;
  EXPECT_EQ(Joined(log), "~a");
  EXPECT_EQ(engine.SpriteCount(), 0);
  EXPECT_TRUE(engine.KilledSprites().empty());
}

// An engine below the walking one keeps its own killed list; the walking engine's
// sweep empties it, and the engine below cannot sweep while the walk runs.
TEST_F(TreeChange, SpriteOfAnEngineBelowDeletedInTheWalkIsSweptByTheEngineAbove) {
  auto* inner = new TSpriteEngine(&engine);
  TProbe* a = Probe(inner, "a");
  TProbe* b = Probe(inner, "b");
  a->OnAdvance = [&](TProbe&) { delete b; };
  engine.MoveTree(1);
  EXPECT_EQ(Joined(log), "a.Advance(1) b.Advance(1)");
  ASSERT_EQ(inner->KilledSprites().size(), 1u);

  log.clear();
  engine.SweepKilled();
  EXPECT_EQ(Joined(log), "~b");
  EXPECT_TRUE(inner->KilledSprites().empty());
  EXPECT_EQ(ChildNames(*inner), "a");
  EXPECT_EQ(inner->SpriteCount(), 1);
}

TEST_F(TreeChange, EngineBelowSweepsNothingWhileTheEngineAboveWalks) {
  auto* inner = new TSpriteEngine(&engine);
  TProbe* a = Probe(inner, "a");
  TProbe* b = Probe(inner, "b");
  a->OnAdvance = [&](TProbe&) {
    delete b;
    inner->SweepKilled();
  };
  engine.MoveTree(1);
  EXPECT_EQ(Joined(log), "a.Advance(1) b.Advance(1)");
  log.clear();
  inner->SweepKilled();
  EXPECT_EQ(Joined(log), "~b");
  EXPECT_EQ(ChildNames(*inner), "a");
}

// A tree with no engine at its root has no sweep: a sprite deleted while such a tree is
// walked is destroyed when the outermost walk of the tree returns. The tree:
//   R - a
//     - b - bc
//     - c
//     - an engine E (which has no engine above it) - e1
//                                                  - e2
struct TPlainDeleteCase {
  const char* name;
  const char* walkFrom;  // the sprite whose MoveTree is called
  const char* mover;     // the sprite whose Advance deletes
  const char* deleting;  // the sprite deleted ("R's children" for DestroyChildren on R)
  const char* destroyed; // the destructions, all after the walk
  const char* left;      // R's children afterwards
};

std::ostream& operator<<(std::ostream& os, const TPlainDeleteCase& c) {
  return os << c.name;
}

class DeleteInPlainTree : public ::testing::TestWithParam<TPlainDeleteCase> {};

// Depth first, as the walk goes: the sprite named, or null.
TSprite* FindSprite(TSprite* top, const std::string& name) {
  if (NameOf(top) == name)
    return top;
  for (int32_t i = 0; i < top->ChildCount(); ++i)
    if (TSprite* found = FindSprite(top->Child(i), name))
      return found;
  return nullptr;
}

TEST_P(DeleteInPlainTree, IsDeferredUntilTheWalkReturns) {
  const TPlainDeleteCase& c = GetParam();
  TLog log;
  auto* root = new TProbe(nullptr, "R", log);
  new TProbe(root, "a", log);
  auto* b = new TProbe(root, "b", log);
  new TProbe(b, "bc", log);
  new TProbe(root, "c", log);
  auto* inner = new TSpriteEngine(root);
  new TProbe(inner, "e1", log);
  new TProbe(inner, "e2", log);

  bool deleted = false;
  auto* mover = dynamic_cast<TProbe*>(FindSprite(root, c.mover));
  ASSERT_NE(mover, nullptr);
  mover->OnAdvance = [&](TProbe&) {
    if (std::exchange(deleted, true))
      return;
    if (std::string(c.deleting) == "R's children")
      root->DestroyChildren();
    else
      delete FindSprite(root, c.deleting);
  };
  TSprite* from = FindSprite(root, c.walkFrom);
  ASSERT_NE(from, nullptr);
  from->MoveTree(1);

  const std::string all = Joined(log);
  const size_t firstDestruction = all.find('~');
  EXPECT_EQ(all.substr(firstDestruction), c.destroyed);
  EXPECT_EQ(all.find(".Advance", firstDestruction), std::string::npos)
      << "a sprite was destroyed before the walk ended: " << all;
  EXPECT_EQ(ChildNames(*root), c.left);

  // The tree is whole again: a second walk moves every sprite left, once.
  log.clear();
  root->MoveTree(1);
  EXPECT_EQ(Only(log, "~"), "");
  delete root;
}

const TPlainDeleteCase kPlainDeletes[] = {
    {"ALaterSibling", "R", "a", "c", "~c", "a b TSpriteEngine"},
    {"AnEarlierSibling", "R", "c", "a", "~a", "b c TSpriteEngine"},
    {"TheMovingSpriteItself", "R", "b", "b", "~b ~bc", "a c TSpriteEngine"},
    {"TheParentOfTheMovingSprite", "R", "bc", "b", "~b ~bc", "a c TSpriteEngine"},
    {"ASpriteOfTheEngineBelow", "R", "e1", "e2", "~e2", "a b c TSpriteEngine"},
    {"TheEngineBelow", "R", "a", "TSpriteEngine", "~e2 ~e1", "a b c"},
    {"EverySpriteThroughDestroyChildren", "R", "a", "R's children", "~e2 ~e1 ~c ~b ~bc ~a", ""},
    {"TheSpriteTheWalkStartedAt", "b", "bc", "b", "~b ~bc", "a c TSpriteEngine"},
    {"ASpriteAboveTheWalkingEngine", "TSpriteEngine", "e1", "c", "~c", "a b TSpriteEngine"},
};

INSTANTIATE_TEST_SUITE_P(Walk, DeleteInPlainTree, ::testing::ValuesIn(kPlainDeletes),
                         [](const auto& info) { return std::string(info.param.name); });

// The root of a tree has nothing above it to wait for the walk: deleting it from inside
// a walk of its tree is a fault in the program, which stops with a message.
struct TRootCase {
  const char* name;
  bool engine;
};

std::ostream& operator<<(std::ostream& os, const TRootCase& c) {
  return os << c.name;
}

class TreeChangeDeathTest : public ::testing::TestWithParam<TRootCase> {};

TEST_P(TreeChangeDeathTest, RootDeletedDuringAWalkOfItsTreeStopsTheProgram) {
  TLog log;
  TSprite* root = GetParam().engine ? static_cast<TSprite*>(new TSpriteEngine(nullptr))
                                    : new TProbe(nullptr, "R", log);
  auto* a = new TProbe(root, "a", log);
  auto* b = new TProbe(a, "b", log);
  b->OnAdvance = [root](TProbe&) { delete root; };
  EXPECT_DEATH(root->MoveTree(1),
               "The root of a sprite tree cannot be destroyed while the tree is being walked");
  delete root;
}

INSTANTIATE_TEST_SUITE_P(Walk, TreeChangeDeathTest,
                         ::testing::Values(TRootCase{"Engine", true}, TRootCase{"Sprite", false}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
