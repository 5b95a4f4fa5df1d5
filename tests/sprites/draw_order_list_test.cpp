#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include <tobrix/sprites/draw_order_list.h>

using namespace tobrix;

namespace {

// The list never dereferences its entries, so distinct fake addresses serve as sprites.
TSprite* Fake(uintptr_t n) { return reinterpret_cast<TSprite*>(n * 16); }

std::vector<TSprite*> Contents(const TDrawOrderList& list) {
  return std::vector<TSprite*>(list.begin(), list.end());
}

// Drives the list and a plain vector through the same long sequence of inserts, erases
// and moves at the front, the back and in between, and compares them after every step.
TEST(DrawOrderListTest, BehavesAsAnArrayAtEveryPosition) {
  TDrawOrderList list;
  std::vector<TSprite*> model;
  uint32_t seed = 12345;
  auto next = [&seed](uint32_t bound) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % bound;
  };
  for (uintptr_t step = 1; step <= 4000; ++step) {
    const uint32_t kind = next(10);
    if (model.empty() || kind < 5) {
      // Bias towards the ends, where sibling lists grow in practice.
      const uint32_t where = next(3);
      const size_t index = where == 0 ? 0 : where == 1 ? model.size() : next(model.size() + 1);
      list.Insert(index, Fake(step));
      model.insert(model.begin() + static_cast<std::ptrdiff_t>(index), Fake(step));
    } else if (kind < 8) {
      const size_t index = next(static_cast<uint32_t>(model.size()));
      list.Erase(index);
      model.erase(model.begin() + static_cast<std::ptrdiff_t>(index));
    } else {
      const size_t from = next(static_cast<uint32_t>(model.size()));
      const size_t to = next(static_cast<uint32_t>(model.size()));
      list.Move(from, to);
      TSprite* moved = model[from];
      model.erase(model.begin() + static_cast<std::ptrdiff_t>(from));
      model.insert(model.begin() + static_cast<std::ptrdiff_t>(to), moved);
    }
    ASSERT_EQ(Contents(list), model) << "after step " << step;
    ASSERT_EQ(list.Count(), model.size());
  }
}

TEST(DrawOrderListTest, FrontInsertsAndErasesKeepOrder) {
  TDrawOrderList list;
  for (uintptr_t i = 1; i <= 100; ++i) list.Insert(0, Fake(i));
  ASSERT_EQ(list.Count(), 100u);
  for (uintptr_t i = 0; i < 100; ++i) EXPECT_EQ(list[i], Fake(100 - i));
  for (uintptr_t i = 0; i < 100; ++i) {
    EXPECT_EQ(list[0], Fake(100 - i));
    list.Erase(0);
  }
  EXPECT_TRUE(list.Empty());
  EXPECT_EQ(list.begin(), list.end());
}

} // namespace
