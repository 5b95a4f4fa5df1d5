// tobrix-replay: runs the real main window headless on the offscreen display, with
// keys from a script and a fixed lag per frame, so that the same script always gives
// the same frames.
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "hero.h"
#include "main_form.h"
#include "main_unit.h"
#include "png_write.h"
#include "replay_script.h"
#include "scene.h"
#include <tobrix/backends/offscreen_backend.h>
#include <tobrix/pictures/dx_image_list.h>
#include <tobrix/pictures/picture_collection_item.h>
#include <tobrix/platform/application.h>
#include <tobrix/platform/dx_input.h>
#include <tobrix/sprites/background_sprite.h>
#include <tobrix/sprites/dx_sprite_engine.h>
#include <tobrix/sprites/image_sprite.h>
#include <tobrix/sprites/sprite_engine.h>

using namespace tobrix;

namespace {

// Printed with exit status 2 whenever the arguments do not parse.
constexpr const char* kUsage =
    "usage: tobrix-replay [--archive FILE] [--script FILE] [--trace FILE]\n"
    "                     [--scene FILE] [--png-dir DIR] [--png-every K]\n";

// An empty path turns that output off. pngEvery 1 saves every frame.
struct Options {
  std::string archive = "gfx.tfx";
  std::string script;
  std::string trace;
  std::string scene;
  std::string pngDir;
  int32_t pngEvery = 1;
};

// The shortest text that reads back as the same double.
std::string Num(double v) {
  char buf[64];
  auto [p, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return ec == std::errc() ? std::string(buf, p) : std::string("nan");
}

// Each option takes the next argument as its value, and a repeated option keeps the last one. Any
// of these returns false: an unknown word, an option with no value after it, or a --png-every that
// is not a whole positive number.
bool ParseArgs(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) return false;
      out = argv[++i];
      return true;
    };
    std::string v;
    if (a == "--archive" && value(o.archive)) continue;
    if (a == "--script" && value(o.script)) continue;
    if (a == "--trace" && value(o.trace)) continue;
    if (a == "--scene" && value(o.scene)) continue;
    if (a == "--png-dir" && value(o.pngDir)) continue;
    if (a == "--png-every" && value(v)) {
      // The number must use up the whole value, so "3x" fails, and "0" fails the positive test.
      auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), o.pngEvery);
      if (ec == std::errc() && p == v.data() + v.size() && o.pngEvery > 0) continue;
    }
    return false;
  }
  return true;
}

// Writes the presented picture (RGB565) as an 8-bit RGB PNG, each channel widened by
// repeating its top bits.
bool WritePng(const std::string& path, const std::vector<uint16_t>& pixels, int w, int h) {
  std::vector<uint8_t> rgb(pixels.size() * 3);
  for (size_t i = 0; i < pixels.size(); ++i) {
    // Splits RGB565 into 5, 6 and 5 bits. Each is widened by repeating its top bits, so r = 31
    // gives 248 | 7 = 255, g = 63 gives 252 | 3 = 255, and 0 stays 0.
    const unsigned p = pixels[i], r = p >> 11, g = (p >> 5) & 63, b = p & 31;
    rgb[i * 3] = static_cast<uint8_t>((r << 3) | (r >> 2));
    rgb[i * 3 + 1] = static_cast<uint8_t>((g << 2) | (g >> 4));
    rgb[i * 3 + 2] = static_cast<uint8_t>((b << 3) | (b >> 2));
  }
  return WriteRgbPng(path, w, h, rgb.data());
}

// Gives the empty string for a sprite of neither class or one with no image.
std::string ImageName(TSprite* s) {
  TPictureCollectionItem* item = nullptr;
  if (auto* i = dynamic_cast<TImageSprite*>(s)) item = i->Image;
  if (auto* b = dynamic_cast<TBackgroundSprite*>(s)) item = b->Image;
  return item ? item->Name() : std::string();
}

// Writes one CSV row per child of the root engine, in child order. DrawIndex is the child's place
// in the draw order, or -1 if it is not there; if it appears twice, the later place wins.
void WriteScene(std::ostream& out, TSpriteEngine& root) {
  out << "index,class,image,X,Y,Z,Width,Height,Collidable,Visible,DrawIndex\n";
  const int32_t n = root.ChildCount();
  const auto& order = root.DrawOrder();
  for (int32_t i = 0; i < n; ++i) {
    TSprite* s = root.Child(i);
    int32_t drawIndex = -1;
    for (size_t d = 0; d < order.Count(); ++d)
      if (order[d] == s) drawIndex = static_cast<int32_t>(d);
    out << i << ',' << s->ClassName() << ',' << ImageName(s) << ',' << Num(s->X) << ','
        << Num(s->Y) << ',' << s->Z() << ',' << s->Width << ',' << s->Height << ','
        << (s->Collidable ? 1 : 0) << ',' << (s->Visible ? 1 : 0) << ',' << drawIndex << '\n';
  }
}

