#include <tobrix/platform/direct_draw_surface.h>

#include <algorithm>
#include <cstring>
#include <new>

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#include <immintrin.h>
#define TOBRIX_X86_DISPATCH 1
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "pixel_format.h"
#include <tobrix/platform/direct_draw.h>
#include <tobrix/platform/direct_draw_surface_canvas.h>
#include <tobrix/platform/exceptions.h>
#include <tobrix/platform/graphic.h>

namespace tobrix {

namespace {

// Largest side of a surface that video memory takes. A longer strip is made in
// system memory instead, as a surface that video memory cannot hold is; the memory
// budgets alone decide whether it can be made at all.
constexpr int32_t kMaxVideoSide = 16384;

uint32_t ReadPixel(const uint8_t* p, int bitCount) {
  switch (bitCount) {
  case 8:
    return p[0];
  case 16:
    return static_cast<uint32_t>(p[0] | (p[1] << 8));
  case 24:
    return static_cast<uint32_t>(p[0] | (p[1] << 8) | (p[2] << 16));
  case 32:
    return static_cast<uint32_t>(p[0] | (p[1] << 8) | (p[2] << 16)) |
           (static_cast<uint32_t>(p[3]) << 24);
  default:
    return 0;
  }
}

void WritePixel(uint8_t* p, int bitCount, uint32_t v) {
  const int bytes = bitCount / 8;
  for (int i = 0; i < bytes; ++i)
    p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// Copies one row of 16-bit pixels, leaving out those equal to key. Written as a
// compare-and-select over whole vectors so that a row costs about what memcpy does.
void CopyRowKeyed16(uint16_t* dst, const uint16_t* src, int32_t n, uint16_t key) {
  int32_t i = 0;
#if defined(__SSE2__)
  const __m128i k = _mm_set1_epi16(static_cast<short>(key));
  for (; i + 8 <= n; i += 8) {
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
    const __m128i isKey = _mm_cmpeq_epi16(s, k);
    const __m128i out = _mm_or_si128(_mm_and_si128(isKey, d), _mm_andnot_si128(isKey, s));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), out);
  }
#endif
  for (; i < n; ++i)
    if (src[i] != key)
      dst[i] = src[i];
}

// A keyed copy of a w x h block of 16-bit pixels, rows pitch bytes apart.
using TKeyedCopy16 = void (*)(uint8_t* d, int32_t dPitch, const uint8_t* s, int32_t sPitch,
                              int32_t w, int32_t h, uint16_t key);

void CopyKeyed16(uint8_t* d, int32_t dPitch, const uint8_t* s, int32_t sPitch, int32_t w, int32_t h,
                 uint16_t key) {
  for (int32_t row = 0; row < h; ++row, s += sPitch, d += dPitch)
    CopyRowKeyed16(reinterpret_cast<uint16_t*>(d), reinterpret_cast<const uint16_t*>(s), w, key);
}

#if defined(TOBRIX_X86_DISPATCH)
// The program is built for the baseline instruction set, in which the row copy above
// moves 16 bytes per step while memcpy picks the widest vectors the processor has; the
// wider copies below are chosen at run time (KeyedCopy16) so that the keyed copy keeps
// up with memcpy.

// 16 pixels per step as a compare and blend; the rest of the row as above.
__attribute__((target("avx2"))) void CopyKeyed16Avx2(uint8_t* d, int32_t dPitch, const uint8_t* s,
                                                     int32_t sPitch, int32_t w, int32_t h,
                                                     uint16_t key) {
  const __m256i k = _mm256_set1_epi16(static_cast<short>(key));
  for (int32_t row = 0; row < h; ++row, s += sPitch, d += dPitch) {
    auto* dst = reinterpret_cast<uint16_t*>(d);
    const auto* src = reinterpret_cast<const uint16_t*>(s);
    int32_t i = 0;
    for (; i + 16 <= w; i += 16) {
      const __m256i sv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
      const __m256i dv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + i));
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i),
                          _mm256_blendv_epi8(sv, dv, _mm256_cmpeq_epi16(sv, k)));
    }
    if (i < w)
      CopyRowKeyed16(dst + i, src + i, w - i, key);
  }
}

