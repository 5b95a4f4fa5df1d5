// The sprite block pool and pooled sprites: blocks come back on every way a sprite
// dies, an exhausted pool falls back to the heap, and spawning and killing under an
// engine with reserved child lists allocates nothing. The global operator new is
// counted (allocation_count.cpp), so these tests have an executable of their own.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "allocation_count.h"
#include <tobrix/sprites/pooled_sprite.h>
#include <tobrix/sprites/sprite_engine.h>
#include <tobrix/sprites/sprite_pool.h>

using namespace tobrix;

namespace {

struct TThing {
  double Payload[4];
};

TEST(SpritePoolTest, HandsOutEachBlockOnceAndReusesReleasedOnes) {
  TSpritePool<TThing, 3> pool;
  std::set<void*> seen;
  void* blocks[3];
  for (void*& block : blocks) {
    block = pool.Allocate(sizeof(TThing));
    EXPECT_TRUE(pool.Owns(block));
    EXPECT_TRUE(seen.insert(block).second) << "a block handed out twice";
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % alignof(TThing), 0u);
  }
  EXPECT_EQ(pool.InUse(), 3u);
  pool.Release(blocks[1]);
  EXPECT_EQ(pool.InUse(), 2u);
  EXPECT_EQ(pool.Allocate(sizeof(TThing)), blocks[1]) << "the released block comes back";
  EXPECT_EQ(pool.HeapBlocks(), 0u);
  for (void* block : blocks)
    pool.Release(block);
  EXPECT_EQ(pool.InUse(), 0u);
  pool.Release(nullptr);
  EXPECT_EQ(pool.InUse(), 0u);
}

TEST(SpritePoolTest, ExhaustedOrOversizeFallsBackToTheHeapAndGivesItBack) {
  TSpritePool<TThing, 1> pool;
  void* pooled = pool.Allocate(sizeof(TThing));
  void* spill = pool.Allocate(sizeof(TThing));
  void* big = nullptr;
  pool.Release(pooled);
  big = pool.Allocate(sizeof(TThing) + 1);
  EXPECT_TRUE(pool.Owns(pooled));
  EXPECT_FALSE(pool.Owns(spill)) << "the pool was exhausted";
  EXPECT_FALSE(pool.Owns(big)) << "a block larger than a T never fits";
  EXPECT_EQ(pool.HeapBlocks(), 2u);
  EXPECT_EQ(pool.InUse(), 0u) << "heap blocks are not counted as in use";
  // The sanitizer build reports a heap block put on the free list or a pool block
  // given to the heap.
  pool.Release(spill);
  pool.Release(big);
  EXPECT_EQ(pool.Allocate(sizeof(TThing)), pooled);
  pool.Release(pooled);
}

// A pooled sprite that counts its live instances and can act inside the move walk.
class TSpawn : public TPooledSprite<TSpawn, TSprite, 4> {
public:
  explicit TSpawn(TSprite* parent, bool fail = false) : TPooledSprite(parent) {
    if (fail)
      throw std::runtime_error("constructor failed");
    ++Live;
  }
  ~TSpawn() override { --Live; }
  void Advance(int32_t) override {
    if (OnAdvance)
      OnAdvance(*this);
    if (Life > 0 && --Life == 0)
      Kill();
  }
  std::function<void(TSpawn&)> OnAdvance;
  // Move walks left before the sprite kills itself; 0 lives on.
  int Life = 0;
  static inline int Live = 0;
};

// Larger than TSpawn, so its sprites do not fit the blocks of TSpawn's pool.
class TBigSpawn : public TSpawn {
public:
  using TSpawn::TSpawn;
  double Extra[8] = {};
};

struct TDeathCase {
  std::string Name;
  // Destroys s, a child of the engine.
  std::function<void(TSpriteEngine& engine, TSpawn* s)> Destroy;
};

class PooledSpriteDestructionTest : public ::testing::TestWithParam<TDeathCase> {};

