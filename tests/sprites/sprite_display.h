#pragma once
// A started 800 x 600 x 16 display on the offscreen back end with an image list and a
// sprite engine registered to it, as the program's main window has them, and pictures
// made from images in memory.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "dib.h"
#include "dib_writer.h"
#include "offscreen_pictures.h"
#include "pictures_form.h"
#include "pixel_format.h"
#include "raster_image.h"
#include <tobrix/pictures/dx_image_list.h>
#include <tobrix/pictures/picture_collection.h>
#include <tobrix/platform/direct_draw_surface.h>
#include <tobrix/platform/dxdraw.h>
#include <tobrix/platform/stream.h>
#include <tobrix/sprites/dx_sprite_engine.h>

constexpr TRgb kFuchsia{255, 0, 255};

// The raw 16-bit value the display stores for c.
inline uint16_t Native(TRgb c) {
  return static_cast<uint16_t>(tobrix::RGBToNative(16, c.R, c.G, c.B));
}

struct SpriteDisplay : ::testing::Test {
  TOffscreenPictures display;
  TPicturesForm* form = &display.Form();
  tobrix::TDXSpriteEngine* spriteEngine = nullptr; // owned by the form

  void SetUp() override {
    ASSERT_TRUE(form->DXDraw->Initialized());
    // Registered after the image list, as on the program's main window; the running
    // display binds it at once.
    spriteEngine = new tobrix::TDXSpriteEngine(form);
    spriteEngine->SetDXDraw(form->DXDraw);
    ASSERT_EQ(Engine().TargetSurface(), form->DXDraw->BackSurface());
  }

  tobrix::TSpriteEngine& Engine() { return *spriteEngine->Engine(); }
  tobrix::TDirectDrawSurface& Back() { return *form->DXDraw->BackSurface(); }

  // A new picture holding image, cut into patterns of the given size (0: the whole
  // picture), keyed with fuchsia, with its surfaces made.
  tobrix::TPictureCollectionItem& AddPicture(const TRasterImage& image, int32_t patternWidth = 0,
                                             int32_t patternHeight = 0) {
    TDibOptions options;
    options.BitsPerPixel = 24;
    const std::vector<uint8_t> bytes = TDibWriter::Write(image, options);
    tobrix::TMemoryStream stream(bytes.data(), static_cast<int64_t>(bytes.size()));
    auto dib = std::make_unique<tobrix::TDIB>();
    dib->ReadImage(stream);

    auto* item = static_cast<tobrix::TPictureCollectionItem*>(form->DXImageList->Items().Add());
    item->Picture().SetGraphic(std::move(dib));
    item->SetPatternWidth(patternWidth);
    item->SetPatternHeight(patternHeight);
    item->SetTransparentColor(tobrix::clFuchsia);
    item->RebuildSurfaces();
    return *item;
  }

  static uint16_t Pixel(const tobrix::TDirectDrawSurface& surface, int32_t x, int32_t y) {
    uint16_t v;
    std::memcpy(&v, surface.Pixels() + static_cast<size_t>(y) * surface.Pitch() + x * 2, 2);
    return v;
  }
};
