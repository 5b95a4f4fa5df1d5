// One frame of an empty scene on the offscreen display, and its parts: the whole
// frame as the frame clock runs it (ready check, input, move, 800 x 600 fill, draw,
// sweep, status overlay, present into memory), the fill alone, the overlay alone (its
// five lines built and written, the canvas released) and the present alone. The
// overlay must cost less than the fill. Each reports the heap allocations per frame,
// counted by the replaced global operator new of allocation_counter.cpp.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "allocation_counter.h"
#include "game_session.h"
#include "main_form.h"
#include <tobrix/platform/direct_draw_surface.h>
#include <tobrix/platform/dxdraw.h>

using namespace tobrix;

namespace {

// No such archive: the scene stays empty while the display runs.
constexpr const char* kNoArchive = "no-archive-for-the-empty-frame.tfx";
constexpr int64_t kFrameBytes = 800 * 600 * 2;

template <class Step> void RunEmptyFrame(benchmark::State& state, Step step) {
  TGameSession session(kNoArchive);
  session.Tick(); // rasterises the overlay's glyphs once, as the first frame does
  if (session.Backend().PresentCount() != 1 || session.BackSurface().Width() != 800) {
    state.SkipWithError("the empty scene did not present its first frame");
    return;
  }
  uint64_t allocations = 0;
  for (auto _ : state) {
    const uint64_t before = AllocationCount();
    step(session);
    allocations += AllocationCount() - before;
  }
  state.counters["allocs_per_frame"] =
      benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}

void BM_EmptyFrame(benchmark::State& state) {
  RunEmptyFrame(state, [](TGameSession& s) { s.Tick(); });
  state.SetBytesProcessed(state.iterations() * kFrameBytes);
}
BENCHMARK(BM_EmptyFrame);

void BM_EmptyFrameFill(benchmark::State& state) {
  RunEmptyFrame(state, [](TGameSession& s) {
    s.BackSurface().FillSurface(0);
    benchmark::ClobberMemory();
  });
  state.SetBytesProcessed(state.iterations() * kFrameBytes);
}
BENCHMARK(BM_EmptyFrameFill);

void BM_EmptyFrameOverlay(benchmark::State& state) {
  RunEmptyFrame(state, [](TGameSession& s) {
    DrawStatusOverlay(s.Form());
    benchmark::ClobberMemory();
  });
}
BENCHMARK(BM_EmptyFrameOverlay);

void BM_EmptyFramePresent(benchmark::State& state) {
  RunEmptyFrame(state, [](TGameSession& s) {
    s.Form().DXDraw->Present();
    benchmark::ClobberMemory();
  });
  state.SetBytesProcessed(state.iterations() * kFrameBytes);
}
BENCHMARK(BM_EmptyFramePresent);

} // namespace

BENCHMARK_MAIN();
