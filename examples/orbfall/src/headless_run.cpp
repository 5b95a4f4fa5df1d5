/*
 * Drives the game without a window. Each step, from a script or from random keys, sets held keys,
 * pad state, focus and queued presses on the offscreen back end. It then advances the back end's
 * clock one fixed frame at a time through the application's idle handler. Run reports phase and
 * pause changes, optional PNG frames and heap samples as it goes, and ends with a summary of
 * score, sound plays, audible time and a screen checksum.
 */
#include "headless_run.h"

#include <malloc.h>
#include <png.h>

#include <cstdio>
#include <ostream>
#include <sstream>

#include "orb_form.h"
#include <tobrix/backends/offscreen_backend.h>
#include <tobrix/platform/application.h>
#include <tobrix/platform/audio_source.h>
#include <tobrix/platform/key_codes.h>
#include <tobrix/platform/random.h>
#include <tobrix/sound/dx_sound.h>
#include <tobrix/sound/wave_collection.h>
#include <tobrix/sound/wave_collection_item.h>
#include <tobrix/sprites/sprite_engine.h>

using namespace tobrix;

#if defined(__SANITIZE_ADDRESS__)
// From the sanitizer's runtime (its header is not installed with every compiler).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

// Each frame moves the offscreen clock on by this many ms, so 60 frames make 960 ms whatever the
// host's speed.
constexpr uint32_t kFrameMs = 16;

const char* PhaseName(TOrbPhase phase) {
  switch (phase) {
  case TOrbPhase::Title:
    return "title";
  case TOrbPhase::Play:
    return "play";
  case TOrbPhase::Over:
    return "over";
  }
  return "?";
}

// FNV-1a over the screen's RGB565 pixels.
uint32_t Checksum(const std::vector<uint16_t>& pixels) {
  uint32_t hash = 2166136261u;
  for (uint16_t p : pixels) {
    hash = (hash ^ (p & 0xFF)) * 16777619u;
    hash = (hash ^ (p >> 8)) * 16777619u;
  }
  return hash;
}

bool WritePng(const std::string& path, const TOffscreenBackend& backend) {
  const int width = backend.ScreenWidth(), height = backend.ScreenHeight();
  std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
  const std::vector<uint16_t>& pixels = backend.Screen();
  for (size_t i = 0; i < pixels.size(); ++i) {
    // Each field is widened by repeating its top bits below. Red 31 gives 248|7 = 255, green 63
    // gives 252|3 = 255, and 0 stays 0.
    const unsigned p = pixels[i], r = p >> 11, g = (p >> 5) & 63, b = p & 31;
    rgb[i * 3] = static_cast<uint8_t>((r << 3) | (r >> 2));
    rgb[i * 3 + 1] = static_cast<uint8_t>((g << 2) | (g >> 4));
    rgb[i * 3 + 2] = static_cast<uint8_t>((b << 3) | (b >> 2));
  }
  // libpng's simplified API takes a zeroed png_image with its version set. The row stride of 0
  // below means rows packed by width and format.
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGB;
  return png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr) != 0;
}

// Bytes the program holds on the heap now: glibc's count, or the sanitizer's where
// its allocator replaces glibc's (which then counts nothing).
// Adds what one word of a key script holds down to step; false for an unknown word.
bool ApplyWord(const std::string& word, THeadlessRun::TStep& step) {
  static const struct {
    const char* Word;
    uint16_t Key;
  } kKeys[] = {
      {"up", VK_UP}, {"down", VK_DOWN}, {"left", VK_LEFT}, {"right", VK_RIGHT}, {"fire", VK_SPACE}};
  for (const auto& k : kKeys)
    if (word == k.Word) {
      step.Keys.push_back(k.Key);
      return true;
    }
  // The pad's stick at full deflection, and its first button.
  static const struct {
    const char* Word;
    int32_t X, Y;
    uint32_t Buttons;
  } kPad[] = {{"pad-up", 0, -1000, 0},
              {"pad-down", 0, 1000, 0},
              {"pad-left", -1000, 0, 0},
              {"pad-right", 1000, 0, 0},
              {"pad-fire", 0, 0, 1}};
  for (const auto& p : kPad)
    if (word == p.Word) {
      // The pad is made on the first pad word, and later pad words add to it. "pad-up pad-left"
      // gives X -1000, Y -1000, while "pad-left pad-right" cancels to X 0.
      TJoystickState& pad = step.Pad ? *step.Pad : step.Pad.emplace();
      pad.X += p.X;
      pad.Y += p.Y;
      pad.Buttons |= p.Buttons;
      return true;
    }
  if (word == "esc")
    step.Escape = true;
  else if (word == "pause")
    step.Pause = true;
  else if (word == "unfocused")
    step.Unfocused = true;
  // "none" is accepted and sets nothing, the same as a bare frame count.
  return word == "esc" || word == "pause" || word == "unfocused" || word == "none";
}

