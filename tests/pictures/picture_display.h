#pragma once
// A started 800 x 600 x 16 display on the offscreen back end with an image list
// registered to it, as the program's main window has them, and pictures made from
// images in memory.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "dib.h"
#include "dib_writer.h"
#include "offscreen_pictures.h"
#include "pictures_form.h"
#include "pixel_format.h"
#include "raster_image.h"
#include <tobrix/pictures/dx_image_list.h>
#include <tobrix/platform/direct_draw.h>
#include <tobrix/platform/direct_draw_surface.h>
#include <tobrix/platform/dxdraw.h>
#include <tobrix/platform/stream.h>

// A TDIB holding image, written with the given layout and read back.
inline std::unique_ptr<tobrix::TDIB> MakeDib(const TRasterImage& image, int bitsPerPixel = 24) {
  TDibOptions options;
  options.BitsPerPixel = bitsPerPixel;
  const std::vector<uint8_t> bytes = TDibWriter::Write(image, options);
  tobrix::TMemoryStream stream(bytes.data(), static_cast<int64_t>(bytes.size()));
  auto dib = std::make_unique<tobrix::TDIB>();
  dib->ReadImage(stream);
  return dib;
}

// A true-colour image whose pixels are all different colours (none of them
// fuchsia): red from x, green from y.
inline TRasterImage Gradient(int32_t width, int32_t height) {
  TRasterImage image = TRasterImage::Rgb(width, height);
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x)
      image.SetColor(x, y, TRgb{static_cast<uint8_t>(x), static_cast<uint8_t>(y), 0x40});
  return image;
}

inline uint16_t Native(TRgb c) {
  return static_cast<uint16_t>(tobrix::RGBToNative(16, c.R, c.G, c.B));
}

struct PictureDisplay : ::testing::Test {
  TOffscreenPictures display;
  TPicturesForm* form = &display.Form();

  void SetUp() override { ASSERT_TRUE(form->DXDraw->Initialized()); }

  tobrix::TPictureCollection& Pictures() { return form->DXImageList->Items(); }
  tobrix::TDirectDrawSurface& Back() { return *form->DXDraw->BackSurface(); }

  // A new item of the image list holding image.
  tobrix::TPictureCollectionItem& AddPicture(const TRasterImage& image, int bitsPerPixel = 24) {
    auto* item = static_cast<tobrix::TPictureCollectionItem*>(Pictures().Add());
    item->Picture().SetGraphic(MakeDib(image, bitsPerPixel));
    return *item;
  }

  static uint16_t Pixel(const tobrix::TDirectDrawSurface& surface, int32_t x, int32_t y) {
    uint16_t v;
    std::memcpy(&v, surface.Pixels() + static_cast<size_t>(y) * surface.Pitch() + x * 2, 2);
    return v;
  }
};
