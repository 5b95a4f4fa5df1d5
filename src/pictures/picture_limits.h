#pragma once
#include <cstdint>

namespace tobrix {

// The most pixels a picture may have when its data does not bound its size. A few
// bytes of RLE data can describe a picture of any size, so the bitmap reader refuses
// to expand more than this ("Out of memory"); a PNG is the same kind of data, so the
// tools that turn PNGs into archive pictures take pictures up to this size and no
// larger, whatever their shape. 32 Mpixels is far beyond any picture the program
// shows. Sides are not limited apart from this: a surface too long for video memory
// is made in system memory.
inline constexpr int64_t kMaxExpandedPixels = int64_t{1} << 25;

} // namespace tobrix
