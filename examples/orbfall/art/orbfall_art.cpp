// orbfall-art: draws every picture of Orbfall as a PNG, writes the archive.json that
// tfxpack packs them from, and synthesises the sound effects as WAV files.
//
//   orbfall-art PICTURE_DIR SOUND_DIR [ICON.png]
//
// Everything is computed from formulas: the same build always gives the same bytes.
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Rgba {
  uint8_t R = 0, G = 0, B = 0, A = 0;
};

// A picture being drawn: a strip of equal frames side by side.
class Canvas {
public:
  Canvas(int frameWidth, int frameHeight, int frames)
      : frameWidth_(frameWidth), frameHeight_(frameHeight),
        pixels_(static_cast<size_t>(frameWidth * frames * frameHeight)), frames_(frames) {}

  int FrameWidth() const { return frameWidth_; }
  int FrameHeight() const { return frameHeight_; }
  int Frames() const { return frames_; }

  // Calls paint for every pixel of every frame with the frame number and the pixel's
  // centre relative to the frame's centre, in pixels.
  void Paint(const std::function<Rgba(int frame, double x, double y)>& paint) {
    const int width = frameWidth_ * frames_;
    for (int f = 0; f < frames_; ++f)
      for (int y = 0; y < frameHeight_; ++y)
        for (int x = 0; x < frameWidth_; ++x)
          pixels_[static_cast<size_t>(y * width + f * frameWidth_ + x)] =
              paint(f, x + 0.5 - frameWidth_ / 2.0, y + 0.5 - frameHeight_ / 2.0);
  }

  // Keyed: every pixel either opaque or fuchsia with alpha 0, as the archive takes
  // them; otherwise the alpha is written as drawn (for the icon).
  bool WritePng(const std::string& path, bool keyed = true) const {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
      return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
      png_destroy_write_struct(&png, &info);
      std::fclose(file);
      return false;
    }
    const int width = frameWidth_ * frames_;
    png_init_io(png, file);
    png_set_IHDR(png, info, width, frameHeight_, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<uint8_t> row(static_cast<size_t>(width) * 4);
    for (int y = 0; y < frameHeight_; ++y) {
      for (int x = 0; x < width; ++x) {
        const Rgba& p = pixels_[static_cast<size_t>(y * width + x)];
        // Pixels are either opaque or not drawn at all: the archive keys them out.
        const bool opaque = p.A >= 128;
        row[x * 4 + 0] = opaque || !keyed ? p.R : 255;
        row[x * 4 + 1] = opaque || !keyed ? p.G : 0;
        row[x * 4 + 2] = opaque || !keyed ? p.B : 255;
        row[x * 4 + 3] = keyed ? (opaque ? 255 : 0) : p.A;
      }
      png_write_row(png, row.data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return std::fclose(file) == 0;
  }

private:
  int frameWidth_;
  int frameHeight_;
  std::vector<Rgba> pixels_;
  int frames_;
};

uint8_t Channel(double v) {
  return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0));
}

Rgba Colour(double r, double g, double b) {
  return {Channel(r), Channel(g), Channel(b), 255};
}

// A small deterministic hash of a lattice point, in [0, 1).
double Hash(int x, int y, int salt) {
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
               static_cast<uint32_t>(salt) * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return ((h ^ (h >> 16)) & 0xFFFFFF) / double(0x1000000);
}

// The sea: two 64 x 64 tiles of deep water with wave crests, the second with a patch
// of foam. The crest curves repeat across the tile's edges so the map is seamless.
Canvas DrawSea() {
  Canvas c(64, 64, 2);
  c.Paint([](int frame, double x, double y) {
    const double u = (x + 32) / 64.0, v = (y + 32) / 64.0;
    const double wave = std::sin(2 * kPi * (u * 2 + v)) * 0.5 + std::sin(2 * kPi * (v * 3 - u));
    double light = 0.25 + 0.08 * wave;
    if (std::fmod(v * 4 + 0.15 * std::sin(2 * kPi * u * 2), 1.0) < 0.06)
      light += 0.18;
    if (frame == 1) {
      const double foam = std::hypot(u - 0.5, (v - 0.5) * 1.6);
      if (foam < 0.18 && Hash(static_cast<int>(u * 16), static_cast<int>(v * 16), 7) > 0.35)
        light += 0.35;
    }
    return Colour(0.05 + light * 0.3, 0.18 + light * 0.6, 0.35 + light * 0.9);
  });
  return c;
}