// 32 pixels per step: the key test gives a mask of the pixels to keep and only those
// are stored, so the destination is never read; the row's last, partial step is
// masked to the row, so nothing outside it is read or written.
__attribute__((target("avx512bw"))) void CopyKeyed16Avx512(uint8_t* d, int32_t dPitch,
                                                           const uint8_t* s, int32_t sPitch,
                                                           int32_t w, int32_t h, uint16_t key) {
  const __m512i k = _mm512_set1_epi16(static_cast<short>(key));
  const int32_t whole = w & ~31;
  const auto tail = static_cast<__mmask32>((1u << (w & 31)) - 1u);
  for (int32_t row = 0; row < h; ++row, s += sPitch, d += dPitch) {
    auto* dst = reinterpret_cast<uint16_t*>(d);
    const auto* src = reinterpret_cast<const uint16_t*>(s);
    for (int32_t i = 0; i < whole; i += 32) {
      const __m512i sv = _mm512_loadu_si512(src + i);
      _mm512_mask_storeu_epi16(dst + i, _mm512_cmpneq_epi16_mask(sv, k), sv);
    }
    if (tail) {
      const __m512i sv = _mm512_maskz_loadu_epi16(tail, src + whole);
      _mm512_mask_storeu_epi16(dst + whole, tail & _mm512_cmpneq_epi16_mask(sv, k), sv);
    }
  }
}

TKeyedCopy16 ChooseKeyedCopy16() {
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx512bw"))
    return CopyKeyed16Avx512;
  if (__builtin_cpu_supports("avx2"))
    return CopyKeyed16Avx2;
  return CopyKeyed16;
}

// The widest keyed copy this processor (and its operating system) can run.
const TKeyedCopy16 KeyedCopy16 = ChooseKeyedCopy16();
#else
const TKeyedCopy16 KeyedCopy16 = CopyKeyed16;
#endif

} // namespace

TDirectDrawSurface::TDirectDrawSurface(TDirectDraw* dd) : dd_(dd) {
  if (dd_) {
    bitCount_ = dd_->BitCount();
    dd_->surfaces_.push_back(this);
  }
}

TDirectDrawSurface::~TDirectDrawSurface() {
  canvas_.reset();
  Free();
  if (dd_) {
    auto& list = dd_->surfaces_;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
  }
}

void TDirectDrawSurface::Free() {
  if (reserved_ && dd_)
    dd_->Release(reserved_, reservedInSystem_);
  reserved_ = 0;
  std::vector<uint8_t>().swap(pixels_);
  width_ = height_ = pitch_ = 0;
  locked_ = false;
  dcHeld_ = false;
}

std::optional<TSurfaceLayout> TDirectDrawSurface::Layout(int32_t w, int32_t h, int bitCount,
                                                         uint64_t maxBytes) {
  if (w <= 0 || h <= 0 || bitCount < 8)
    return std::nullopt;
  // Rows are whole 32-bit words; a row that does not fit the 32-bit pitch is refused.
  // Below 2^31 x 2^31 the product cannot overflow 64 bits.
  const int64_t pitch = (int64_t{w} * (bitCount / 8) + 3) & ~int64_t{3};
  if (pitch > INT32_MAX)
    return std::nullopt;
  const int64_t bytes = pitch * h;
  if (static_cast<uint64_t>(bytes) > maxBytes)
    return std::nullopt;
  return TSurfaceLayout{static_cast<int32_t>(pitch), bytes};
}

