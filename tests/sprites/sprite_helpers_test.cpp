/*
 * Checks three geometry helpers against tables of cases: RectsOverlap with touching edges and
 * empty rectangles, and PositiveMod and PositiveModFloat with negative operands, a zero modulus
 * and values at the ends of their ranges.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <cmath>
#include <limits>

#include "sprite_helpers.h"

using namespace tobrix;

namespace {

struct OverlapCase {
  const char* name;
  TRect a;
  TRect b;
  bool overlap;
};

// Lets gtest name a failing parameter by its case name instead of dumping its bytes.
void PrintTo(const OverlapCase& c, std::ostream* os) { *os << c.name; }

class RectsOverlapTest : public ::testing::TestWithParam<OverlapCase> {};

TEST_P(RectsOverlapTest, FourStrictComparisons) {
  const OverlapCase& c = GetParam();
  EXPECT_EQ(RectsOverlap(c.a, c.b), c.overlap);
  // Each case also runs with the rectangles swapped, so both argument orders are checked.
  EXPECT_EQ(RectsOverlap(c.b, c.a), c.overlap) << "overlap is symmetric";
}

// Touching edges do not overlap, so the comparisons are strict: EmptyInside's {5,5,5,5} against
// {0,0,10,10} gives 5 < 10 and 0 < 5 on each axis, so true, while EmptyOnEdge's {0,0,0,0} fails 0
// < 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, RectsOverlapTest,
    ::testing::Values(OverlapCase{"Crossing", {0, 0, 10, 10}, {5, 5, 15, 15}, true},
                      OverlapCase{"Inside", {0, 0, 10, 10}, {2, 2, 3, 3}, true},
                      OverlapCase{"TouchRight", {0, 0, 10, 10}, {10, 0, 20, 10}, false},
                      OverlapCase{"TouchBelow", {0, 0, 10, 10}, {0, 10, 10, 20}, false},
                      OverlapCase{"TouchCorner", {0, 0, 10, 10}, {10, 10, 20, 20}, false},
                      OverlapCase{"OnePixelIn", {0, 0, 10, 10}, {9, 9, 20, 20}, true},
                      OverlapCase{"Apart", {0, 0, 10, 10}, {30, 30, 40, 40}, false},
                      OverlapCase{"EmptyInside", {5, 5, 5, 5}, {0, 0, 10, 10}, true},
                      OverlapCase{"EmptyOnEdge", {0, 0, 0, 0}, {0, 0, 10, 10}, false},
                      OverlapCase{"NegativeSpace", {-20, -20, -5, -5}, {-10, -10, 0, 0}, true}),
    [](const auto& info) { return std::string(info.param.name); });

struct ModCase {
  int32_t i;
  int32_t m;
  int32_t expected;
};

// A negative truncating remainder gets m added: -7 % 3 is -1, plus 3 gives 2; with m = -3 the same
// -1 becomes -4, while 7 % -3 stays 1. A zero m hands i back, and INT32_MIN with -1 expects 0
// although that % overflows in C++.
TEST(PositiveModTest, TruncatingRemainderMovedUp) {
  const ModCase cases[] = {
      {7, 3, 1},      {-7, 3, 2},  {-3, 3, 0},  {0, 5, 0},    {-1, 900, 899}, {850, 900, 850},
      {-50, 900, 850}, {7, -3, 1},  {-7, -3, -4}, {5, 0, 5},   {INT32_MIN, -1, 0},
      {INT32_MIN, 7, 5}, {INT32_MAX, 7, 1},
  };
  for (const ModCase& c : cases)
    EXPECT_EQ(PositiveMod(c.i, c.m), c.expected) << c.i << " mod " << c.m;
}

struct FloatModCase {
  double x;
  int32_t m;
  double expected;
};

// The same rule holds for doubles: -0.5 plus 4 gives 3.5, and m = 0 returns x with its sign kept.
TEST(PositiveModFloatTest, ReducesIntoRange) {
  const FloatModCase cases[] = {
      {2.5, 4, 2.5},   {4.0, 4, 0.0},   {5.25, 4, 1.25},   {-0.5, 4, 3.5},
      {-4.0, 4, 0.0},  {-8.75, 4, 3.25}, {3.9, 0, 3.9},     {-3.9, 0, -3.9},
      {1e20, 3, 1.0},  {-1e20, 4, 0.0},
  };
  for (const FloatModCase& c : cases)
    EXPECT_DOUBLE_EQ(PositiveModFloat(c.x, c.m), c.expected) << c.x << " mod " << c.m;
}

TEST(PositiveModFloatTest, NaNStaysNaN) {
  EXPECT_TRUE(std::isnan(PositiveModFloat(std::numeric_limits<double>::quiet_NaN(), 4)));
}

} // namespace