void WriteTraceRow(std::ostream& out, int64_t frame, int32_t lag) {
  // Only the low four bits of the input states go into the trace.
  const uint64_t states = MainForm->DXInput->States.Bits() & 0xF;
  TSpriteEngine* root = MainForm->DXSpriteEngine->Engine();
  out << frame << ',' << lag << ',' << states << ',' << HeroLook << ',' << HeroWait << ','
      << HeroRightWait << ',' << HeroLeftWait << ',';
  // Without a hero the X and Y columns stay empty, so every row keeps all twelve columns.
  if (Hero)
    out << Num(Hero->X) << ',' << Num(Hero->Y) << ',';
  else
    out << ",,";
  out << Num(root->X) << ',';
  if (Hero)
    out << (Hero->Image ? Hero->Image->Name() : std::string()) << ',' << Num(Hero->FramePos);
  else
    out << ',';
  out << '\n';
}

} // namespace

int main(int argc, char** argv) {
  Options o;
  if (!ParseArgs(argc, argv, o)) {
    std::cerr << kUsage;
    return 2;
  }

  std::vector<TReplayStep> steps;
  // With no script, the run is one step with default settings.
  if (o.script.empty()) {
    steps.push_back(TReplayStep{});
  } else {
    std::ifstream in(o.script, std::ios::binary);
    if (!in) {
      std::cerr << "tobrix-replay: cannot read script " << o.script << "\n";
      return 2;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    if (!ParseReplayScript(text.str(), steps, error)) {
      std::cerr << "tobrix-replay: " << error << "\n";
      return 2;
    }
  }

  // The header is written once before any frame, and a file that cannot be opened stops the run
  // with status 1.
  std::ofstream trace, scene;
  if (!o.trace.empty()) {
    trace.open(o.trace, std::ios::binary);
    if (!trace) {
      std::cerr << "tobrix-replay: cannot write " << o.trace << "\n";
      return 1;
    }
    trace << "frame,lag,states,HeroLook,HeroWait,HeroRightWait,HeroLeftWait,X,Y,EngineX,Image,"
             "FramePos\n";
  }
  if (!o.scene.empty()) {
    scene.open(o.scene, std::ios::binary);
    if (!scene) {
      std::cerr << "tobrix-replay: cannot write " << o.scene << "\n";
      return 1;
    }
  }

  if (!o.pngDir.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(o.pngDir, ec);
    if (ec) {
      std::cerr << "tobrix-replay: cannot make " << o.pngDir << ": " << ec.message() << "\n";
      return 1;
    }
  }

  TOffscreenBackend backend;
  // Error boxes are printed to standard error instead.
  backend.OnErrorBox = [](const std::string&, const std::string& text) {
    std::cerr << "error: " << text << "\n";
  };
  GraphicsArchiveName = o.archive;
  int status = 0;
  try {
    TApplication app(backend);
    app.Initialize();
    app.Title = "Tobrix Engine beta build 0.03";
    app.CreateForm(MainForm);
    app.ShowMainForm();
    // The scene is written once, after the form is shown and before any frame runs.
    if (scene.is_open()) WriteScene(scene, *MainForm->DXSpriteEngine->Engine());

    int64_t frame = 0;
    // The frame number last saved, so the final save does not write the same frame twice. Because
    // it starts at 0, a run with no frames saves nothing.
    int64_t lastPng = 0;
    auto png = [&](int64_t n) {
      // With PNGs off, or before anything has been presented, this returns true without writing.
      if (o.pngDir.empty() || n == lastPng || backend.Screen().empty()) return true;
      lastPng = n;
      char name[32];
      // Frame 42 gives "/frame_00042.png".
      std::snprintf(name, sizeof name, "/frame_%05lld.png", static_cast<long long>(n));
      return WritePng(o.pngDir + name, backend.Screen(), backend.ScreenWidth(),
                      backend.ScreenHeight());
    };
    for (const TReplayStep& step : steps) {
      // Keys are released at each step, so only the keys the step lists are held during its
      // frames.
      backend.ReleaseAllKeys();
      for (uint16_t key : step.Keys) backend.SetKeyDown(key, true);
      if (step.Escape) backend.QueueKeyDown(VK_ESCAPE);
      // Pending messages are handled before the step's frames; if they end the application, the
      // remaining steps are skipped.
      while (app.HandleMessage()) {
      }
      if (app.Terminated()) break;
      for (int32_t i = 0; i < step.Frames; ++i) {
        // Each frame's clock moves by exactly the step's lag before Idle runs, which makes the
        // frames depend on the script alone.
        backend.AdvanceTime(static_cast<uint32_t>(step.Lag));
        app.Idle();
        ++frame;
        if (trace.is_open()) WriteTraceRow(trace, frame, step.Lag);
        // A failed save sets status 1 but the replay goes on.
        if (frame % o.pngEvery == 0 && !png(frame)) {
          std::cerr << "tobrix-replay: cannot write PNG in " << o.pngDir << "\n";
          status = 1;
        }
      }
    }
    // The last frame is saved even when it is not a multiple of pngEvery.
    if (!png(frame)) {
      std::cerr << "tobrix-replay: cannot write PNG in " << o.pngDir << "\n";
      status = 1;
    }
    // The forms are destroyed and the global cleared while the application still exists.
    app.DestroyForms();
    MainForm = nullptr;
  } catch (const std::exception& e) {
    std::cerr << "tobrix-replay: " << e.what() << "\n";
    return 1;
  }
  // A failed flush of either output turns the exit status to 1.
  if (trace.is_open() && !trace.flush()) status = 1;
  if (scene.is_open() && !scene.flush()) status = 1;
  return status;
}
