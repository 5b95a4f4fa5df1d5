// Bitmap decoding: ReadImage + MakeDrawable against SDL's own BMP loader on the
// same bitmaps (SDL gets them with a 14-byte file header in front), and the copy of
// decoded pictures onto a 16-bit surface.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "dib.h"
#include <tobrix/platform/stream.h>

using namespace tobrix;

namespace {

void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

std::vector<uint8_t> InfoHeader(int32_t width, int32_t height, int bitCount, uint32_t compression,
                                uint32_t sizeImage, uint32_t colorsUsed) {
  std::vector<uint8_t> out;
  Put32(out, 40);
  Put32(out, static_cast<uint32_t>(width));
  Put32(out, static_cast<uint32_t>(height));
  Put16(out, 1);
  Put16(out, static_cast<uint32_t>(bitCount));
  Put32(out, compression);
  Put32(out, sizeImage);
  Put32(out, 2835);
  Put32(out, 2835);
  Put32(out, colorsUsed);
  Put32(out, 0);
  return out;
}

// A deterministic pseudo-random sequence, so every run decodes the same bytes.
struct TNoise {
  uint32_t state = 12345;
  uint32_t Next() {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
  }
};

// An 800 x 380 24-bit picture: smooth gradients with some noise, like a photo-like
// sky band.
std::vector<uint8_t> MakeBitmap24() {
  const int width = 800, height = 380;
  const int rowBytes = (width * 24 + 31) / 32 * 4;
  std::vector<uint8_t> dib = InfoHeader(width, height, 24, 0, 0, 0);
  TNoise noise;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      dib.push_back(static_cast<uint8_t>(x / 4 + noise.Next() % 8));
      dib.push_back(static_cast<uint8_t>(y / 2 + noise.Next() % 8));
      dib.push_back(static_cast<uint8_t>((x + y) / 5));
    }
    dib.insert(dib.end(), static_cast<size_t>(rowBytes - width * 3), 0);
  }
  return dib;
}

// A 440 x 64 RLE8 picture like a sprite strip: long runs of the background colour
// around shapes with runs and literal stretches of other colours.
std::vector<uint8_t> MakeBitmapRle8() {
  const int width = 440, height = 64;
  TNoise noise;
  std::vector<uint8_t> rle;
  for (int y = 0; y < height; ++y) {
    std::vector<uint8_t> row(static_cast<size_t>(width), 0);
    for (int x = 0; x < width; ++x) {
      const int cell = x % 55;
      if (cell >= 10 && cell < 45 && y > 4 && y < 60)
        row[static_cast<size_t>(x)] =
            static_cast<uint8_t>(cell < 20 || cell >= 35 ? 40 + (y / 8) : 100 + noise.Next() % 60);
    }
    // Encode: runs of 3 or more as encoded runs, other stretches as absolute runs.
    int x = 0;
    while (x < width) {
      int run = 1;
      while (x + run < width && run < 255 &&
             row[static_cast<size_t>(x + run)] == row[static_cast<size_t>(x)])
        ++run;
      if (run >= 3) {
        rle.push_back(static_cast<uint8_t>(run));
        rle.push_back(row[static_cast<size_t>(x)]);
        x += run;
        continue;
      }
      int literal = 0;
      while (x + literal < width && literal < 255) {
        const size_t i = static_cast<size_t>(x + literal);
        if (i + 2 < row.size() && row[i] == row[i + 1] && row[i] == row[i + 2])
          break;
        ++literal;
      }
      if (literal < 3) {
        // An absolute run needs at least three pixels: one encoded run per pixel.
        for (int i = 0; i < literal; ++i) {
          rle.push_back(1);
          rle.push_back(row[static_cast<size_t>(x + i)]);
        }
      } else {
        rle.push_back(0);
        rle.push_back(static_cast<uint8_t>(literal));
        rle.insert(rle.end(), row.begin() + x, row.begin() + x + literal);
        if (literal & 1)
          rle.push_back(0);
      }
      x += literal;
    }
    rle.push_back(0);
    rle.push_back(y == height - 1 ? 1 : 0); // end of line, end of bitmap on the last
  }
  std::vector<uint8_t> dib = InfoHeader(width, height, 8, 1, static_cast<uint32_t>(rle.size()), 0);
  for (int i = 0; i < 256; ++i) {
    dib.push_back(static_cast<uint8_t>(i));
    dib.push_back(static_cast<uint8_t>(255 - i));
    dib.push_back(static_cast<uint8_t>(i * 7));
    dib.push_back(0);
  }
  dib.insert(dib.end(), rle.begin(), rle.end());
  return dib;
}