// The player's glider seen from above: an arrow-shaped hull with a lit ridge and two
// frames of engine flame.
Canvas DrawShip() {
  Canvas c(40, 48, 2);
  c.Paint([](int frame, double x, double y) {
    const double ax = std::abs(x);
    // Hull: a triangle from the nose at the top to the wings at y = 12.
    if (y > -22 && y < 12 && ax < (y + 22) * 0.55 && !(y > 4 && ax < 6 && ax > 3)) {
      const double ridge = 1 - ax / 20;
      const double shade = 0.45 + 0.45 * ridge + (x < 0 ? 0.1 : -0.05);
      if (std::hypot(x, y + 4) < 4.5)
        return Colour(0.3, 0.9, 1.0); // the canopy
      return Colour(shade * 0.95, shade * 0.9, shade * 0.8);
    }
    // Flame under the tail, longer in the second frame.
    const double length = frame == 0 ? 8 : 13;
    if (y >= 12 && y < 12 + length && ax < 4 * (1 - (y - 12) / length)) {
      const double t = (y - 12) / length;
      return Colour(1.0, 0.9 - 0.6 * t, 0.3 - 0.3 * t);
    }
    return Rgba{};
  });
  return c;
}

// An orb to catch: a glowing gold sphere whose highlight turns around in eight frames.
Canvas DrawOrb() {
  Canvas c(24, 24, 8);
  c.Paint([](int frame, double x, double y) {
    const double r = std::hypot(x, y);
    if (r > 10.5)
      return Rgba{};
    const double angle = 2 * kPi * frame / 8;
    const double hx = 4 * std::cos(angle), hy = -3 + 1.5 * std::sin(angle);
    const double glow = 1 - std::hypot(x - hx, y - hy) / 14;
    const double rim = r > 9 ? 0.6 : 1.0;
    return Colour((0.65 + 0.4 * glow) * rim, (0.45 + 0.45 * glow) * rim, 0.1 + 0.5 * glow * glow);
  });
  return c;
}

// A rock that tumbles down: a lumpy grey disc with craters, turning in six frames.
Canvas DrawRock() {
  Canvas c(40, 40, 6);
  c.Paint([](int frame, double x, double y) {
    const double turn = 2 * kPi * frame / 6;
    const double a = std::atan2(y, x) - turn;
    const double radius = 15 + 2.5 * std::sin(3 * a) + 1.5 * std::cos(5 * a + 1);
    const double r = std::hypot(x, y);
    if (r > radius)
      return Rgba{};
    const double rx = x * std::cos(turn) + y * std::sin(turn);
    const double ry = -x * std::sin(turn) + y * std::cos(turn);
    double shade = 0.55 - 0.25 * (r / radius) + 0.15 * (-x - y) / 30;
    if (std::hypot(rx - 5, ry + 3) < 3.5 || std::hypot(rx + 6, ry - 5) < 2.5)
      shade -= 0.15;
    return Colour(shade * 0.95, shade * 0.85, shade * 0.75);
  });
  return c;
}

// A burst: a ring that widens and thins over six frames, in the given colour.
Canvas DrawBurst(double r, double g, double b) {
  Canvas c(40, 40, 6);
  c.Paint([=](int frame, double x, double y) {
    const double radius = 4 + frame * 3.0, width = 5 - frame * 0.6;
    const double d = std::abs(std::hypot(x, y) - radius);
    const double a = std::atan2(y, x);
    if (d > width || std::sin(a * 8 + frame) < -0.6)
      return Rgba{};
    const double heat = 1 - d / width;
    return Colour(r * (0.6 + 0.4 * heat), g * (0.6 + 0.4 * heat), b * (0.6 + 0.4 * heat));
  });
  return c;
}

// The menu icon: a golden orb falling past a wave, on a round patch of sea, with
// soft edges.
Canvas DrawIcon() {
  Canvas c(128, 128, 1);
  c.Paint([](int, double x, double y) {
    const double r = std::hypot(x, y);
    const double edge = std::clamp(62 - r, 0.0, 1.0);
    if (edge <= 0)
      return Rgba{};
    Rgba p;
    const double orb = std::hypot(x - 8, y + 10);
    if (orb < 30) {
      const double glow = 1 - std::hypot(x - 16, y + 20) / 40;
      p = Colour(0.65 + 0.4 * glow, 0.45 + 0.45 * glow, 0.1 + 0.5 * glow * glow);
    } else {
      const double wave = std::sin(x / 9 + 1) * 5 + 34;
      const double light = y > wave ? 0.35 : 0.2 + 0.1 * std::sin((x + y) / 6);
      p = Colour(0.05 + light * 0.3, 0.18 + light * 0.6, 0.35 + light * 0.9);
    }
    p.A = Channel(edge);
    return p;
  });
  return c;
}

