// One full frame of the demo scene (move, 800 x 600 fill, draw, status overlay; no
// present) built from the real gfx.tfx, with the hero at the start and in the middle
// of the world, against two baselines over exactly the same copies:
//
// - SDL: the fill and the same copies with SDL_BlitSurface on RGB565 SDL surfaces
//   holding the same pixels, colour-keyed with SDL_RLEACCEL (SDL's fastest keyed path);
// - the floor: the fill and a plain memcpy of every copied row, key ignored.
//
// The copies are those of one engine frame, recorded through the wrapped BlitFrom
// (blit_recorder.h) and clipped by BlitFrom's rules. Before timing, the SDL frame is
// checked to give the engine's frame pixel for pixel. A fourth benchmark replays the
// recorded copies through BlitFrom itself (fill and copies only), the engine's share
// of the same work as the baselines.
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "allocation_counter.h"
#include "blit_recorder.h"
#include "game_session.h"
#include "hero.h"
#include "main_form.h"
#include "main_unit.h"
#include "virtual_keys.h"
#include <tobrix/platform/direct_draw_surface.h>
#include <tobrix/platform/dxdraw.h>
#include <tobrix/sprites/dx_sprite_engine.h>

using namespace tobrix;

namespace {

constexpr int32_t kLag = 16;
constexpr int64_t kFillBytes = 800 * 600 * 2;
// The middle of the walking area, which runs from -45 to 3855.
constexpr double kMiddleX = 1900;

// The frame as the main window draws it, without the ready check, the input poll and
// the present.
void EngineFrame(TMainForm& form, bool overlay) {
  form.DXSpriteEngine->MoveAll(kLag);
  form.DXDraw->BackSurface()->FillSurface(0);
  form.DXSpriteEngine->DrawAll();
  form.DXSpriteEngine->SweepKilled();
  if (overlay)
    DrawStatusOverlay(form);
}

// The demo scene with its hero placed, settled, and one frame's copies recorded.
struct TDemoScene {
  explicit TDemoScene(std::optional<double> heroX) : session(TOBRIX_GFX_ARCHIVE) {
    if (!Hero)
      return;
    if (heroX)
      Hero->X = *heroX;
    // Two whole frames: the hero centres the view and the glyphs get rasterised.
    session.Tick();
    session.Tick();
    std::vector<TClippedBlit> first;
    {
      TBlitRecorder recorder;
      EngineFrame(session.Form(), true);
      first = ClipBlits(recorder.Blits());
    }
    {
      TBlitRecorder recorder;
      EngineFrame(session.Form(), true);
      blits = ClipBlits(recorder.Blits());
    }
    steady = first == blits && !blits.empty();
    for (const TClippedBlit& b : blits) {
      const int64_t pixels = int64_t{b.DestRect.Width()} * b.DestRect.Height();
      (b.Transparent ? keyedPixels : plainPixels) += pixels;
    }
  }
  // Why the scene cannot be measured, or null.
  const char* Problem() const {
    if (!Hero)
      return "the demo scene was not built (gfx.tfx missing?)";
    if (!steady)
      return "the recorded copies differ between two frames";
    return nullptr;
  }
  void ReportCopies(benchmark::State& state) const {
    state.counters["blits"] = static_cast<double>(blits.size());
    state.counters["keyed_px"] = static_cast<double>(keyedPixels);
    state.counters["plain_px"] = static_cast<double>(plainPixels);
    state.SetBytesProcessed(state.iterations() * (kFillBytes + 2 * (keyedPixels + plainPixels)));
  }

  TGameSession session;
  std::vector<TClippedBlit> blits;
  bool steady = false;
  int64_t keyedPixels = 0;
  int64_t plainPixels = 0;
};

struct TSdlSurfaceFree {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using TSdlSurfacePtr = std::unique_ptr<SDL_Surface, TSdlSurfaceFree>;

TSdlSurfacePtr MakeRgb565(int w, int h) {
  return TSdlSurfacePtr(SDL_CreateRGBSurfaceWithFormat(0, w, h, 16, SDL_PIXELFORMAT_RGB565));
}

// The SDL baseline: every source surface copied into an RGB565 SDL surface (a keyed,
// run-length encoded one for transparent copies, a plain one otherwise), and the
// recorded copies as SDL rectangles.
class TSdlFrame {
public:
  explicit TSdlFrame(const std::vector<TClippedBlit>& blits) : frame_(MakeRgb565(800, 600)) {
    for (const TClippedBlit& b : blits) {
      SDL_Surface*& sdl = sources_[{b.Source, b.Transparent}];
      if (!sdl)
        sdl = MakeSource(*b.Source, b.Transparent);
      const TRect& s = b.SourceRect;
      const TRect& d = b.DestRect;
      copies_.push_back({sdl, SDL_Rect{s.Left, s.Top, s.Width(), s.Height()},
                         SDL_Rect{d.Left, d.Top, d.Width(), d.Height()}});
    }
  }

