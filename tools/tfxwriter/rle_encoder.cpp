#include "rle_encoder.h"

#include <algorithm>
#include <stdexcept>

namespace {

constexpr size_t kMaxRun = 255;

// Length of the run at the row's position i in which every pixel equals its
// neighbour two places to the left: one colour for RLE8's runs, a pair of
// alternating colours for RLE4's.
size_t RunLength(std::span<const uint8_t> row, size_t i, size_t period) {
  size_t n = 1;
  while (i + n < row.size() && n < kMaxRun) {
    // Within the first period every pixel is free: it sets the pattern.
    if (n >= period && row[i + n] != row[i + n - period])
      break;
    ++n;
  }
  return n;
}

// Each rule that differs between the two encodings.
struct TRleRules {
  size_t period;        // 1: runs of one colour; 2: runs of two alternating colours
  size_t pixelsPerByte; // in absolute runs
  size_t worthwhileRun; // an encoded run at least this long interrupts an absolute run
};

void EncodeRow(std::span<const uint8_t> row, const TRleRules& rules, std::vector<uint8_t>& out) {
  size_t i = 0;
  while (i < row.size()) {
    const size_t run = RunLength(row, i, rules.period);
    if (run >= rules.worthwhileRun || run == row.size() - i) {
      out.push_back(static_cast<uint8_t>(run));
      out.push_back(rules.period == 1 ? row[i]
                                      : static_cast<uint8_t>((row[i] << 4) | row[i + (run > 1)]));
      i += run;
      continue;
    }
    size_t end = i + 1;
    while (end < row.size() && end - i < kMaxRun &&
           RunLength(row, end, rules.period) < rules.worthwhileRun)
      ++end;
    const size_t count = end - i;
    if (count < 3) {
      // Too short for an absolute run, which needs at least three pixels.
      for (size_t k = i; k < end;) {
        const size_t n = std::min(RunLength(row, k, rules.period), end - k);
        out.push_back(static_cast<uint8_t>(n));
        out.push_back(rules.period == 1 ? row[k]
                                        : static_cast<uint8_t>((row[k] << 4) | row[k + (n > 1)]));
        k += n;
      }
    } else {
      out.push_back(0);
      out.push_back(static_cast<uint8_t>(count));
      size_t bytes = 0;
      if (rules.pixelsPerByte == 1) {
        out.insert(out.end(), row.begin() + static_cast<ptrdiff_t>(i),
                   row.begin() + static_cast<ptrdiff_t>(end));
        bytes = count;
      } else {
        for (size_t k = i; k < end; k += 2) {
          const uint8_t low = k + 1 < end ? row[k + 1] : 0;
          out.push_back(static_cast<uint8_t>((row[k] << 4) | low));
          ++bytes;
        }
      }
      if (bytes % 2 != 0)
        out.push_back(0); // absolute runs end on a 16-bit boundary
    }
    i = end;
  }
}

std::vector<uint8_t> Encode(std::span<const uint8_t> pixels, int32_t width, int32_t height,
                            const TRleRules& rules, uint8_t maxValue) {
  if (width <= 0 || height <= 0)
    throw std::invalid_argument("run-length encoding needs a non-empty image");
  const size_t w = static_cast<size_t>(width);
  if (pixels.size() != w * static_cast<size_t>(height))
    throw std::invalid_argument("pixel count does not match the image size");
  if (std::any_of(pixels.begin(), pixels.end(), [&](uint8_t p) { return p > maxValue; }))
    throw std::invalid_argument("pixel value too large for the encoding");

  std::vector<uint8_t> out;
  for (int32_t y = 0; y < height; ++y) {
    if (y > 0) {
      out.push_back(0); // end of line
      out.push_back(0);
    }
    EncodeRow(pixels.subspan(static_cast<size_t>(y) * w, w), rules, out);
  }
  out.push_back(0); // end of bitmap
  out.push_back(1);
  return out;
}

} // namespace

std::vector<uint8_t> TRleEncoder::EncodeRle8(std::span<const uint8_t> pixels, int32_t width,
                                             int32_t height) {
  return Encode(pixels, width, height, TRleRules{1, 1, 3}, 255);
}

std::vector<uint8_t> TRleEncoder::EncodeRle4(std::span<const uint8_t> pixels, int32_t width,
                                             int32_t height) {
  return Encode(pixels, width, height, TRleRules{2, 2, 4}, 15);
}