size_t HeapInUse() {
#if defined(__SANITIZE_ADDRESS__)
  return __sanitizer_get_current_allocated_bytes();
#else
  return mallinfo2().uordblks;
#endif
}

} // namespace

bool THeadlessRun::ParseScript(const std::string& text, std::vector<TStep>& steps,
                               std::string& error) {
  std::istringstream lines(text);
  std::string line;
  for (int number = 1; std::getline(lines, line); ++number) {
    // The comment is cut off before the line is split into words, so "30 up # left" holds only up.
    // A blank or comment-only line adds no step but still counts in the line numbers.
    line = line.substr(0, line.find('#'));
    std::istringstream words(line);
    TStep step;
    std::string word;
    if (!(words >> word))
      continue;
    try {
      size_t used = 0;
      // stoi alone would read "12x" as 12, so the used length must reach the word's end.
      // Non-numbers and out-of-range values throw and get the same message. A count of 0 presses
      // its keys without running a frame.
      step.Frames = std::stoi(word, &used);
      if (used != word.size() || step.Frames < 0)
        throw std::invalid_argument(word);
    } catch (const std::exception&) {
      error = "line " + std::to_string(number) + ": a frame count must come first";
      return false;
    }
    while (words >> word) {
      if (!ApplyWord(word, step)) {
        error = "line " + std::to_string(number) + ": unknown key '" + word + "'";
        return false;
      }
    }
    steps.push_back(std::move(step));
  }
  return true;
}

std::vector<THeadlessRun::TStep> THeadlessRun::RandomSteps(uint64_t seed, int64_t frames) {
  // The driver's own numbers, apart from the game's (the engine's Random()).
  TRandom random(seed);
  const uint16_t keys[] = {VK_UP, VK_DOWN, VK_LEFT, VK_RIGHT, VK_SPACE};
  std::vector<TStep> steps;
  for (int64_t done = 0; done < frames;) {
    TStep step;
    // Each step runs 5 plus Below(56) frames, cut to what is left. With 100 frames, a first step
    // of 60 leaves 40 for the steps after it.
    step.Frames = static_cast<int32_t>(std::min<int64_t>(5 + random.Below(56), frames - done));
    for (uint16_t key : keys)
      if (random.Below(3) == 0)
        step.Keys.push_back(key);
    done += step.Frames;
    steps.push_back(std::move(step));
  }
  return steps;
}

