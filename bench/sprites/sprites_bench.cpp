// The three whole-scene walks that run every frame, on trees of growing size, flat (every
// sprite a child of the engine) and deep (chains of kChainDepth sprites hanging from the
// engine). Each reports sprites per second and the heap allocations made per frame,
// counted by the replaced global operator new of allocation_counter.cpp.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <stdexcept>

#include "allocation_counter.h"
#include <tobrix/platform/direct_draw.h>
#include <tobrix/platform/direct_draw_surface.h>
#include <tobrix/sprites/dx_sprite_engine.h>
#include <tobrix/sprites/sprite_engine.h>

using namespace tobrix;

namespace {

constexpr int kChainDepth = 10;

// A sprite whose own work is nothing, so that only the walk is measured.
class TBenchSprite : public TSprite {
public:
  using TSprite::TSprite;
  void Render() override {}
  void Advance(int32_t) override {}
  void CollideWith(TSprite*, bool&) override {}
};

// A fixed pseudo-random sequence, so every run builds the same scene.
struct TSequence {
  uint32_t state = 2463534242u;
  int32_t Next(int32_t bound) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return static_cast<int32_t>(state % static_cast<uint32_t>(bound));
  }
};

// A scene of count 32 x 32 sprites scattered over twice the 800 x 600 surface in each
// direction, so about a quarter of them is on it, and one 64 x 64 collider in the middle.
struct TScene {
  TScene(int32_t count, bool deep) {
    if (!surface.SetSize(800, 600))
      throw std::runtime_error("the 800x600 surface cannot be made");
    engine().BindSurface(&surface);
    collider = new TBenchSprite(&engine());
    collider->X = 368;
    collider->Y = 268;
    collider->Width = collider->Height = 64;
    TSequence random;
    TSprite* parent = &engine();
    for (int32_t i = 1; i < count; ++i) {
      const bool chainStart = !deep || i % kChainDepth == 1;
      if (chainStart) parent = &engine();
      auto* sprite = new TBenchSprite(parent);
      sprite->X = chainStart ? random.Next(1600) - 400 : random.Next(81) - 40;
      sprite->Y = chainStart ? random.Next(1200) - 300 : random.Next(61) - 30;
      sprite->Width = sprite->Height = 32;
      if (deep) parent = sprite;
    }
  }
  TSpriteEngine& engine() { return *component.Engine(); }

  TDirectDraw dd;
  TDirectDrawSurface surface{&dd};
  TDXSpriteEngine component{nullptr};
  TSprite* collider = nullptr;
};

template <class Walk> void RunWalk(benchmark::State& state, bool deep, Walk walk) {
  const auto count = static_cast<int32_t>(state.range(0));
  TScene scene(count, deep);
  uint64_t allocationsInWalks = 0;
  for (auto _ : state) {
    const uint64_t before = AllocationCount();
    walk(scene);
    allocationsInWalks += AllocationCount() - before;
  }
  state.SetItemsProcessed(state.iterations() * count);
  state.counters["allocs_per_frame"] =
      static_cast<double>(allocationsInWalks) / static_cast<double>(state.iterations());
}

void MoveAll(benchmark::State& state, bool deep) {
  RunWalk(state, deep, [](TScene& s) { s.component.MoveAll(16); });
}

void DrawAll(benchmark::State& state, bool deep) {
  RunWalk(state, deep, [](TScene& s) {
    s.engine().DrawAll();
    benchmark::DoNotOptimize(s.engine().DrawnCount());
  });
}

void CheckCollisions(benchmark::State& state, bool deep) {
  RunWalk(state, deep, [](TScene& s) { benchmark::DoNotOptimize(s.collider->CheckCollisions()); });
}

void Sizes(benchmark::internal::Benchmark* b) {
  b->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMicrosecond);
}

BENCHMARK_CAPTURE(MoveAll, flat, false)->Apply(Sizes);
BENCHMARK_CAPTURE(MoveAll, deep, true)->Apply(Sizes);
BENCHMARK_CAPTURE(DrawAll, flat, false)->Apply(Sizes);
BENCHMARK_CAPTURE(DrawAll, deep, true)->Apply(Sizes);
BENCHMARK_CAPTURE(CheckCollisions, flat, false)->Apply(Sizes);
BENCHMARK_CAPTURE(CheckCollisions, deep, true)->Apply(Sizes);

} // namespace

BENCHMARK_MAIN();