// ---- Sounds ----

// Writes 16-bit mono PCM at rate samples per second.
bool WriteWav(const std::string& path, const std::vector<int16_t>& samples, uint32_t rate) {
  std::ofstream out(path, std::ios::binary);
  auto u32 = [&out](uint32_t v) {
    for (int i = 0; i < 4; ++i)
      out.put(static_cast<char>(v >> (8 * i)));
  };
  auto u16 = [&out](uint16_t v) {
    out.put(static_cast<char>(v & 0xFF));
    out.put(static_cast<char>(v >> 8));
  };
  const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
  out.write("RIFF", 4);
  u32(36 + dataBytes);
  out.write("WAVEfmt ", 8);
  u32(16);
  u16(1); // PCM
  u16(1); // mono
  u32(rate);
  u32(rate * 2);
  u16(2);
  u16(16);
  out.write("data", 4);
  u32(dataBytes);
  for (int16_t s : samples)
    u16(static_cast<uint16_t>(s));
  return static_cast<bool>(out.flush());
}

constexpr uint32_t kRate = 22050;

// Renders seconds of sound from a function of time giving a value in [-1, 1].
std::vector<int16_t> Synth(double seconds, const std::function<double(double t)>& wave) {
  std::vector<int16_t> samples(static_cast<size_t>(seconds * kRate));
  for (size_t i = 0; i < samples.size(); ++i) {
    const double v = std::clamp(wave(static_cast<double>(i) / kRate), -1.0, 1.0);
    samples[i] = static_cast<int16_t>(std::lround(v * 30000));
  }
  return samples;
}

// A bright chirp rising over two notes.
std::vector<int16_t> PickupSound() {
  return Synth(0.16, [](double t) {
    const double f = t < 0.06 ? 880 : 1320;
    const double envelope = std::exp(-t * 18);
    return 0.6 * envelope * (std::sin(2 * kPi * f * t) > 0 ? 1 : -1) * 0.5 +
           0.3 * envelope * std::sin(2 * kPi * f * 2 * t);
  });
}

// A crunch: filtered noise over a falling thud.
std::vector<int16_t> HitSound() {
  uint32_t state = 12345;
  double low = 0;
  return Synth(0.35, [&](double t) {
    state = state * 1664525u + 1013904223u;
    const double noise = (state >> 8) / double(1 << 24) * 2 - 1;
    low += (noise - low) * 0.25;
    const double thud = std::sin(2 * kPi * (120 - 150 * t) * t);
    return std::exp(-t * 9) * (0.7 * low + 0.5 * thud);
  });
}

// Three falling notes.
std::vector<int16_t> GameOverSound() {
  return Synth(0.9, [](double t) {
    const double notes[] = {392, 311, 196};
    const int n = std::min(2, static_cast<int>(t / 0.3));
    const double local = t - n * 0.3;
    const double f = notes[n];
    return 0.5 * std::exp(-local * 4) *
           (std::sin(2 * kPi * f * t) + 0.3 * std::sin(2 * kPi * f * 1.5 * t));
  });
}