bool TDirectDrawSurface::SetSize(int32_t w, int32_t h) {
  Free();
  lost_ = false;
  if (!dd_)
    return false;
  // Checked before the memory budgets: without a budget a size that size_t cannot
  // hold would otherwise be cut down to a small buffer and written past its end.
  const std::optional<TSurfaceLayout> layout = Layout(w, h, bitCount_, kMaxBlockBytes);
  if (!layout)
    return false;
  const int64_t bytes = layout->Bytes;
  bool inSystem = InSystemMemory || w > kMaxVideoSide || h > kMaxVideoSide;
  if (!dd_->Reserve(bytes, inSystem))
    return false;
  try {
    pixels_.assign(static_cast<size_t>(bytes), 0);
  } catch (const std::bad_alloc&) {
    dd_->Release(bytes, inSystem);
    return false;
  }
  InSystemMemory = inSystem;
  reserved_ = bytes;
  reservedInSystem_ = inSystem;
  width_ = w;
  height_ = h;
  pitch_ = layout->Pitch;
  return true;
}

bool TDirectDrawSurface::Restore() {
  if (!Exists() || !dd_)
    return false;
  if (lost_ && !dd_->Restorable)
    return false;
  if (lost_) {
    std::fill(pixels_.begin(), pixels_.end(), 0);
    lost_ = false;
  }
  return true;
}

void TDirectDrawSurface::FillSurface(uint32_t rawValue) {
  if (!Exists() || lost_ || locked_)
    return;
  if (bitCount_ == 16) {
    const uint16_t v = static_cast<uint16_t>(rawValue);
    if ((v & 0xFF) == (v >> 8)) {
      std::memset(pixels_.data(), v & 0xFF, pixels_.size());
      return;
    }
    for (int32_t y = 0; y < height_; ++y) {
      auto* row = reinterpret_cast<uint16_t*>(pixels_.data() + static_cast<size_t>(y) * pitch_);
      std::fill(row, row + width_, v);
    }
    return;
  }
  const int bpp = bitCount_ / 8;
  for (int32_t y = 0; y < height_; ++y)
    for (int32_t x = 0; x < width_; ++x)
      WritePixel(pixels_.data() + static_cast<size_t>(y) * pitch_ + x * bpp, bitCount_, rawValue);
}

bool TDirectDrawSurface::Lock(const TRect* rect, TSurfaceLock& out) {
  if (!Exists() || lost_ || locked_ || dcHeld_)
    return false;
  TRect r = rect ? *rect : ClientRect();
  if (r.Left < 0 || r.Top < 0 || r.Right > width_ || r.Bottom > height_ || r.Left > r.Right ||
      r.Top > r.Bottom)
    return false;
  out.Bits = pixels_.data() + static_cast<size_t>(r.Top) * pitch_ +
             static_cast<size_t>(r.Left) * (bitCount_ / 8);
  out.Pitch = pitch_;
  out.BitCount = bitCount_;
  out.ColorKey = colorKey_;
  locked_ = true;
  return true;
}

void TDirectDrawSurface::Unlock() {
  locked_ = false;
}

uint32_t TDirectDrawSurface::NativeColor(uint32_t color) {
  if (!Exists())
    return 0;
  const uint32_t rgb = ColorToRGB(color);
  const uint32_t converted =
      RGBToNative(bitCount_, static_cast<uint8_t>(rgb), static_cast<uint8_t>(rgb >> 8),
                  static_cast<uint8_t>(rgb >> 16));
  // Draw the colour at (0, 0) through the picture conversion, read it back and put
  // the old pixel back, so the key is exactly what a picture of that colour becomes.
  TSurfaceLock lock;
  if (!Lock(nullptr, lock))
    return converted;
  const uint32_t saved = ReadPixel(lock.Bits, bitCount_);
  WritePixel(lock.Bits, bitCount_, converted);
  const uint32_t value = ReadPixel(lock.Bits, bitCount_);
  WritePixel(lock.Bits, bitCount_, saved);
  Unlock();
  return value;
}

void TDirectDrawSurface::CopyPicture(TGraphic& graphic, const TRect& source) {
  if (!SetSize(source.Width(), source.Height()))
    throw EDirectDrawSurfaceError(Format("%s cannot be made", {"Surface"}));
  TPixelTarget target;
  target.Bits = pixels_.data();
  target.Pitch = pitch_;
  target.Width = width_;
  target.Height = height_;
  target.BitCount = bitCount_;
  graphic.DrawTo(target, source);
}