TEST_P(PooledSpriteDestructionTest, GivesTheBlockBackToThePool) {
  auto& pool = TSpawn::Pool();
  ASSERT_EQ(pool.InUse(), 0u);
  const uint64_t heapBefore = pool.HeapBlocks();
  {
    TSpriteEngine engine(nullptr);
    auto* s = new TSpawn(&engine);
    EXPECT_TRUE(pool.Owns(s));
    EXPECT_EQ(pool.InUse(), 1u);
    GetParam().Destroy(engine, s);
    EXPECT_EQ(TSpawn::Live, 0) << "the sprite was destroyed";
    EXPECT_EQ(engine.SpriteCount(), 0);
    EXPECT_EQ(pool.InUse(), 0u) << "its block is back";
    // The next sprite takes the same block again: the pool hands out the last one
    // given back first.
    auto* again = new TSpawn(&engine);
    EXPECT_EQ(static_cast<void*>(again), static_cast<void*>(s));
  }
  EXPECT_EQ(pool.InUse(), 0u) << "the engine's destruction gives the blocks back too";
  EXPECT_EQ(pool.HeapBlocks(), heapBefore);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, PooledSpriteDestructionTest,
    ::testing::Values(
        TDeathCase{"DeleteThroughBase",
                   [](TSpriteEngine&, TSpawn* s) { delete static_cast<TSprite*>(s); }},
        TDeathCase{"DeleteThroughOwnClass", [](TSpriteEngine&, TSpawn* s) { delete s; }},
        TDeathCase{"DeleteThroughRootClass",
                   [](TSpriteEngine&, TSpawn* s) { delete static_cast<TObject*>(s); }},
        TDeathCase{"UniquePtrOfBase",
                   [](TSpriteEngine&, TSpawn* s) {
                     // As a parent owns its children.
                     std::unique_ptr<TSprite> owner(s);
                   }},
        TDeathCase{"DestroyChildren", [](TSpriteEngine& e, TSpawn*) { e.DestroyChildren(); }},
        TDeathCase{"KillAndSweep",
                   [](TSpriteEngine& e, TSpawn* s) {
                     s->Kill();
                     EXPECT_EQ(TSpawn::Live, 1) << "killing alone destroys nothing";
                     e.SweepKilled();
                   }},
        TDeathCase{"DeleteInsideTheMoveWalk",
                   [](TSpriteEngine& e, TSpawn* s) {
                     s->OnAdvance = [](TSpawn& self) {
                       delete &self;
                       EXPECT_EQ(TSpawn::Live, 1) << "a delete during the walk only kills";
                     };
                     e.MoveTree(1);
                     EXPECT_TRUE(s->Killed());
                     e.SweepKilled();
                   }},
        TDeathCase{"ChildOfADestroyedParent",
                   [](TSpriteEngine&, TSpawn* s) {
                     // s's own child, from the pool too, goes with it.
                     new TSpawn(s);
                     EXPECT_EQ(TSpawn::Pool().InUse(), 2u);
                     delete s;
                   }}),
    [](const ::testing::TestParamInfo<TDeathCase>& info) { return info.param.Name; });

TEST(PooledSpriteTest, ThrowingConstructorGivesTheBlockBack) {
  TSpriteEngine engine(nullptr);
  EXPECT_THROW(new TSpawn(&engine, true), std::runtime_error);
  EXPECT_EQ(TSpawn::Pool().InUse(), 0u);
  EXPECT_EQ(engine.ChildCount(), 0) << "the half-made sprite left its parent";
}

TEST(PooledSpriteTest, BeyondCapacityAndLargerClassesComeFromTheHeap) {
  auto& pool = TSpawn::Pool();
  const uint64_t heapBefore = pool.HeapBlocks();
  {
    TSpriteEngine engine(nullptr);
    std::vector<TSprite*> made;
    for (size_t i = 0; i < pool.kCapacity + 2; ++i)
      made.push_back(new TSpawn(&engine));
    made.push_back(new TBigSpawn(&engine));
    EXPECT_EQ(pool.InUse(), pool.kCapacity);
    EXPECT_EQ(pool.HeapBlocks(), heapBefore + 3);
    EXPECT_EQ(TSpawn::Live, static_cast<int>(pool.kCapacity) + 3);
    // Destroy them in an order that mixes the kinds; the sanitizer build catches a
    // block freed to the wrong place.
    delete made[pool.kCapacity];
    made.back()->Kill();
    engine.SweepKilled();
    delete made[0];
    EXPECT_EQ(pool.InUse(), pool.kCapacity - 1);
  }
  EXPECT_EQ(pool.InUse(), 0u);
  EXPECT_EQ(TSpawn::Live, 0);
}

TEST(ReserveChildrenTest, KeepsTheListsAndTheirRoomWhenTheChildrenGo) {
  TSpriteEngine engine(nullptr);
  engine.ReserveChildren(3);
  EXPECT_TRUE(engine.HasChildLists()) << "reserving makes the lists";
  EXPECT_EQ(engine.ChildCount(), 0);
  EXPECT_THROW(engine.Child(0), ESpriteError) << "still no children at all";
  new TSprite(&engine);
  auto* b = new TSprite(&engine);
  b->SetZ(-1);
  EXPECT_EQ(engine.DrawOrder()[0], b);
  engine.DestroyChildren();
  EXPECT_TRUE(engine.HasChildLists()) << "reserved lists outlive the last child";
  EXPECT_EQ(engine.ChildCount(), 0);
  EXPECT_TRUE(engine.DrawOrder().Empty());

  engine.ReserveChildren(1); // less than the room there: nothing changes
  EXPECT_THROW(engine.ReserveChildren(-1), ESpriteError);
  new TSprite(&engine);
  EXPECT_EQ(engine.ChildCount(), 1);
}

// Steady play in miniature: pooled sprites spawned as others die, at every Z, several
// killed in one frame, under an engine with room reserved for the most that live at
// once. Nothing is warmed up first: the reserve alone must cover every list.
TEST(ReserveChildrenTest, SpawningAndKillingWithPooledSpritesAllocatesNothing) {
  constexpr int kMostAlive = 4; // TSpawn's pool capacity
  auto& pool = TSpawn::Pool();
  TSpriteEngine engine(nullptr);
  engine.ReserveChildren(kMostAlive);
  const uint64_t heapBefore = pool.HeapBlocks();
  const uint64_t before = AllocationCount();
  for (int frame = 0; frame < 500; ++frame) {
    // A new sprite every frame while there is room, each lives 1 to 4 frames.
    if (engine.ChildCount() < kMostAlive) {
      auto* s = new TSpawn(&engine);
      s->SetZ(frame % 5 - 2);
      s->Life = frame % 4 + 1;
    }
    engine.MoveTree(1);
    engine.SweepKilled();
  }
  EXPECT_EQ(AllocationCount() - before, 0u);
  EXPECT_EQ(pool.HeapBlocks(), heapBefore);
}

} // namespace
