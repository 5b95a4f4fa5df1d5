// One whole tick of the demo (input, move, fill, draw, sweep, status overlay, present
// into the offscreen back end's memory) with the hero standing and walking. The same
// source is built twice: frame_shared_bench links libtobrix.so, frame_static_bench
// libtobrix.a; bench/game/shared_vs_static.sh runs both and gives the ratio. Each
// reports the heap allocations made inside the timed ticks, which must be 0 in both.
#include <benchmark/benchmark.h>

#include <cstdint>

#include <tobrix/tobrix.h>

#include "allocation_counter.h"
#include "game_session.h"
#include "main_unit.h"

using namespace tobrix;

namespace {

void BM_DemoTick(benchmark::State& state, bool walking) {
  TGameSession session(TOBRIX_GFX_ARCHIVE);
  if (!Hero) {
    state.SkipWithError("the demo scene was not built (gfx.tfx missing?)");
    return;
  }
  // Up and to the right: the hero turns, animates, scrolls the view and runs into
  // trees and the top of its area on the way.
  session.Backend().SetKeyDown(VK_RIGHT, walking);
  session.Backend().SetKeyDown(VK_UP, walking);
  // Two whole frames first: the view settles and the overlay's glyphs are drawn once.
  session.Tick();
  session.Tick();
  uint64_t allocations = 0;
  for (auto _ : state) {
    const uint64_t before = AllocationCount();
    session.Tick();
    allocations += AllocationCount() - before;
  }
  state.counters["allocs_per_frame"] =
      benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}

BENCHMARK_CAPTURE(BM_DemoTick, standing, false);
BENCHMARK_CAPTURE(BM_DemoTick, walking, true);

} // namespace

BENCHMARK_MAIN();
