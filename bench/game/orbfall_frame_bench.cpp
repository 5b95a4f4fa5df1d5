// One whole tick of Orbfall in steady play (input, move with spawning and pixel-exact
// collisions, draw, sweep, text, present into the offscreen back end's memory) next
// to the demo's tick, both against the shared library. Each reports the heap
// allocations inside the timed ticks, which must be 0 for both: Orbfall's spawned
// sprites take their blocks from their classes' pools and the scene's lists have room
// reserved. spawns_per_frame shows how much spawning that 0 covers, pool_spills how
// many spawns since start-up found their pool exhausted. A run that ends is
// restarted, and warmed up again, outside the timing.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include <tobrix/tobrix.h>

#include "allocation_counter.h"
#include "burst.h"
#include "faller.h"
#include "game_session.h"
#include "main_unit.h"
#include "orb_form.h"

using namespace tobrix;

namespace {

// Orbfall started on the offscreen display, past its title screen.
class TOrbfallSession {
public:
  TOrbfallSession() {
    TOrbForm::ArchiveName = ORBFALL_DATA_DIR "/orbfall.tfx";
    TOrbForm::SoundFolder = ORBFALL_DATA_DIR "/orbfall-sounds";
    app_ = std::make_unique<TApplication>(backend_);
    app_->CreateForm(OrbForm);
    app_->ShowMainForm();
  }
  ~TOrbfallSession() {
    app_.reset();
    OrbForm = nullptr;
  }
  void Tick() {
    backend_.AdvanceTime(16);
    app_->Idle();
  }
  // Fire pressed and let go: from the title into play, or from game over to the title.
  void PressFire() {
    backend_.SetKeyDown(VK_SPACE, true);
    Tick();
    backend_.SetKeyDown(VK_SPACE, false);
    Tick();
  }
  TOffscreenBackend& Backend() { return backend_; }

private:
  TOffscreenBackend backend_;
  std::unique_ptr<TApplication> app_;
};

void BM_OrbfallTick(benchmark::State& state) {
  TOrbfallSession session;
  if (!OrbForm || !session.Backend().ErrorBoxes().empty()) {
    state.SkipWithError("Orbfall did not start (its archive or sounds missing?)");
    return;
  }
  session.Tick();
  session.PressFire();
  // Three whole runs first, weaving as below, so that every list has grown and the
  // text's glyphs are cached; then ten seconds into a fourth, so the scene is full.
  for (int64_t warm = 0, runs = 0; runs < 3; ++warm) {
    if (warm > 1000000) {
      state.SkipWithError("three runs took more than a million frames");
      return;
    }
    session.Backend().SetKeyDown(VK_LEFT, warm / 120 % 2 == 0);
    session.Backend().SetKeyDown(VK_RIGHT, warm / 120 % 2 == 1);
    session.Tick();
    if (OrbForm->Phase == TOrbPhase::Play)
      continue;
    ++runs;
    for (int i = 0; i < 70; ++i)
      session.Tick();
    while (OrbForm->Phase != TOrbPhase::Play)
      session.PressFire();
  }
  for (int i = 0; i < 600; ++i)
    session.Tick();
  uint64_t allocations = 0;
  int64_t spawned = 0, frames = 0;
  for (auto _ : state) {
    // Weave left and right, two seconds each way.
    session.Backend().SetKeyDown(VK_LEFT, frames / 120 % 2 == 0);
    session.Backend().SetKeyDown(VK_RIGHT, frames / 120 % 2 == 1);
    const uint64_t before = AllocationCount();
    const int64_t spawnedBefore = OrbForm->SpritesSpawned;
    session.Tick();
    // The frame that ends a run draws the game-over texts, whose glyphs the canvas
    // caches the first time: that is the end of play, not play.
    if (OrbForm->Phase == TOrbPhase::Play) {
      allocations += AllocationCount() - before;
      spawned += OrbForm->SpritesSpawned - spawnedBefore;
    }
    ++frames;
    if (OrbForm->Phase != TOrbPhase::Play) {
      state.PauseTiming();
      for (int i = 0; i < 70; ++i)
        session.Tick();
      while (OrbForm->Phase != TOrbPhase::Play)
        session.PressFire();
      // A new run starts with a new scene whose lists grow again: warm it up too.
      for (int i = 0; i < 600; ++i)
        session.Tick();
      state.ResumeTiming();
    }
  }
  state.counters["allocs_per_frame"] =
      benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
  state.counters["spawns_per_frame"] =
      benchmark::Counter(static_cast<double>(spawned), benchmark::Counter::kAvgIterations);
  state.counters["pool_spills"] =
      static_cast<double>(TFaller::Pool().HeapBlocks() + TBurst::Pool().HeapBlocks());
}

void BM_DemoTick(benchmark::State& state) {
  TGameSession session(TOBRIX_GFX_ARCHIVE);
  session.Backend().SetKeyDown(VK_RIGHT, true);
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

BENCHMARK(BM_OrbfallTick)->MinTime(2.0);
BENCHMARK(BM_DemoTick)->MinTime(2.0);

} // namespace

BENCHMARK_MAIN();