// The theme: eight bars at 120 beats a minute (16 s) in A minor, made to loop: a
// plucked bass on every beat, an arpeggio in eighths over it and a soft pad holding
// each bar's chord. Every note ends within its bar, so the end meets the start.
std::vector<int16_t> ThemeMusic() {
  constexpr double kBeat = 0.5;
  constexpr double kBar = 4 * kBeat;
  // Chord roots of the eight bars, in semitones from A (220 Hz): Am F C G Am F G E.
  constexpr int kRoots[8] = {0, -4, 3, -2, 0, -4, -2, -5};
  // Whether each bar's chord is minor.
  constexpr bool kMinor[8] = {true, false, false, false, true, false, false, false};
  auto hz = [](double semitones) { return 220.0 * std::pow(2.0, semitones / 12.0); };
  auto pluck = [](double f, double t, double decay) {
    return std::exp(-t * decay) * (std::sin(2 * kPi * f * t) + 0.35 * std::sin(4 * kPi * f * t));
  };
  return Synth(8 * kBar, [&](double t) {
    const int bar = std::min(7, static_cast<int>(t / kBar));
    const double inBar = t - bar * kBar;
    const int root = kRoots[bar];
    const int third = kMinor[bar] ? 3 : 4;
    const int chord[4] = {root, root + third, root + 7, root + 12};

    const double inBeat = std::fmod(inBar, kBeat);
    const double bass = pluck(hz(root - 12), inBeat, 6.0);

    const int eighth = static_cast<int>(inBar / (kBeat / 2));
    const double inEighth = std::fmod(inBar, kBeat / 2);
    constexpr int kPattern[8] = {0, 1, 2, 3, 2, 1, 2, 3};
    const double arpeggio = pluck(hz(chord[kPattern[eighth % 8]] + 12), inEighth, 10.0);

    // The pad swells in and out within the bar, so bars join without a click.
    const double swell = std::sin(kPi * inBar / kBar);
    double pad = 0;
    for (int i = 0; i < 3; ++i)
      pad += std::sin(2 * kPi * hz(chord[i]) * t);

    return 0.32 * bass + 0.2 * arpeggio + 0.06 * swell * pad;
  });
}

struct PictureEntry {
  const char* Name;
  Canvas Picture;
};

} // namespace

int main(int argc, char** argv) {
  if (argc < 3 || argc > 5) {
    std::fputs("usage: orbfall-art PICTURE_DIR SOUND_DIR [ICON.png [MUSIC.wav]]\n", stderr);
    return 2;
  }
  if (argc >= 4 && !DrawIcon().WritePng(argv[3], false)) {
    std::fprintf(stderr, "orbfall-art: cannot write %s\n", argv[3]);
    return 1;
  }
  const std::filesystem::path pictureDir = argv[1], soundDir = argv[2];
  std::error_code ec;
  std::filesystem::create_directories(pictureDir, ec);
  std::filesystem::create_directories(soundDir, ec);

  const std::vector<PictureEntry> pictures = {
      {"sea", DrawSea()},
      {"ship", DrawShip()},
      {"orb", DrawOrb()},
      {"rock", DrawRock()},
      {"burst_gold", DrawBurst(1.0, 0.85, 0.3)},
      {"burst_red", DrawBurst(1.0, 0.35, 0.2)},
  };
  std::string manifest = "{\n  \"componentName\": \"OrbfallPictures\",\n  \"items\": [\n";
  for (size_t i = 0; i < pictures.size(); ++i) {
    const PictureEntry& p = pictures[i];
    const std::string file = std::string(p.Name) + ".png";
    if (!p.Picture.WritePng((pictureDir / file).string())) {
      std::fprintf(stderr, "orbfall-art: cannot write %s\n", file.c_str());
      return 1;
    }
    const bool transparent = std::string(p.Name) != "sea";
    manifest += "    {\"name\": \"" + std::string(p.Name) + "\", \"file\": \"" + file +
                "\", \"patternWidth\": " + std::to_string(p.Picture.FrameWidth()) +
                ", \"patternHeight\": " + std::to_string(p.Picture.FrameHeight()) +
                ", \"transparent\": " + (transparent ? "true" : "false") +
                ", \"transparentColor\": \"clFuchsia\"}" + (i + 1 < pictures.size() ? "," : "") +
                "\n";
  }
  manifest += "  ]\n}\n";
  std::ofstream(pictureDir / "archive.json", std::ios::binary) << manifest;

  const bool soundsWritten = WriteWav((soundDir / "pickup.wav").string(), PickupSound(), kRate) &&
                             WriteWav((soundDir / "hit.wav").string(), HitSound(), kRate) &&
                             WriteWav((soundDir / "gameover.wav").string(), GameOverSound(), kRate);
  if (!soundsWritten) {
    std::fputs("orbfall-art: cannot write the sounds\n", stderr);
    return 1;
  }
  // The theme is written as a wave file for the build to encode.
  if (argc == 5 && !WriteWav(argv[4], ThemeMusic(), kRate)) {
    std::fprintf(stderr, "orbfall-art: cannot write %s\n", argv[4]);
    return 1;
  }
  return 0;
}
