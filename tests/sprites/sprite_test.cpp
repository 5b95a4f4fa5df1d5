/*
 * Exercises the basic sprite tree under an engine: construction defaults and parent links, the
 * engine's sprite count, and Z ordering of a parent's draw order against its creation-order child
 * list. It also covers the errors of child indexing, and bounds and absolute positions taken by
 * summing positions up the chain. Child lists appear with the first child and go with the last,
 * and destroying a sprite takes its whole subtree along in an order that the TProbe log records.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "probe_sprite.h"
#include <tobrix/sprites/sprite_engine.h>

using namespace tobrix;

namespace {

TEST(SpriteTest, ConstructionValuesAndLinks) {
  TSpriteEngine engine(nullptr);
  auto* parent = new TSprite(&engine);
  auto* child = new TSprite(parent);

  // The engine is the root here, so it has neither an engine nor a parent of its own.
  EXPECT_EQ(engine.Engine(), nullptr);
  EXPECT_EQ(engine.Parent(), nullptr);
  EXPECT_EQ(parent->Engine(), &engine);
  EXPECT_EQ(parent->Parent(), &engine);
  EXPECT_EQ(child->Engine(), &engine) << "a grandchild reaches the engine through its parent";
  EXPECT_EQ(child->Parent(), parent);
  EXPECT_EQ(engine.SpriteCount(), 2) << "the engine does not count itself";

  for (const TSprite* s : std::initializer_list<const TSprite*>{&engine, parent, child}) {
    EXPECT_TRUE(s->Collidable);
    EXPECT_TRUE(s->Movable);
    EXPECT_TRUE(s->Visible);
    EXPECT_FALSE(s->Killed());
    EXPECT_EQ(s->X, 0.0);
    EXPECT_EQ(s->Y, 0.0);
    EXPECT_EQ(s->Z(), 0);
    EXPECT_EQ(s->Width, 0);
    EXPECT_EQ(s->Height, 0);
  }
  // Lists are made only when a first child attaches, so a leaf reports none and an empty draw
  // order.
  EXPECT_FALSE(child->HasChildLists()) << "a childless sprite holds no lists";
  EXPECT_EQ(child->ChildCount(), 0);
  EXPECT_TRUE(child->DrawOrder().Empty());
  EXPECT_TRUE(parent->HasChildLists());
  EXPECT_EQ(parent->Child(0), child);
  EXPECT_STREQ(engine.ClassName(), "TSpriteEngine");
  EXPECT_STREQ(child->ClassName(), "TSprite");
}

TEST(SpriteTest, ParentWithoutEngineAttachesButCountsNowhere) {
  TSprite loose(nullptr);
  auto* child = new TSprite(&loose);
  EXPECT_EQ(child->Engine(), nullptr);
  EXPECT_EQ(child->Parent(), &loose);
  EXPECT_EQ(loose.ChildCount(), 1);
  // Kill needs an engine to hand the sprite to; without one the call leaves Killed false.
  child->Kill();
  EXPECT_FALSE(child->Killed()) << "no engine, so nothing would ever sweep it";
}

// A failing derived constructor unwinds through TSprite's destructor, which must leave
// the parent exactly as it was.
TEST(SpriteTest, FailedConstructionLeavesParentUnchanged) {
  struct Failing : TSprite {
    explicit Failing(TSprite* parent) : TSprite(parent) { throw std::runtime_error("no"); }
  };
  TSpriteEngine engine(nullptr);
  EXPECT_THROW(new Failing(&engine), std::runtime_error);
  // A count of zero and no lists show that the half-built child was unlinked and that the lists it
  // caused were dropped again.
  EXPECT_EQ(engine.SpriteCount(), 0);
  EXPECT_FALSE(engine.HasChildLists());
}

// Z order: a script of steps, "new a" creating sprite a under one parent and "a=5"
// calling SetZ(5) on it, then the DrawOrder expected. Children always keeps the order
// of creation.
struct ZCase {
  const char* name;
  const char* script;
  // Space-separated names of the parent's DrawOrder, first entry first.
  const char* drawOrder;
};

void PrintTo(const ZCase& c, std::ostream* os) { *os << c.name; }

class ZOrderTest : public ::testing::TestWithParam<ZCase> {};

TEST_P(ZOrderTest, DrawOrderFollowsZWithTieRule) {
  TLog log;
  TSpriteEngine engine(nullptr);
  std::map<std::string, TProbe*> sprites;
  std::string created;
  std::istringstream script(GetParam().script);
  // Steps are whitespace tokens: "new" takes the next token as a name, and any other token splits
  // at '=' into a sprite name, looked up with at so that an unknown name throws, and a Z parsed by
  // stoi.
  for (std::string step; script >> step;) {
    if (step == "new") {
      std::string name;
      script >> name;
      sprites[name] = new TProbe(&engine, name, log);
      created += (created.empty() ? "" : " ") + name;
    } else {
      const size_t eq = step.find('=');
      sprites.at(step.substr(0, eq))->SetZ(std::stoi(step.substr(eq + 1)));
    }
  }
  EXPECT_EQ(DrawOrderNames(engine), GetParam().drawOrder);
  // SetZ reorders only DrawOrder, so the child list must still match the order of the "new" steps.
  EXPECT_EQ(ChildNames(engine), created);
}

// Traced for MovedUpIntoTie: after a=1 b=2 c=3 the order is a b c; a=3 lifts a to c's Z, and a
// sprite moved into a tie goes before its equals, giving b a c. SameZKeepsPlace shows that setting
// the Z a sprite already has does not move it.
INSTANTIATE_TEST_SUITE_P(
    Cases, ZOrderTest,
    ::testing::Values(
        // Among equal Z the sprite placed last stands first and is drawn underneath.
        ZCase{"NewcomersGoFirst", "new a new b new c", "c b a"},
        ZCase{"ThreeGivenZOne", "new a new b new c a=1 b=1 c=1", "c b a"},
        ZCase{"SameZKeepsPlace", "new a new b b=0", "b a"},
        ZCase{"SortedByZ", "new a new b new c a=5 b=-1", "b c a"},
        ZCase{"EqualZGoesBeforeEquals", "new a new b new c new d a=5 b=-1 d=5", "b c d a"},
        ZCase{"MovedDown", "new a new b new c a=3 b=1 c=2 a=1", "a b c"},
        ZCase{"MovedUp", "new a new b new c a=1 b=2 c=3 a=4", "b c a"},
        ZCase{"MovedUpIntoTie", "new a new b new c a=1 b=2 c=3 a=3", "b a c"},
        ZCase{"NewcomerAmongNonZero", "new a new b a=-1 b=1 new c", "a c b"}),
    [](const auto& info) { return std::string(info.param.name); });

// With no parent, the engine has no draw order to re-sort, and its Z just reads back.
TEST(SpriteTest, SetZOnEngineOnlyStoresTheValue) {
  TSpriteEngine engine(nullptr);
  engine.SetZ(7);
  EXPECT_EQ(engine.Z(), 7);
}

struct ChildIndexCase {
  const char* name;
  int children;
  int32_t index;
  bool spriteError; // ESpriteError rather than EListError
  const char* message;
};

void PrintTo(const ChildIndexCase& c, std::ostream* os) { *os << c.name; }

class ChildIndexTest : public ::testing::TestWithParam<ChildIndexCase> {};

// A parent with no lists yet raises ESpriteError for any index; once it has children, an index
// outside 0 to count - 1 raises EListError. Any other exception leaves the test through gtest.
TEST_P(ChildIndexTest, RaisesTheRightError) {
  const ChildIndexCase& c = GetParam();
  TSpriteEngine engine(nullptr);
  auto* parent = new TSprite(&engine);
  for (int i = 0; i < c.children; ++i) new TSprite(parent);
  try {
    parent->Child(c.index);
    FAIL() << "no error raised";
  } catch (const ESpriteError& e) {
    EXPECT_TRUE(c.spriteError);
    EXPECT_EQ(e.Message(), c.message);
  } catch (const EListError& e) {
    EXPECT_FALSE(c.spriteError);
    EXPECT_EQ(e.Message(), c.message);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChildIndexTest,
    ::testing::Values(
        ChildIndexCase{"NoChildren", 0, 0, true, "Index of the list exceeds the range. (0)"},
        ChildIndexCase{"NoChildrenNegative", 0, -3, true,
                       "Index of the list exceeds the range. (-3)"},
        ChildIndexCase{"Negative", 2, -1, false, "List index out of bounds (-1)"},
        ChildIndexCase{"PastEnd", 2, 2, false, "List index out of bounds (2)"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SpriteTest, ChildListsGoWithTheLastChild) {
  TSpriteEngine engine(nullptr);
  auto* parent = new TSprite(&engine);
  // Deleting the only child returns the parent to the no-lists state, so indexing it fails the
  // same way as for a parent that never had a child.
  delete new TSprite(parent);
  EXPECT_FALSE(parent->HasChildLists());
  EXPECT_THROW(parent->Child(0), ESpriteError);
}

struct BoundsCase {
  const char* name;
  double engineX, engineY; // the engine's own position shifts everything
  double x, y;
  int32_t w, h;
  // Left, top, right and bottom in whole pixels; right is left plus width and bottom is top plus
  // height.
  TRect bounds;
};

void PrintTo(const BoundsCase& c, std::ostream* os) { *os << c.name; }

class BoundsTest : public ::testing::TestWithParam<BoundsCase> {};

TEST_P(BoundsTest, TruncatesTheSummedPositionTowardZero) {
  const BoundsCase& c = GetParam();
  TSpriteEngine engine(nullptr);
  engine.X = c.engineX;
  engine.Y = c.engineY;
  auto* sprite = new TSprite(&engine);
  sprite->X = c.x;
  sprite->Y = c.y;
  sprite->Width = c.w;
  sprite->Height = c.h;
  EXPECT_EQ(sprite->GetBounds(), c.bounds);
}

// Traced for NegativeBeyondOne: -1.5 truncates toward zero to -1, not down to -2, so the right
// edge is -1 + 4 = 3; -2.7 gives -2 and a bottom of 1. ScrolledLeft's -0.25 + 0 truncates to 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, BoundsTest,
    ::testing::Values(BoundsCase{"NegativeHalf", 0, 0, -0.5, 10.9, 4, 3, {0, 10, 4, 13}},
                      BoundsCase{"NegativeBeyondOne", 0, 0, -1.5, -2.7, 4, 3, {-1, -2, 3, 1}},
                      BoundsCase{"AlmostNext", 0, 0, 2.999, 0.001, 1, 1, {2, 0, 3, 1}},
                      // 100.6 + 0.5 = 101.1: the sum is truncated, not each term.
                      BoundsCase{"SumThenTruncate", 100.6, 0.7, 0.5, 0.5, 2, 2, {101, 1, 103, 3}},
                      BoundsCase{"ScrolledLeft", -0.25, 0, 0, 0, 8, 8, {0, 0, 8, 8}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SpriteTest, AbsolutePositionSumsTheChainUpToTheEngine) {
  TSpriteEngine engine(nullptr);
  engine.X = 10;
  engine.Y = -4;
  auto* parent = new TSprite(&engine);
  parent->X = 20;
  parent->Y = 5.5;
  auto* child = new TSprite(parent);
  child->X = 3;
  child->Y = 0.25;
  // 10 + 20 + 3 = 33 and -4 + 5.5 + 0.25 = 1.75, so the engine's own offset is part of the sum.
  EXPECT_DOUBLE_EQ(child->AbsoluteX(), 33);
  EXPECT_DOUBLE_EQ(child->AbsoluteY(), 1.75);
}

TEST(SpriteTest, DestroyingASubtreeKeepsTheCountAndReleasesLists) {
  TLog log;
  TSpriteEngine engine(nullptr);
  auto* holder = new TProbe(&engine, "holder", log);
  auto* p = new TProbe(holder, "p", log);
  auto* c1 = new TProbe(p, "c1", log);
  new TProbe(c1, "g", log);
  new TProbe(p, "c2", log);
  // SpriteCount takes in every descendant, not only the engine's children: holder, p, c1, g and
  // c2. Deleting p removes its three descendants with it and leaves holder.
  ASSERT_EQ(engine.SpriteCount(), 5);

  delete p;
  EXPECT_EQ(engine.SpriteCount(), 1);
  EXPECT_FALSE(holder->HasChildLists()) << "p was holder's only child";
  // Each probe logs before its base destroys its children; children go last first.
  EXPECT_EQ(Joined(log), "~p ~c2 ~c1 ~g");
}

TEST(SpriteTest, DestroyChildrenGoesLastAttachedFirst) {
  TLog log;
  TSpriteEngine engine(nullptr);
  auto* parent = new TProbe(&engine, "parent", log);
  for (const char* name : {"a", "b", "c"}) (new TProbe(parent, name, log))->SetZ(-1);
  // Destroying the children leaves the parent itself in place with its lists dropped, so the
  // engine still counts it.
  parent->DestroyChildren();
  EXPECT_EQ(Joined(log), "~c ~b ~a");
  EXPECT_EQ(parent->ChildCount(), 0);
  EXPECT_FALSE(parent->HasChildLists());
  EXPECT_EQ(engine.SpriteCount(), 1);
}

} // namespace
