// How to get an 800x600 RGB565 frame onto the screen through an SDL renderer: hand
// SDL the RGB565 pixels as they are (a texture of that format), or expand them to
// XRGB8888 ourselves into a streaming texture of the format the renderer keeps. Each
// renderer SDL offers here is measured both ways, vsync off, with the whole present
// (upload, copy, swap) in the timing. The conversion alone is measured against SDL's
// own converter as the baseline. Needs a display (run under xvfb-run); without one the
// display benchmarks report an error and the pure conversions still run.
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "frame_conversion.h"
#include "shown_frame.h"
#include <tobrix/backends/sdl_backend.h>
#include <tobrix/platform/direct_draw.h>
#include <tobrix/platform/direct_draw_surface.h>

using namespace tobrix;

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;

// A frame with some structure, so that nothing can shortcut a uniform picture.
std::vector<uint16_t> TestFrame() {
  std::vector<uint16_t> frame(static_cast<size_t>(kWidth) * kHeight);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      frame[static_cast<size_t>(y) * kWidth + x] = static_cast<uint16_t>(x * 37 + y * 1021);
  return frame;
}

void BM_ExpandRGB565(benchmark::State& state) {
  const std::vector<uint16_t> frame = TestFrame();
  std::vector<uint32_t> out(frame.size());
  for (auto _ : state) {
    ExpandRGB565ToXRGB8888(reinterpret_cast<const uint8_t*>(frame.data()), kWidth * 2,
                           reinterpret_cast<uint8_t*>(out.data()), kWidth * 4, kWidth, kHeight);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
  state.SetBytesProcessed(state.iterations() * kWidth * kHeight * 2);
}
BENCHMARK(BM_ExpandRGB565);

// Baseline: SDL's own pixel converter for the same job.
void BM_SdlConvertPixels(benchmark::State& state) {
  const std::vector<uint16_t> frame = TestFrame();
  std::vector<uint32_t> out(frame.size());
  for (auto _ : state) {
    SDL_ConvertPixels(kWidth, kHeight, SDL_PIXELFORMAT_RGB565, frame.data(), kWidth * 2,
                      SDL_PIXELFORMAT_RGB888, out.data(), kWidth * 4);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
  state.SetBytesProcessed(state.iterations() * kWidth * kHeight * 2);
}
BENCHMARK(BM_SdlConvertPixels);

struct TWindowCloser {
  void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
};
struct TRendererCloser {
  void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
};
struct TTextureCloser {
  void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
};

enum class TUpload { RGB565, Expanded };

void PresentWithRenderer(benchmark::State& state, int driverIndex, TUpload upload) {
  std::unique_ptr<SDL_Window, TWindowCloser> window(
      SDL_CreateWindow("present bench", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, kWidth,
                       kHeight, SDL_WINDOW_BORDERLESS));
  if (!window) {
    state.SkipWithError(SDL_GetError());
    return;
  }
  std::unique_ptr<SDL_Renderer, TRendererCloser> renderer(
      SDL_CreateRenderer(window.get(), driverIndex, 0));
  if (!renderer) {
    state.SkipWithError(SDL_GetError());
    return;
  }
  const Uint32 format = upload == TUpload::RGB565 ? SDL_PIXELFORMAT_RGB565 : SDL_PIXELFORMAT_RGB888;
  std::unique_ptr<SDL_Texture, TTextureCloser> texture(
      SDL_CreateTexture(renderer.get(), format, SDL_TEXTUREACCESS_STREAMING, kWidth, kHeight));
  if (!texture) {
    state.SkipWithError(SDL_GetError());
    return;
  }
  const std::vector<uint16_t> frame = TestFrame();
  for (auto _ : state) {
    if (upload == TUpload::RGB565) {
      SDL_UpdateTexture(texture.get(), nullptr, frame.data(), kWidth * 2);
    } else {
      void* pixels = nullptr;
      int pitch = 0;
      if (SDL_LockTexture(texture.get(), nullptr, &pixels, &pitch) == 0) {
        ExpandRGB565ToXRGB8888(reinterpret_cast<const uint8_t*>(frame.data()), kWidth * 2,
                               static_cast<uint8_t*>(pixels), pitch, kWidth, kHeight);
        SDL_UnlockTexture(texture.get());
      }
    }
    SDL_RenderCopy(renderer.get(), texture.get(), nullptr, nullptr);
    SDL_RenderPresent(renderer.get());
  }
  state.SetItemsProcessed(state.iterations());
  state.SetLabel("frames");
}

// The back end's own PresentFrame on each of its paths, with a frame that changes in
// its first pixel every time (compared, noted, shown) or never (compared only).
void BackendPresentFrame(benchmark::State& state, TSdlBackend::TPresentPath path, bool changing) {
  try {
    TSdlBackend backend;
    backend.SetStartWindowed(true);
    backend.SetPresentPath(path);
    backend.CreateMainWindow("present bench", kWidth, kHeight);
    backend.ShowMainWindow();
    TDirectDraw dd;
    TDirectDrawSurface surface(&dd);
    if (!surface.SetSize(kWidth, kHeight)) {
      state.SkipWithError("no surface");
      return;
    }
    const std::vector<uint16_t> frame = TestFrame();
    for (int y = 0; y < kHeight; ++y)
      std::memcpy(surface.Pixels() + static_cast<ptrdiff_t>(y) * surface.Pitch(),
                  frame.data() + static_cast<size_t>(y) * kWidth, kWidth * 2);
    backend.PresentFrame(surface, false);
    for (auto _ : state) {
      if (changing)
        surface.Pixels()[0] ^= 1;
      backend.PresentFrame(surface, false);
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["shown"] = backend.FramesShown();
    backend.DestroyMainWindow();
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
  }
}

// Telling an unchanged frame from the one on the screen: the whole frame is compared.
void BM_ShownFrameUnchanged(benchmark::State& state) {
  const std::vector<uint16_t> frame = TestFrame();
  const auto* bytes = reinterpret_cast<const uint8_t*>(frame.data());
  TShownFrame shown;
  shown.Update(bytes, kWidth * 2, kWidth, kHeight);
  for (auto _ : state)
    benchmark::DoNotOptimize(shown.Update(bytes, kWidth * 2, kWidth, kHeight));
  state.SetBytesProcessed(state.iterations() * kWidth * kHeight * 2);
}
BENCHMARK(BM_ShownFrameUnchanged)->Unit(benchmark::kMicrosecond);

// A frame that differs in its last pixel: the whole frame compared, the last row noted.
// (A difference in the first row instead costs one copy of the frame.)
void BM_ShownFrameChangedAtTheEnd(benchmark::State& state) {
  std::vector<uint16_t> frame = TestFrame();
  const auto* bytes = reinterpret_cast<const uint8_t*>(frame.data());
  TShownFrame shown;
  shown.Update(bytes, kWidth * 2, kWidth, kHeight);
  for (auto _ : state) {
    frame.back() ^= 1;
    benchmark::DoNotOptimize(shown.Update(bytes, kWidth * 2, kWidth, kHeight));
  }
  state.SetBytesProcessed(state.iterations() * kWidth * kHeight * 2);
}
BENCHMARK(BM_ShownFrameChangedAtTheEnd)->Unit(benchmark::kMicrosecond);

void BM_ShownFrameChangedAtTheStart(benchmark::State& state) {
  std::vector<uint16_t> frame = TestFrame();
  const auto* bytes = reinterpret_cast<const uint8_t*>(frame.data());
  TShownFrame shown;
  shown.Update(bytes, kWidth * 2, kWidth, kHeight);
  for (auto _ : state) {
    frame.front() ^= 1;
    benchmark::DoNotOptimize(shown.Update(bytes, kWidth * 2, kWidth, kHeight));
  }
  state.SetBytesProcessed(state.iterations() * kWidth * kHeight * 2);
}
BENCHMARK(BM_ShownFrameChangedAtTheStart)->Unit(benchmark::kMicrosecond);

void RegisterDisplayBenchmarks() {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    const std::string reason = std::string("no display: ") + SDL_GetError();
    benchmark::RegisterBenchmark("BM_Present/no_display", [reason](benchmark::State& s) {
      s.SkipWithError(reason.c_str());
    });
    return;
  }
  const std::string driver = SDL_GetCurrentVideoDriver();
  if (driver == "offscreen" || driver == "dummy") {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    benchmark::RegisterBenchmark("BM_Present/no_display", [](benchmark::State& s) {
      s.SkipWithError("no display: run under xvfb-run");
    });
    return;
  }
  for (int i = 0; i < SDL_GetNumRenderDrivers(); ++i) {
    SDL_RendererInfo info{};
    if (SDL_GetRenderDriverInfo(i, &info) != 0)
      continue;
    const std::string name = info.name;
    benchmark::RegisterBenchmark(
        ("BM_Present/" + name + "/RGB565_texture").c_str(),
        [i](benchmark::State& s) { PresentWithRenderer(s, i, TUpload::RGB565); })
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(
        ("BM_Present/" + name + "/expanded_XRGB8888").c_str(),
        [i](benchmark::State& s) { PresentWithRenderer(s, i, TUpload::Expanded); })
        ->Unit(benchmark::kMicrosecond);
  }
  using Path = TSdlBackend::TPresentPath;
  for (const auto& [name, path] :
       {std::pair{"renderer", Path::Renderer}, std::pair{"surface", Path::WindowSurface}}) {
    for (const bool changing : {true, false}) {
      benchmark::RegisterBenchmark(
          (std::string("BM_BackendPresentFrame/") + name + (changing ? "/changed" : "/unchanged"))
              .c_str(),
          [path = path, changing](benchmark::State& s) { BackendPresentFrame(s, path, changing); })
          ->Unit(benchmark::kMicrosecond);
    }
  }
}

} // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;
  // Vsync would time the refresh rate instead of the work.
  SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
  RegisterDisplayBenchmarks();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  SDL_Quit();
  return 0;
}
