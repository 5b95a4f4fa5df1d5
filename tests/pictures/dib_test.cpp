// Sharing of images, the drawable form, drawing onto surfaces and the graphic
// class registration of TDIB.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>

#include "bitmap_bytes.h"
#include "dib.h"
#include "pixel_format.h"
#include <tobrix/platform/exceptions.h>
#include <tobrix/platform/picture.h>
#include <tobrix/platform/stream.h>

using namespace tobrix;

namespace {

// The image is 3 pixels of 3 bytes each, so 9 bytes per row, padded with 3 zeros to 12 because DIB
// rows are padded to a multiple of 4 bytes. Rows are stored bottom row first, so the second group
// of bytes is the row at y = 0.
TBytes Bitmap24() { // 3 x 2
  return InfoHeader(3, 2, 24).Raw({
      1,  2,  3,  4,  5,  6,  7,  8,  9,  0, 0, 0, // bottom row
      10, 11, 12, 13, 14, 15, 16, 17, 18, 0, 0, 0, // top row
  });
}

// Each row holds three 8-bit indices into the 256-entry table from Palette(256), plus one padding
// byte to reach 4 bytes.
TBytes Bitmap8() { // 3 x 2
  return InfoHeader(3, 2, 8)
      .Append(Palette(256))
      .Raw({
          1, 2, 3, 0,       // bottom row
          250, 251, 252, 0, // top row
      });
}

// A compression value of 3 with three masks is the BMP bit-field layout. Each row is 3 pixels of 2
// bytes, 6 bytes padded to 8.
TBytes Bitmap16() { // 3 x 2, 5-6-5
  return InfoHeader(3, 2, 16, 3)
      .Append(Masks(0xF800, 0x7E0, 0x1F))
      .Raw({
          0x00, 0xF8, 0xE0, 0x07, 0x1F, 0x00, 0, 0, // bottom row: red, green, blue
          0x25, 0x84, 0xFF, 0xFF, 0x00, 0x00, 0, 0, // top row
      });
}

// The pixels are 4-bit run-length coded against Palette(16). A run is a count followed by a byte
// whose two nibbles alternate. This is the only compressed source, so tests of Compressed() and of
// the deferred in-memory form use it.
TBytes BitmapRle4() { // 3 x 2
  return InfoHeader(3, 2, 4, 2, 8)
      .Append(Palette(16))
      .Raw({
          0x03, 0x12, // 1 2 1
          0x00, 0x00, // end of line
          0x03, 0xEF, // 14 15 14
          0x00, 0x01, // end of bitmap
      });
}

// ReadImage takes the bitmap without a file header, starting at the info header; ReadBitmapFile is
// the variant for data that begins with 'BM'.
void Load(TDIB& dib, const TBytes& bytes) {
  TMemoryStream stream(bytes.data);
  dib.ReadImage(stream);
}

TEST(DIBSharing, NewTDIBsShareTheCommonEmptyImage) {
  const TDIB a;
  const TDIB b;
  EXPECT_TRUE(a.Empty());
  EXPECT_EQ(a.Width(), 0);
  EXPECT_EQ(a.Height(), 0);
  EXPECT_TRUE(a.SharesImageWith(b));
  // Comparing addresses shows that an empty TDIB points at the one CommonEmpty object rather than
  // at an empty image of its own.
  EXPECT_EQ(&a.Image(), TDIBSharedImage::CommonEmpty().get());
}

TEST(DIBSharing, CloneAndAssignShareTheImage) {
  TDIB dib;
  Load(dib, Bitmap24());
  // Clone hands back the base TGraphic, so the dynamic_cast both checks the concrete class and
  // gives access to SharesImageWith.
  const std::unique_ptr<TGraphic> clone = dib.Clone();
  const auto* copy = dynamic_cast<const TDIB*>(clone.get());
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(copy->SharesImageWith(dib));
  TDIB assigned;
  assigned.Assign(dib);
  EXPECT_TRUE(assigned.SharesImageWith(dib));
  EXPECT_EQ(assigned.RGBPixels(), dib.RGBPixels());
}

// A compressed image shared by two holders is decoded into a new image for the holder that calls
// MakeDrawable. The other holder keeps the compressed data still waiting in memory.
TEST(DIBSharing, MakeDrawableChangesOnlyTheHolderThatAsks) {
  TDIB original;
  Load(original, BitmapRle4());
  TDIB copy;
  copy.Assign(original);
  copy.MakeDrawable();
  EXPECT_FALSE(copy.SharesImageWith(original));
  EXPECT_FALSE(copy.Image().Compressed());
  EXPECT_FALSE(copy.Image().InMemory());
  EXPECT_TRUE(original.Image().Compressed());
  EXPECT_TRUE(original.Image().InMemory());
  EXPECT_EQ(copy.RGBPixels(), original.RGBPixels());
  // The run data gives the bottom row (1 2 1) first, yet RGBPixels lists 14 15 14 first, so it
  // yields rows from the top down.
  EXPECT_EQ(copy.RGBPixels(), PaletteRGB({14, 15, 14, 1, 2, 1}));
}

// An image with a single holder needs no copy: it is converted where it is, so its address does
// not change.
TEST(DIBSharing, UnsharedPlainImageBecomesDrawableInPlace) {
  TDIB dib;
  Load(dib, Bitmap24());
  const TDIBSharedImage* before = &dib.Image();
  dib.MakeDrawable();
  EXPECT_EQ(&dib.Image(), before);
  EXPECT_FALSE(dib.Image().InMemory());
}

// An image with a second holder is copied first. The untouched holder still reports InMemory,
// which shows its image was left as read.
TEST(DIBSharing, SharedPlainImageIsCopiedWhenMadeDrawable) {
  TDIB dib;
  Load(dib, Bitmap24());
  TDIB other;
  other.Assign(dib);
  dib.MakeDrawable();
  EXPECT_FALSE(dib.SharesImageWith(other));
  EXPECT_TRUE(other.Image().InMemory());
  EXPECT_EQ(dib.RGBPixels(), other.RGBPixels());
}

// ScanLine hands out writable memory, so it must give this holder its own image before returning;
// otherwise the write would show through `other` as well.
TEST(DIBSharing, WritingAScanLineCopiesASharedImageFirst) {
  TDIB dib;
  Load(dib, Bitmap24());
  TDIB other;
  other.Assign(dib);
  uint8_t* top = dib.ScanLine(0);
  ASSERT_NE(top, nullptr);
  // Row 0 is the top row, and its first stored byte (10) is blue, since DIB pixels are stored blue
  // first.
  top[0] = 0x99; // blue of the top-left pixel
  EXPECT_FALSE(dib.SharesImageWith(other));
  EXPECT_EQ(dib.RGBPixels()[2], 0x99);
  // RGBPixels gives R, G, B per pixel, so the blue of the first pixel is at index 2, which is why
  // 10 appears there.
  EXPECT_EQ(other.RGBPixels()[2], 10);
  // Only rows 0 and 1 exist in this 3 x 2 image, and rows outside that range give null rather than
  // a pointer.
  EXPECT_EQ(dib.ScanLine(2), nullptr);
  EXPECT_EQ(dib.ScanLine(-1), nullptr);
}

// After MakeDrawable, a later plain read goes directly into the drawable form. Compressed data is
// kept in memory whatever the previous state was.
TEST(DIBSharing, InMemoryFollowsThePreviousImageUnlessCompressed) {
  TDIB dib;
  Load(dib, Bitmap24());
  EXPECT_TRUE(dib.Image().InMemory());
  dib.MakeDrawable();
  TMemoryStream plain(Bitmap8().data);
  dib.ReadImage(plain);
  EXPECT_FALSE(dib.Image().InMemory()); // read straight into the drawable form
  TMemoryStream rle(BitmapRle4().data);
  dib.ReadImage(rle);
  EXPECT_TRUE(dib.Image().InMemory()); // compressed data always waits in memory
}

// The 14-byte file header is read past, and only the bitmap that follows it decides the result.
TEST(DIBRead, BitmapFileSkipsFileHeader) {
  const TBytes file = TBytes{}
                          .Raw({'B', 'M'}) // signature
                          .U32(0)          // file size (ignored)
                          .U32(0)          // reserved
                          .U32(54)         // offset of the pixels (ignored)
                          .Append(Bitmap24());
  TMemoryStream stream(file.data);
  TDIB dib;
  dib.ReadBitmapFile(stream);
  TDIB direct;
  Load(direct, Bitmap24());
  EXPECT_EQ(dib.RGBPixels(), direct.RGBPixels());
  // The position at the end shows the reader consumed the whole header and bitmap.
  EXPECT_EQ(stream.Position(), stream.Size());

  TMemoryStream empty;
  dib.ReadBitmapFile(empty); // nothing there: nothing changes
  // The width of 3 is left from the earlier read, so an empty stream neither throws nor clears the
  // image.
  EXPECT_EQ(dib.Width(), 3);
}

// DrawTo into targets of every depth, from sources of several kinds, with source
// rectangles that stick out of the picture on either side.
struct TDrawCase {
  // Becomes the test's name through the name generator and through PrintTo.
  std::string name;
  TBytes bitmap;
  // The depth of the target in bits: 8, 16, 24 or 32, so whole bytes per pixel.
  int targetBits;
};

// Without this overload gtest would dump the structure's bytes, the bitmap included, in failure
// messages.
void PrintTo(const TDrawCase& c, std::ostream* os) {
  *os << c.name;
}

class DIBDraw : public testing::TestWithParam<TDrawCase> {};

// Assembles the `bytes`-byte pixel at (x, y) least significant byte first, using pitch as the
// distance between rows.
uint32_t TargetPixel(const std::vector<uint8_t>& bits, int pitch, int bytes, int x, int y) {
  uint32_t v = 0;
  for (int i = 0; i < bytes; ++i)
    v |= static_cast<uint32_t>(bits[static_cast<size_t>(y * pitch + x * bytes + i)]) << (8 * i);
  return v;
}

TEST_P(DIBDraw, ConvertsEveryPixelThroughRGBToNative) {
  const TDrawCase& c = GetParam();
  const int bytes = c.targetBits / 8;
  // The first rectangle runs past the right and bottom of the 3 x 2 picture, the second starts
  // above and to its left, and the third covers it exactly.
  const TRect rects[] = {{1, 0, 5, 3}, {-1, -1, 2, 2}, {0, 0, 3, 2}};
  for (const TRect& source : rects) {
    TDIB dib;
    Load(dib, c.bitmap);
    const std::vector<uint8_t> rgb = dib.RGBPixels();
    const int targetWidth = 4, targetHeight = 3;
    // The pitch is 2 bytes more than a row of pixels, so a DrawTo that stepped rows by width times
    // bytes would land every row after the first in the wrong place.
    const int pitch = targetWidth * bytes + 2;
    std::vector<uint8_t> bits(static_cast<size_t>(pitch * targetHeight), 0xCD);
    const TPixelTarget target{bits.data(), pitch, targetWidth, targetHeight, c.targetBits};
    dib.DrawTo(target, source);

    for (int y = 0; y < targetHeight; ++y)
      for (int x = 0; x < targetWidth; ++x) {
        // Target (x, y) is expected to show source pixel (x + Left, y + Top), if that lies within
        // both the rectangle and the picture. For example, with {-1, -1, 2, 2} target (0, 0) maps
        // to (-1, -1) and keeps its fill, while target (1, 1) shows picture pixel (0, 0).
        const int px = x + source.Left, py = y + source.Top;
        const bool inside =
            x < source.Width() && y < source.Height() && px >= 0 && px < 3 && py >= 0 && py < 2;
        // Untouched pixels keep the fill byte repeated, for example 0xCDCD at 16 bits.
        uint32_t expected = 0;
        for (int i = 0; i < bytes; ++i)
          expected |= 0xCDu << (8 * i);
        if (inside) {
          // RGBPixels holds 3 bytes per pixel and 3 pixels per row, top row first, so pixel (px,
          // py) starts at (py * 3 + px) * 3.
          const uint8_t* p = &rgb[static_cast<size_t>((py * 3 + px) * 3)];
          expected = RGBToNative(c.targetBits, p[0], p[1], p[2]);
        }
        EXPECT_EQ(TargetPixel(bits, pitch, bytes, x, y), expected)
            << "at " << x << "," << y << " of rect " << source.Left << "," << source.Top;
      }
  }
}

// 4 sources times 4 target depths gives 16 cases, named for example "Rle4To16".
std::vector<TDrawCase> DrawCases() {
  std::vector<TDrawCase> cases;
  const std::pair<const char*, TBytes> sources[] = {
      {"Bits8", Bitmap8()}, {"Bits16", Bitmap16()}, {"Bits24", Bitmap24()}, {"Rle4", BitmapRle4()}};
  for (const auto& [name, bitmap] : sources)
    for (int bits : {8, 16, 24, 32})
      cases.push_back({std::string(name) + "To" + std::to_string(bits), bitmap, bits});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Cases, DIBDraw, testing::ValuesIn(DrawCases()),
                         [](const testing::TestParamInfo<TDrawCase>& info) {
                           return info.param.name;
                         });

// DrawTo converts the held image to its drawable, uncompressed form, while TDIB::Compressed still
// reports the format the data was read in.
TEST(DIBDraw, MakesTheImageDrawable) {
  TDIB dib;
  Load(dib, BitmapRle4());
  // 3 x 2 pixels at 2 bytes each is 12 bytes, with a pitch of 6.
  std::vector<uint8_t> bits(3 * 2 * 2);
  dib.DrawTo(TPixelTarget{bits.data(), 6, 3, 2, 16}, TRect{0, 0, 3, 2});
  EXPECT_FALSE(dib.Image().InMemory());
  EXPECT_FALSE(dib.Image().Compressed());
  EXPECT_TRUE(dib.Compressed()); // as read
}

// Registration with the picture holder.

std::unique_ptr<TGraphic> NewFakeA() {
  return std::make_unique<TDIB>();
}
// Two separate factories, so comparing the address that FindGraphicClass returns shows which
// registration won.
std::unique_ptr<TGraphic> NewFakeB() {
  return std::make_unique<TDIB>();
}

// Registering a second time adds no second entry, and the entry carries the extension and
// description checked below.
TEST(DIBRegistration, RegisteredOnceUnderItsClassName) {
  RegisterDIBGraphicClass();
  RegisterDIBGraphicClass();
  int entries = 0;
  for (const TGraphicClassEntry& entry : TPicture::GraphicClasses())
    if (entry.ClassName == "TDIB") {
      ++entries;
      EXPECT_EQ(entry.Extension, "dib");
      EXPECT_EQ(entry.Description, "Device Independent Bitmap");
    }
  EXPECT_EQ(entries, 1);
  const TGraphicFactory factory = TPicture::FindGraphicClass("TDIB");
  ASSERT_NE(factory, nullptr);
  EXPECT_STREQ(factory()->ClassName(), "TDIB");
  // Class names are matched with letter case, so "tdib" finds nothing.
  EXPECT_EQ(TPicture::FindGraphicClass("tdib"), nullptr);
}

TEST(DIBRegistration, NewestRegistrationIsFoundFirst) {
  TPicture::RegisterGraphicClass("a", "first", "TFake", &NewFakeA);
  TPicture::RegisterGraphicClass("b", "second", "TFake", &NewFakeB);
  EXPECT_EQ(TPicture::FindGraphicClass("TFake"), &NewFakeB);
  // The newest registration sits at the front of GraphicClasses.
  EXPECT_EQ(TPicture::GraphicClasses().front().Description, "second");
  TPicture::UnregisterGraphicClass("TFake");
  // After unregistering, neither factory is found, so every entry under that name was removed, not
  // just the newest.
  EXPECT_EQ(TPicture::FindGraphicClass("TFake"), nullptr);
}

// The class name is prefixed by a single length byte, so it must be shorter than 256 characters.
TBytes PictureData(const std::string& className, const TBytes& graphic) {
  TBytes data;
  data.U8(static_cast<uint8_t>(className.size())); // class name length
  for (char ch : className)
    data.U8(static_cast<uint8_t>(ch));
  return data.Append(graphic);
}

TEST(DIBRegistration, PictureDataNamingTDIBIsReadByIt) {
  RegisterDIBGraphicClass();
  TPicture picture;
  EXPECT_EQ(picture.Width(), 0);
  TMemoryStream data(PictureData("TDIB", Bitmap24()).data);
  picture.ReadData(data);
  ASSERT_NE(picture.Graphic(), nullptr);
  EXPECT_STREQ(picture.Graphic()->ClassName(), "TDIB");
  EXPECT_EQ(picture.Width(), 3);
  EXPECT_EQ(picture.Height(), 2);

  TPicture copy;
  copy.Assign(picture);
  ASSERT_NE(copy.Graphic(), nullptr);
  // The copy gets its own TDIB object, which still shares the image with the source.
  EXPECT_NE(copy.Graphic(), picture.Graphic());
  EXPECT_TRUE(dynamic_cast<TDIB&>(*copy.Graphic())
                  .SharesImageWith(dynamic_cast<TDIB&>(*picture.Graphic())));

  // A bitmap that fails leaves the picture as it was.
  TMemoryStream bad(PictureData("TDIB", InfoHeader(1, 1, 24, 7)).data);
  EXPECT_THROW(picture.ReadData(bad), EInvalidGraphic);
  // The earlier 3 x 2 graphic survives the throwing read.
  EXPECT_EQ(picture.Width(), 3);

  // An unknown class name, letter case included, empties the picture.
  TMemoryStream unknown(PictureData("tdib", Bitmap24()).data);
  picture.ReadData(unknown);
  EXPECT_EQ(picture.Graphic(), nullptr);
  EXPECT_EQ(picture.Width(), 0);

  // Nothing after the class name: an empty TDIB.
  TMemoryStream nothing(PictureData("TDIB", TBytes{}).data);
  picture.ReadData(nothing);
  ASSERT_NE(picture.Graphic(), nullptr);
  EXPECT_EQ(picture.Width(), 0);
  EXPECT_EQ(picture.Height(), 0);
}

} // namespace
