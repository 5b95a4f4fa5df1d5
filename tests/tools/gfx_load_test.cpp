// The built gfx.tfx loaded by the engine's own picture collection, as the demo
// loads it at start-up.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "dib.h"
#include "gfx_names.h"
#include "reference_archive.h"
#include "reference_dib.h"
#include <tobrix/pictures/picture_collection.h>
#include <tobrix/pictures/picture_collection_item.h>

using namespace tobrix;

namespace {

// The archive is read twice: once by the engine's TPictureCollection and once by the independent
// reference reader. For every name, the engine's cell size, transparency, key and decoded pixels
// must match what the reference reads from the file.
TEST(GfxArchiveLoad, EveryPictureLoadsAndDecodesAsTheFileSays) {
  // This runs before LoadFromFile, and the dynamic_cast below requires each loaded picture to come
  // out as a TDIB.
  RegisterDIBGraphicClass();
  TPictureCollection pictures;
  pictures.LoadFromFile(TOBRIX_GFX_ARCHIVE);

  std::ifstream file(TOBRIX_GFX_ARCHIVE, std::ios::binary);
  const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file),
                                   std::istreambuf_iterator<char>()};
  const TReferenceArchive archive(bytes);

  for (const std::string& name : GfxAllNames()) {
    SCOPED_TRACE(name);
    TPictureCollectionItem* item = pictures.FindItem(name);
    const TReferenceArchive::TItem& stored = archive.Item(name);
    // subspan(5) skips the first byte and the four letters of the class name that precede the
    // bitmap in the stored block.
    const TReferenceDib reference(
        std::span<const uint8_t>(stored.Get("Picture.Data").Binary).subspan(5));
    const TRasterImage& want = reference.Image();

    auto* dib = dynamic_cast<TDIB*>(item->Picture().Graphic());
    ASSERT_NE(dib, nullptr);
    const int32_t pw = static_cast<int32_t>(stored.Get("PatternWidth").Integer);
    const int32_t ph = static_cast<int32_t>(stored.Get("PatternHeight").Integer);
    // A pattern size of 0 makes the whole bitmap one cell. A hero stores 40 by 64 and expects
    // that, while iso_ground stores 0 and expects its full 80 by 40.
    EXPECT_EQ(item->CellWidth(), pw > 0 ? pw : want.Width());
    EXPECT_EQ(item->CellHeight(), ph > 0 ? ph : want.Height());
    // The stored Transparent value is judged by its tag alone: 9 must load as transparent, and any
    // other tag must load as opaque.
    EXPECT_EQ(item->Transparent(), stored.Get("Transparent").Tag == 9);
    // 0xFF00FF is fuchsia, expected as the key on every picture whatever its Transparent flag.
    EXPECT_EQ(item->TransparentColor(), 0xFF00FFu);

    const std::vector<uint8_t> rgb = dib->RGBPixels();
    // Pixels are expected packed three bytes each with no row padding; an 80 by 40 cell gives 9600
    // bytes.
    ASSERT_EQ(rgb.size(), static_cast<size_t>(want.Width() * want.Height() * 3));
    for (int32_t y = 0; y < want.Height(); ++y)
      for (int32_t x = 0; x < want.Width(); ++x) {
        // For pixel x 2, y 1 of an 80-wide image, the offset is (1*80+2)*3 = 246.
        const size_t at =
            (static_cast<size_t>(y) * static_cast<size_t>(want.Width()) + static_cast<size_t>(x)) *
            3;
        ASSERT_EQ((TRgb{rgb[at], rgb[at + 1], rgb[at + 2]}), want.ColorAt(x, y))
            << "pixel " << x << "," << y;
      }
  }
}

} // namespace