int THeadlessRun::Run(const std::vector<TStep>& steps, std::ostream& out) {
  TOffscreenBackend backend;
  int status = 0;
  // An error box is printed and fails the run, but play goes on to the end.
  backend.OnErrorBox = [&](const std::string&, const std::string& text) {
    out << "error: " << text << "\n";
    status = 1;
  };
  TApplication app(backend);
  app.Initialize();
  app.Title = "Orbfall";
  // Set before CreateForm, since the form reads the best score from this location while it is
  // built.
  TOrbForm::BestScoreLocation = BestScoreFile;
  app.CreateForm(OrbForm);
  app.ShowMainForm();
  // The form fills StartError when its archive cannot be played. No frame is run then, and the
  // global is cleared once the forms are gone.
  if (!TOrbForm::StartError.empty()) {
    out << "error: " << TOrbForm::StartError << "\n";
    app.DestroyForms();
    OrbForm = nullptr;
    return 1;
  }

  int64_t frame = 0;
  TOrbPhase phase = OrbForm->Phase;
  bool paused = OrbForm->Paused;
  size_t firstHeap = 0, peakHeap = 0;
  int32_t peakSprites = 0;
  auto report = [&](const char* what) {
    out << "frame " << frame << ' ' << what << " score=" << OrbForm->Score
        << " lives=" << OrbForm->Lives << " sprites=" << OrbForm->Root().SpriteCount() << '\n';
  };
  report("title");
  for (const TStep& step : steps) {
    // Keys are released first, so each step holds exactly its own keys and any key from the step
    // before is let go.
    backend.ReleaseAllKeys();
    for (uint16_t key : step.Keys)
      backend.SetKeyDown(key, true);
    backend.SetJoystick(step.Pad);
    backend.SetFocus(!step.Unfocused);
    if (step.Pause)
      backend.QueueKeyDown('P');
    if (step.Escape)
      backend.QueueKeyDown(VK_ESCAPE);
    // The queued Esc and P are handled here, before the step's first frame. If that terminates the
    // application, the remaining steps are skipped.
    while (app.HandleMessage()) {
    }
    if (app.Terminated())
      break;
    for (int32_t i = 0; i < step.Frames; ++i) {
      backend.AdvanceTime(kFrameMs);
      app.Idle();
      ++frame;
      // Phase and pause lines are left out of a soak, so its output between the start and the
      // summary is memory samples only.
      if (OrbForm->Phase != phase) {
        phase = OrbForm->Phase;
        if (!MemoryEvery)
          report(PhaseName(phase));
      }
      if (OrbForm->Paused != paused) {
        paused = OrbForm->Paused;
        if (!MemoryEvery)
          report(paused ? "paused" : "resumed");
      }
      if (PngEvery > 0 && frame % PngEvery == 0) {
        char name[32];
        std::snprintf(name, sizeof name, "/frame_%06lld.png", static_cast<long long>(frame));
        WritePng(PngFolder + name, backend);
      }
      if (MemoryEvery > 0 && frame % MemoryEvery == 0) {
        const size_t heap = HeapInUse();
        const int32_t sprites = OrbForm->Root().SpriteCount();
        if (!firstHeap)
          firstHeap = heap;
        peakHeap = std::max(peakHeap, heap);
        peakSprites = std::max(peakSprites, sprites);
        out << "frame " << frame << " sprites=" << sprites << " heap=" << heap << '\n';
      }
    }
  }
  out << "end frames=" << frame << " score=" << OrbForm->Score << " lives=" << OrbForm->Lives
      << " sprites=" << OrbForm->Root().SpriteCount()
      << " title_sprites=" << OrbForm->TitleSpriteCount << " pickups=" << OrbForm->CueCounts[0]
      << " hits=" << OrbForm->CueCounts[1] << " gameovers=" << OrbForm->CueCounts[2]
      << " best=" << OrbForm->BestScore;
  // What the sound device was asked to play, per wave, and how long the offscreen
  // sink heard anything at all.
  const TWaveCollection& waves = OrbForm->DXWaveList->Items();
  out << " played=";
  for (int i = 0; i < waves.Count(); ++i)
    out << (i ? "," : "") << waves.Items(i)->Name() << ':' << waves.Items(i)->PlayCount();
  // Audio frames become milliseconds at kSampleRate frames a second. Multiplying before dividing
  // keeps the integer result from falling to whole seconds.
  out << " audible_ms=" << backend.AudioFramesAudible() * 1000 / TAudioSource::kSampleRate;
  char hash[16];
  std::snprintf(hash, sizeof hash, "%08x", Checksum(backend.Screen()));
  out << " checksum=" << hash << '\n';
  if (!LastFramePng.empty() && !WritePng(LastFramePng, backend))
    status = 1;
  if (MemoryEvery > 0) {
    // The first sample is taken once the game is well under way; after it the heap
    // may wobble with the number of sprites alive, but must not climb.
    constexpr size_t kSlack = 256 * 1024;
    out << "memory first=" << firstHeap << " peak=" << peakHeap << " peak_sprites=" << peakSprites
        << '\n';
    // With a first sample of 1,000,000 bytes, a peak above 1,262,144 fails the soak, as does any
    // sample with more than 200 live sprites.
    if (peakHeap > firstHeap + kSlack || peakSprites > 200) {
      out << "memory grew\n";
      status = 1;
    }
  }
  app.DestroyForms();
  OrbForm = nullptr;
  return status;
}