  void Draw() {
    SDL_FillRect(frame_.get(), nullptr, 0);
    for (const TCopy& c : copies_) {
      SDL_Rect dest = c.DestRect; // SDL writes the final rectangle back
      SDL_BlitSurface(c.Source, &c.SourceRect, frame_.get(), &dest);
    }
  }

  // Whether the SDL frame equals the surface pixel for pixel; reports the first
  // difference on state.
  bool Matches(const TDirectDrawSurface& surface, benchmark::State& state) const {
    for (int y = 0; y < 600; ++y) {
      const auto* want = reinterpret_cast<const uint16_t*>(surface.Pixels() + y * surface.Pitch());
      const auto* got = reinterpret_cast<const uint16_t*>(
          static_cast<const uint8_t*>(frame_->pixels) + y * frame_->pitch);
      for (int x = 0; x < 800; ++x)
        if (want[x] != got[x]) {
          const std::string where = "the SDL frame differs from the engine's at (" +
                                    std::to_string(x) + ", " + std::to_string(y) + ")";
          state.SkipWithError(where.c_str());
          return false;
        }
    }
    return true;
  }

  bool AllKeyedSourcesEncoded() const {
    for (const auto& [key, surface] : sources_)
      if (key.second && !SDL_HasSurfaceRLE(surface))
        return false;
    return true;
  }

private:
  struct TCopy {
    SDL_Surface* Source;
    SDL_Rect SourceRect;
    SDL_Rect DestRect;
  };

  SDL_Surface* MakeSource(const TDirectDrawSurface& from, bool keyed) {
    TSdlSurfacePtr s = MakeRgb565(from.Width(), from.Height());
    for (int y = 0; y < from.Height(); ++y)
      std::memcpy(static_cast<uint8_t*>(s->pixels) + y * s->pitch, from.Pixels() + y * from.Pitch(),
                  static_cast<size_t>(from.Width()) * 2);
    if (keyed) {
      SDL_SetColorKey(s.get(), SDL_TRUE, from.SourceKey());
      SDL_SetSurfaceRLE(s.get(), 1);
    }
    owned_.push_back(std::move(s));
    return owned_.back().get();
  }

  TSdlSurfacePtr frame_;
  std::vector<TSdlSurfacePtr> owned_;
  std::map<std::pair<const TDirectDrawSurface*, bool>, SDL_Surface*> sources_;
  std::vector<TCopy> copies_;
};

// The floor: the fill and one memcpy per copied row, straight between the engine's
// source surfaces and a frame buffer of the same layout.
class TMemcpyFrame {
public:
  explicit TMemcpyFrame(const std::vector<TClippedBlit>& blits) : frame_(800 * 600) {
    auto* base = reinterpret_cast<uint8_t*>(frame_.data());
    for (const TClippedBlit& b : blits) {
      const TDirectDrawSurface& s = *b.Source;
      rows_.push_back({s.Pixels() + static_cast<size_t>(b.SourceRect.Top) * s.Pitch() +
                           static_cast<size_t>(b.SourceRect.Left) * 2,
                       base + static_cast<size_t>(b.DestRect.Top) * kPitch +
                           static_cast<size_t>(b.DestRect.Left) * 2,
                       s.Pitch(), static_cast<size_t>(b.DestRect.Width()) * 2,
                       b.DestRect.Height()});
    }
  }

