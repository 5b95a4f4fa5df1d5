// Shapes on the surface canvas, on an 800 x 600 16-bit surface like the back surface.
// The baseline is TDirectDrawSurface::FillSurface, a plain fill of the whole surface, so
// that the cost per pixel of the canvas's spans can be compared with it.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <stdexcept>

#include <tobrix/platform/direct_draw.h>
#include <tobrix/platform/direct_draw_surface.h>
#include <tobrix/platform/direct_draw_surface_canvas.h>

using namespace tobrix;

namespace {

constexpr int32_t kWidth = 800, kHeight = 600;

struct TBackSurface {
  TDirectDraw dd;
  TDirectDrawSurface surface{&dd};
  TBackSurface() {
    if (!surface.SetSize(kWidth, kHeight))
      throw std::runtime_error("the 800x600 back surface cannot be made");
  }
  TDirectDrawSurfaceCanvas& Canvas() {
    TDirectDrawSurfaceCanvas& canvas = surface.TextCanvas();
    canvas.Pen.Color = clYellow;
    canvas.Brush.Color = clNavy;
    return canvas;
  }
};

void BM_FillSurfaceBaseline(benchmark::State& state) {
  TBackSurface back;
  for (auto _ : state) {
    back.surface.FillSurface(0x1234);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(BM_FillSurfaceBaseline);

void BM_FillRectWholeSurface(benchmark::State& state) {
  TBackSurface back;
  TDirectDrawSurfaceCanvas& canvas = back.Canvas();
  for (auto _ : state) {
    canvas.FillRect(TRect{0, 0, kWidth, kHeight});
    benchmark::ClobberMemory();
  }
  canvas.Release();
  state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(BM_FillRectWholeSurface);

// A 100 x 60 outlined, filled rectangle: a HUD panel.
void BM_RectanglePanel(benchmark::State& state) {
  TBackSurface back;
  TDirectDrawSurfaceCanvas& canvas = back.Canvas();
  for (auto _ : state) {
    canvas.Rectangle(350, 270, 450, 330);
    benchmark::ClobberMemory();
  }
  canvas.Release();
  state.SetItemsProcessed(state.iterations() * 100 * 60);
}
BENCHMARK(BM_RectanglePanel);

// An ellipse of width x height (filled and outlined), centred on the surface.
void BM_Ellipse(benchmark::State& state) {
  const auto w = static_cast<int32_t>(state.range(0)), h = static_cast<int32_t>(state.range(1));
  TBackSurface back;
  TDirectDrawSurfaceCanvas& canvas = back.Canvas();
  const int32_t left = (kWidth - w) / 2, top = (kHeight - h) / 2;
  for (auto _ : state) {
    canvas.Ellipse(left, top, left + w, top + h);
    benchmark::ClobberMemory();
  }
  canvas.Release();
  state.SetItemsProcessed(state.iterations() * int64_t{w} * h);
}
BENCHMARK(BM_Ellipse)->Args({16, 16})->Args({400, 300})->Args({4000, 3000});

// The surface's diagonal, and a line from far beyond the surface crossing it.
void BM_Line(benchmark::State& state) {
  TBackSurface back;
  TDirectDrawSurfaceCanvas& canvas = back.Canvas();
  const bool far = state.range(0) != 0;
  for (auto _ : state) {
    if (far)
      canvas.Line(-2000000000, -1500000000, 2000000000, 1500000000);
    else
      canvas.Line(0, 0, kWidth - 1, kHeight - 1);
    benchmark::ClobberMemory();
  }
  canvas.Release();
  state.SetItemsProcessed(state.iterations() * kWidth);
}
BENCHMARK(BM_Line)->Arg(0)->Arg(1)->ArgNames({"far"});

} // namespace

BENCHMARK_MAIN();
