// Every failure of the bitmap reader, with its error class and exact message; the
// TDIB keeps the image it had.
#include <gtest/gtest.h>

#include <climits>
#include <ostream>
#include <string>

#include "bitmap_bytes.h"
#include "dib.h"
#include <tobrix/platform/exceptions.h>
#include <tobrix/platform/stream.h>

using namespace tobrix;

namespace {

// The error classes a case can expect; IsKind turns each one into a type check.
enum class TErrorKind { InvalidGraphic, InvalidGraphicOperation, ReadError, OutOfMemory };

// dynamic_cast also matches subclasses of the named class. The final false is reached only for a
// value outside the enum.
bool IsKind(const Exception& e, TErrorKind kind) {
  switch (kind) {
  case TErrorKind::InvalidGraphic:
    return dynamic_cast<const EInvalidGraphic*>(&e) != nullptr;
  case TErrorKind::InvalidGraphicOperation:
    return dynamic_cast<const EInvalidGraphicOperation*>(&e) != nullptr;
  case TErrorKind::ReadError:
    return dynamic_cast<const EReadError*>(&e) != nullptr;
  case TErrorKind::OutOfMemory:
    return dynamic_cast<const EOutOfMemory*>(&e) != nullptr;
  }
  return false;
}

// One failing input: a name for the test, the bytes, and the class and exact message expected.
struct TErrorCase {
  std::string name;
  std::vector<uint8_t> bytes;
  TErrorKind kind;
  std::string message;
  // Cases with this flag start with the 14-byte file header before the DIB header.
  bool bitmapFile = false; // read with ReadBitmapFile instead of ReadImage
};

// Without this, gtest would print the whole byte vector for a failing case; this prints only its
// name.
void PrintTo(const TErrorCase& c, std::ostream* os) {
  *os << c.name;
}

// Keeps the first count bytes; count must not exceed the vector's size.
std::vector<uint8_t> Prefix(const std::vector<uint8_t>& bytes, size_t count) {
  return {bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(count)};
}

const std::string kInvalid = "DIB is invalid";
const std::string kReadError = "Stream read error";

// The function-local static builds the table once, on the first call.
const std::vector<TErrorCase>& ErrorCases() {
  // Only the 40-byte info header and the 12-byte core header are accepted. The bit count is
  // checked before the compression, so BitCount 15 with compression 9 reports the bit count. Masks
  // whose widths don't fit the depth are rejected. A truncated part gives a read error. Huge
  // dimensions backed by few bytes fail on reading rather than allocating, while RLE that would
  // expand past memory gives OutOfMemory. A height of INT32_MIN is invalid, whereas -INT32_MAX
  // gets as far as reading.
  static const std::vector<TErrorCase> cases = {
      {"HeaderSizeFieldOfThreeBytes", {40, 0, 0}, TErrorKind::InvalidGraphic, kInvalid},
      {"HeaderSizeFieldOfOneByte", {40}, TErrorKind::InvalidGraphic, kInvalid},
      {"HeaderSize108", TBytes{}.U32(108).Fill(104, 0).data, TErrorKind::InvalidGraphic, kInvalid},
      {"HeaderSize0", TBytes{}.U32(0).Fill(40, 0).data, TErrorKind::InvalidGraphic, kInvalid},
      {"Compression4", InfoHeader(1, 1, 24, 4).Raw({0, 0, 0, 0}).data, TErrorKind::InvalidGraphic,
       kInvalid},
      {"BitCount2", InfoHeader(1, 1, 2).Append(Palette(4)).Raw({0, 0, 0, 0}).data,
       TErrorKind::InvalidGraphicOperation, "Bitcount in invalid (2)"},
      {"BitCount0", InfoHeader(1, 1, 0).Append(Palette(1)).data,
       TErrorKind::InvalidGraphicOperation, "Bitcount in invalid (0)"},
      {"BitCountBeforeCompression", InfoHeader(1, 1, 15, 9).data,
       TErrorKind::InvalidGraphicOperation, "Bitcount in invalid (15)"},
      {"Bits32Masks10Bits",
       InfoHeader(1, 1, 32, 3).Append(Masks(0x3FF00000, 0xFFC00, 0x3FF)).Raw({0, 0, 0, 0}).data,
       TErrorKind::InvalidGraphicOperation, "PixelFormat in invalid"},
      {"Bits16Masks888", InfoHeader(1, 1, 16, 3).Append(Masks(0xFF0000, 0xFF00, 0xFF)).data,
       TErrorKind::InvalidGraphicOperation, "PixelFormat in invalid"},
      {"Bits24Masks565", InfoHeader(1, 1, 24, 3).Append(Masks(0xF800, 0x7E0, 0x1F)).data,
       TErrorKind::InvalidGraphicOperation, "PixelFormat in invalid"},
      {"Bits16MasksOfAllBits",
       InfoHeader(1, 1, 16, 3).Append(Masks(0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF)).data,
       TErrorKind::InvalidGraphicOperation, "PixelFormat in invalid"},
      {"InfoHeaderCut", Prefix(InfoHeader(1, 1, 24).data, 20), TErrorKind::ReadError, kReadError},
      {"CoreHeaderCut", {12, 0, 0, 0, 1, 0, 1}, TErrorKind::ReadError, kReadError},
      {"MasksCut", InfoHeader(1, 1, 16, 3).U32(0xF800).data, TErrorKind::ReadError, kReadError},
      {"ColourTableCut", InfoHeader(1, 1, 8).Append(Palette(255)).data, TErrorKind::ReadError,
       kReadError},
      {"CoreColourTableCut", CoreHeader(1, 1, 4).Append(Palette(15, true)).data,
       TErrorKind::ReadError, kReadError},
      {"PixelsCut", InfoHeader(3, 2, 24).Fill(23, 0).data, TErrorKind::ReadError, kReadError},
      {"TopDownPixelsCut", InfoHeader(3, -2, 24).Fill(12, 0).data, TErrorKind::ReadError,
       kReadError},
      {"HugeClaimWithFewBytes", InfoHeader(INT32_MAX, INT32_MAX, 32).Fill(16, 0).data,
       TErrorKind::ReadError, kReadError},
      {"HugeHeightWithFewBytes", InfoHeader(1, -INT32_MAX, 8).Append(Palette(256)).Fill(64, 0).data,
       TErrorKind::ReadError, kReadError},
      {"RleDataCut", InfoHeader(4, 1, 8, 1, 100).Append(Palette(256)).Raw({1, 2, 0, 1}).data,
       TErrorKind::ReadError, kReadError},
      {"RleHugeExpansion", InfoHeader(65535, 65535, 8, 1, 2).Append(Palette(256)).Raw({0, 1}).data,
       TErrorKind::OutOfMemory, "Out of memory"},
      {"RleWith24Bits", InfoHeader(1, 1, 24, 1, 2).Raw({0, 1}).data, TErrorKind::InvalidGraphic,
       kInvalid},
      {"RleWith1Bit", InfoHeader(1, 1, 1, 2, 2).Append(Palette(2)).Raw({0, 1}).data,
       TErrorKind::InvalidGraphic, kInvalid},
      {"Width0", InfoHeader(0, 1, 24).data, TErrorKind::InvalidGraphic, kInvalid},
      {"WidthNegative", InfoHeader(-5, 1, 24).data, TErrorKind::InvalidGraphic, kInvalid},
      {"Height0", InfoHeader(1, 0, 24).data, TErrorKind::InvalidGraphic, kInvalid},
      {"HeightMostNegative", InfoHeader(1, INT32_MIN, 24).data, TErrorKind::InvalidGraphic,
       kInvalid},
      {"CoreWidth0", CoreHeader(0, 1, 24).data, TErrorKind::InvalidGraphic, kInvalid},
      {"FileHeaderShort", {'B', 'M', 0, 0, 0}, TErrorKind::InvalidGraphic, kInvalid, true},
      {"FileHeaderNotBM",
       TBytes{}.Raw({'B', 'A'}).Fill(12, 0).Append(InfoHeader(1, 1, 24)).Fill(4, 0).data,
       TErrorKind::InvalidGraphic, kInvalid, true},
      {"FileHeaderThenBadImage", TBytes{}.Raw({'B', 'M'}).Fill(12, 0).U32(64).data,
       TErrorKind::InvalidGraphic, kInvalid, true},
  };
  return cases;
}

class DIBError : public testing::TestWithParam<TErrorCase> {};

// A valid 1x1 image is loaded first and copied into before. For every case the failed read must
// leave dib holding that same image with width 1.
TEST_P(DIBError, RaisesAndKeepsImage) {
  const TErrorCase& c = GetParam();
  TDIB dib;
  // One 24-bit pixel is 3 bytes, padded to 4 for the row.
  TMemoryStream good(InfoHeader(1, 1, 24).Raw({1, 2, 3, 0}).data);
  dib.ReadImage(good);
  TDIB before;
  // before takes dib's image, so SharesImageWith can later show that dib still holds it.
  before.Assign(dib);

  TMemoryStream bad(c.bytes);
  try {
    if (c.bitmapFile)
      dib.ReadBitmapFile(bad);
    else
      dib.ReadImage(bad);
    // Reached only when the bad read returns normally.
    FAIL() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), c.message);
    EXPECT_TRUE(IsKind(e, c.kind)) << "wrong error class for " << e.Message();
  }
  EXPECT_TRUE(dib.SharesImageWith(before));
  EXPECT_EQ(dib.Width(), 1);
}

// The cases' names become the test names, so each must be unique and made of letters, digits and
// underscores, as gtest requires.
INSTANTIATE_TEST_SUITE_P(Cases, DIBError, testing::ValuesIn(ErrorCases()),
                         [](const testing::TestParamInfo<TErrorCase>& info) {
                           return info.param.name;
                         });

} // namespace