  void Draw() {
    std::memset(frame_.data(), 0, frame_.size() * 2);
    for (const TRows& r : rows_) {
      const uint8_t* s = r.Source;
      uint8_t* d = r.Dest;
      for (int32_t y = 0; y < r.Height; ++y, s += r.SourcePitch, d += kPitch)
        std::memcpy(d, s, r.Bytes);
    }
  }
  const uint16_t* Pixels() const { return frame_.data(); }

private:
  static constexpr int32_t kPitch = 800 * 2;
  struct TRows {
    const uint8_t* Source;
    uint8_t* Dest;
    int32_t SourcePitch;
    size_t Bytes;
    int32_t Height;
  };
  std::vector<uint16_t> frame_;
  std::vector<TRows> rows_;
};

// Where the hero stands while the frame is measured.
enum class THeroPlace { Start, Middle };

std::optional<double> HeroXOf(THeroPlace place) {
  return place == THeroPlace::Start ? std::nullopt : std::optional<double>(kMiddleX);
}

void BM_DemoFrame(benchmark::State& state, THeroPlace place) {
  TDemoScene scene(HeroXOf(place));
  if (const char* problem = scene.Problem()) {
    state.SkipWithError(problem);
    return;
  }
  TMainForm& form = scene.session.Form();
  uint64_t allocations = 0;
  for (auto _ : state) {
    const uint64_t before = AllocationCount();
    EngineFrame(form, true);
    allocations += AllocationCount() - before;
    benchmark::ClobberMemory();
  }
  scene.ReportCopies(state);
  state.counters["allocs_per_frame"] =
      benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}

// The whole tick as the program runs it: the frame clock, the ready check, the input
// poll, the frame above and the present (into the offscreen back end's memory). Only
// the allocations are of interest here; the time adds the 960,000-byte present copy.
void BM_DemoTick(benchmark::State& state, THeroPlace place, bool walking) {
  TDemoScene scene(HeroXOf(place));
  // Walking up and to the right: the hero turns, animates, scrolls the view and, on the
  // way, runs into trees and the top of its area.
  scene.session.Backend().SetKeyDown(VK_RIGHT, walking);
  scene.session.Backend().SetKeyDown(VK_UP, walking);
  if (const char* problem = scene.Problem()) {
    state.SkipWithError(problem);
    return;
  }
  const int64_t presentsBefore = scene.session.Backend().PresentCount();
  uint64_t allocations = 0;
  for (auto _ : state) {
    const uint64_t before = AllocationCount();
    scene.session.Tick();
    allocations += AllocationCount() - before;
  }
  if (scene.session.Backend().PresentCount() - presentsBefore !=
      static_cast<int64_t>(state.iterations())) {
    state.SkipWithError("a tick did not present its frame");
    return;
  }
  state.counters["allocs_per_frame"] =
      benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}

// The engine's copies alone: the fill and BlitFrom over the recorded rectangles.
void BM_DemoFrameEngineCopies(benchmark::State& state, THeroPlace place) {
  TDemoScene scene(HeroXOf(place));
  if (const char* problem = scene.Problem()) {
    state.SkipWithError(problem);
    return;
  }
  TDirectDrawSurface& back = scene.session.BackSurface();
  for (auto _ : state) {
    back.FillSurface(0);
    for (const TClippedBlit& b : scene.blits)
      back.BlitFrom(b.DestRect.Left, b.DestRect.Top, b.SourceRect, b.Source, b.Transparent);
    benchmark::ClobberMemory();
  }
  scene.ReportCopies(state);
}

void BM_DemoFrameSdl(benchmark::State& state, THeroPlace place) {
  TDemoScene scene(HeroXOf(place));
  if (const char* problem = scene.Problem()) {
    state.SkipWithError(problem);
    return;
  }
  TSdlFrame sdl(scene.blits);
  // The engine's picture without the overlay, to check the SDL frame against.
  EngineFrame(scene.session.Form(), false);
  sdl.Draw(); // also run-length encodes the keyed sources
  if (!sdl.Matches(scene.session.BackSurface(), state))
    return;
  if (!sdl.AllKeyedSourcesEncoded()) {
    state.SkipWithError("SDL did not run-length encode the keyed sources");
    return;
  }
  for (auto _ : state) {
    sdl.Draw();
    benchmark::ClobberMemory();
  }
  scene.ReportCopies(state);
}

void BM_DemoFrameMemcpyFloor(benchmark::State& state, THeroPlace place) {
  TDemoScene scene(HeroXOf(place));
  if (const char* problem = scene.Problem()) {
    state.SkipWithError(problem);
    return;
  }
  TMemcpyFrame floor(scene.blits);
  for (auto _ : state) {
    floor.Draw();
    benchmark::DoNotOptimize(floor.Pixels());
    benchmark::ClobberMemory();
  }
  scene.ReportCopies(state);
}

// start: the hero where the scene puts it; middle: in the middle of the world.
BENCHMARK_CAPTURE(BM_DemoFrame, start, THeroPlace::Start);
BENCHMARK_CAPTURE(BM_DemoFrame, middle, THeroPlace::Middle);
BENCHMARK_CAPTURE(BM_DemoTick, start, THeroPlace::Start, false);
BENCHMARK_CAPTURE(BM_DemoTick, middle, THeroPlace::Middle, false);
BENCHMARK_CAPTURE(BM_DemoTick, middle_walking, THeroPlace::Middle, true);
BENCHMARK_CAPTURE(BM_DemoFrameEngineCopies, start, THeroPlace::Start);
BENCHMARK_CAPTURE(BM_DemoFrameEngineCopies, middle, THeroPlace::Middle);
BENCHMARK_CAPTURE(BM_DemoFrameSdl, start, THeroPlace::Start);
BENCHMARK_CAPTURE(BM_DemoFrameSdl, middle, THeroPlace::Middle);
BENCHMARK_CAPTURE(BM_DemoFrameMemcpyFloor, start, THeroPlace::Start);
BENCHMARK_CAPTURE(BM_DemoFrameMemcpyFloor, middle, THeroPlace::Middle);

} // namespace
