#pragma once
#include <cstdint>

namespace tobrix {

// Expands w x h pixels of RGB565 (2 bytes each, little-endian) to 32-bit 0xFFRRGGBB
// (4 bytes each, little-endian), widening every channel by bit replication as
// NativeToRGB does, so the screen shows exactly the colours the surface reads back as.
// Pitches are in bytes; the areas must not overlap.
void ExpandRGB565ToXRGB8888(const uint8_t* source, int32_t sourcePitch, uint8_t* target,
                            int32_t targetPitch, int32_t w, int32_t h);

// The same expansion to 4 bytes per pixel in the order red, green, blue, alpha (255),
// the layout of a browser canvas's image data.
void ExpandRGB565ToRGBA8888(const uint8_t* source, int32_t sourcePitch, uint8_t* target,
                            int32_t targetPitch, int32_t w, int32_t h);

// The expansion to XRGB8888 scaled to dw x dh, nearest neighbour: each target pixel takes
// the source pixel under its centre. columns (dw entries) and row (w entries) are the
// caller's scratch space, so that nothing is allocated per frame.
void ExpandRGB565ToXRGB8888Scaled(const uint8_t* source, int32_t sourcePitch, int32_t w, int32_t h,
                                  uint8_t* target, int32_t targetPitch, int32_t dw, int32_t dh,
                                  int32_t* columns, uint32_t* row);

} // namespace tobrix