// The same bitmap as a file: "BM", file size, reserved, offset of the pixel data.
std::vector<uint8_t> WithFileHeader(const std::vector<uint8_t>& dib, uint32_t pixelOffset) {
  std::vector<uint8_t> file = {'B', 'M'};
  Put32(file, static_cast<uint32_t>(dib.size() + 14));
  Put32(file, 0);
  Put32(file, 14 + pixelOffset);
  file.insert(file.end(), dib.begin(), dib.end());
  return file;
}

const std::vector<uint8_t>& Bitmap24() {
  static const std::vector<uint8_t> dib = MakeBitmap24();
  return dib;
}
const std::vector<uint8_t>& BitmapRle8() {
  static const std::vector<uint8_t> dib = MakeBitmapRle8();
  return dib;
}

void DecodeDIB(benchmark::State& state, const std::vector<uint8_t>& dib, int64_t pixels) {
  for (auto _ : state) {
    TMemoryStream stream(dib.data(), static_cast<int64_t>(dib.size()));
    TDIB picture;
    picture.ReadImage(stream);
    picture.MakeDrawable();
    benchmark::DoNotOptimize(picture.Image().Bits());
  }
  state.SetItemsProcessed(state.iterations() * pixels);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(dib.size()));
}

void DecodeSDL(benchmark::State& state, const std::vector<uint8_t>& file, int64_t pixels) {
  for (auto _ : state) {
    SDL_Surface* surface =
        SDL_LoadBMP_RW(SDL_RWFromConstMem(file.data(), static_cast<int>(file.size())), 1);
    if (!surface) {
      state.SkipWithError(SDL_GetError());
      return;
    }
    benchmark::DoNotOptimize(surface->pixels);
    SDL_FreeSurface(surface);
  }
  state.SetItemsProcessed(state.iterations() * pixels);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(file.size() - 14));
}

void BM_Decode24_DIB(benchmark::State& state) {
  DecodeDIB(state, Bitmap24(), 800 * 380);
}
void BM_Decode24_SDL(benchmark::State& state) {
  static const std::vector<uint8_t> file = WithFileHeader(Bitmap24(), 40);
  DecodeSDL(state, file, 800 * 380);
}
void BM_DecodeRle8_DIB(benchmark::State& state) {
  DecodeDIB(state, BitmapRle8(), 440 * 64);
}
void BM_DecodeRle8_SDL(benchmark::State& state) {
  static const std::vector<uint8_t> file = WithFileHeader(BitmapRle8(), 40 + 1024);
  DecodeSDL(state, file, 440 * 64);
}

// The copy of a decoded picture onto a 16-bit surface, as every surface rebuild
// does it.
void DrawTo16(benchmark::State& state, const std::vector<uint8_t>& dib) {
  TMemoryStream stream(dib.data(), static_cast<int64_t>(dib.size()));
  TDIB picture;
  picture.ReadImage(stream);
  picture.MakeDrawable();
  const int32_t width = picture.Width(), height = picture.Height();
  std::vector<uint8_t> surface(static_cast<size_t>(width) * static_cast<size_t>(height) * 2);
  const TPixelTarget target{surface.data(), width * 2, width, height, 16};
  for (auto _ : state) {
    picture.DrawTo(target, TRect{0, 0, width, height});
    benchmark::DoNotOptimize(surface.data());
  }
  state.SetItemsProcessed(state.iterations() * width * height);
}
void BM_DrawTo16_From24(benchmark::State& state) {
  DrawTo16(state, Bitmap24());
}
void BM_DrawTo16_From8(benchmark::State& state) {
  DrawTo16(state, BitmapRle8());
}

} // namespace

BENCHMARK(BM_Decode24_DIB);
BENCHMARK(BM_Decode24_SDL);
BENCHMARK(BM_DecodeRle8_DIB);
BENCHMARK(BM_DecodeRle8_SDL);
BENCHMARK(BM_DrawTo16_From24);
BENCHMARK(BM_DrawTo16_From8);

BENCHMARK_MAIN();