void TDirectDrawSurface::BlitFrom(int32_t x, int32_t y, const TRect& sourceRect,
                                  const TDirectDrawSurface* source, bool transparent) {
  if (!source || x > width_ || y > height_)
    return;
  if (!Exists() || !source->Exists() || lost_ || source->lost_ || locked_ || source->locked_)
    return;
  if (source->bitCount_ != bitCount_)
    return;

  // The clipping runs in 64 bits: the position and the source rectangle are
  // arbitrary, and their sums and differences need not fit 32 bits.
  int64_t srcLeft = sourceRect.Left, srcTop = sourceRect.Top;
  int64_t srcRight = sourceRect.Right, srcBottom = sourceRect.Bottom;
  int64_t dstLeft = x, dstTop = y;
  int64_t dstRight = dstLeft + (srcRight - srcLeft), dstBottom = dstTop + (srcBottom - srcTop);
  // Left and top against the destination, then against the source; right and bottom
  // likewise. Each cut is applied to both rectangles so they keep the same size.
  if (dstLeft < 0) {
    srcLeft -= dstLeft;
    dstLeft = 0;
  }
  if (dstTop < 0) {
    srcTop -= dstTop;
    dstTop = 0;
  }
  if (srcLeft < 0) {
    dstLeft -= srcLeft;
    srcLeft = 0;
  }
  if (srcTop < 0) {
    dstTop -= srcTop;
    srcTop = 0;
  }
  if (dstRight > width_) {
    srcRight -= dstRight - width_;
    dstRight = width_;
  }
  if (dstBottom > height_) {
    srcBottom -= dstBottom - height_;
    dstBottom = height_;
  }
  if (srcRight > source->width_) {
    dstRight -= srcRight - source->width_;
    srcRight = source->width_;
  }
  if (srcBottom > source->height_) {
    dstBottom -= srcBottom - source->height_;
    srcBottom = source->height_;
  }
  if (srcLeft >= srcRight || srcTop >= srcBottom || dstLeft >= dstRight || dstTop >= dstBottom)
    return;

  // Both rectangles now lie inside their surfaces, so every value below fits 32 bits.
  const auto w = static_cast<int32_t>(dstRight - dstLeft);
  const auto h = static_cast<int32_t>(dstBottom - dstTop);
  const int bpp = bitCount_ / 8;
  const uint8_t* s = source->pixels_.data() + static_cast<size_t>(srcTop) * source->pitch_ +
                     static_cast<size_t>(srcLeft) * bpp;
  uint8_t* d =
      pixels_.data() + static_cast<size_t>(dstTop) * pitch_ + static_cast<size_t>(dstLeft) * bpp;
  if (!transparent) {
    for (int32_t row = 0; row < h; ++row, s += source->pitch_, d += pitch_)
      std::memcpy(d, s, static_cast<size_t>(w) * bpp);
    return;
  }
  if (bitCount_ == 16) {
    KeyedCopy16(d, pitch_, s, source->pitch_, w, h, static_cast<uint16_t>(source->colorKey_));
    return;
  }
  const uint32_t key = source->colorKey_;
  for (int32_t row = 0; row < h; ++row, s += source->pitch_, d += pitch_)
    for (int32_t col = 0; col < w; ++col) {
      const uint32_t v = ReadPixel(s + col * bpp, bitCount_);
      if (v != key)
        WritePixel(d + col * bpp, bitCount_, v);
    }
}

TDirectDrawSurfaceCanvas& TDirectDrawSurface::TextCanvas() {
  if (!canvas_)
    canvas_ = std::make_unique<TDirectDrawSurfaceCanvas>(*this);
  return *canvas_;
}

bool TDirectDrawSurface::AcquireDC() {
  if (!Exists() || lost_ || locked_ || dcHeld_)
    return false;
  dcHeld_ = true;
  return true;
}

void TDirectDrawSurface::ReleaseDC() {
  dcHeld_ = false;
}

} // namespace tobrix
