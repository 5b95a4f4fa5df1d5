// The gfx.tfx that the build draws: its names, sizes, patterns, transparent areas
// and floor tiling, and that drawing it twice gives the same bytes.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "gfx_names.h"
#include "reference_archive.h"
#include "reference_dib.h"

namespace {

using TBytes = std::vector<uint8_t>;

constexpr TRgb kFuchsia{255, 0, 255};

TBytes ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return TBytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

const TBytes& ArchiveBytes() {
  static const TBytes bytes = ReadFile(TOBRIX_GFX_ARCHIVE);
  return bytes;
}

const TReferenceArchive& Archive() {
  static const TReferenceArchive archive(ArchiveBytes());
  return archive;
}

// The decoded bitmap of a picture; its class must be "TDIB".
TReferenceDib Bitmap(const std::string& name) {
  const TBytes& block = Archive().Item(name).Get("Picture.Data").Binary;
  if (block.size() < 5 || std::string(block.begin() + 1, block.begin() + 5) != "TDIB" ||
      block[0] != 4)
    throw std::runtime_error(name + " is not a TDIB");
  return TReferenceDib(std::span<const uint8_t>(block).subspan(5));
}

TEST(GfxArchive, HoldsEveryPictureOnceAsABitmapReadToTheEnd) {
  EXPECT_EQ(Archive().BytesRead, ArchiveBytes().size());
  std::multiset<std::string> stored;
  for (const auto& item : Archive().Items)
    stored.insert(item.Get("Name").Text);
  for (const std::string& name : GfxAllNames()) {
    EXPECT_EQ(stored.count(name), 1u) << name;
    const TBytes& block = Archive().Item(name).Get("Picture.Data").Binary;
    EXPECT_EQ(Bitmap(name).BytesRead() + 5, block.size()) << name;
  }
  EXPECT_EQ(stored.size(), GfxAllNames().size());
  EXPECT_LE(ArchiveBytes().size(), 1100000u); // about a megabyte
}

struct TSizeCase {
  const char* name;
  int minWidth, maxWidth, minHeight, maxHeight;
};

class GfxPictureSize : public testing::TestWithParam<TSizeCase> {};

TEST_P(GfxPictureSize, FitsTheScene) {
  const TSizeCase& c = GetParam();
  const TReferenceDib dib = Bitmap(c.name);
  EXPECT_GE(dib.Image().Width(), c.minWidth);
  EXPECT_LE(dib.Image().Width(), c.maxWidth);
  EXPECT_GE(dib.Image().Height(), c.minHeight);
  EXPECT_LE(dib.Image().Height(), c.maxHeight);
  EXPECT_EQ(Archive().Item(c.name).Get("PatternWidth").Integer, 0);
  EXPECT_EQ(Archive().Item(c.name).Get("PatternHeight").Integer, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GfxPictureSize,
    testing::Values(
        // Five sky cells cover the 4000-pixel world; the band reaches under the top row
        // of the floor, whose upper edge runs between y 340 and 360.
        TSizeCase{"background_sky", 800, 800, 360, 400},
        // Cells of the two interleaved floor layers.
        TSizeCase{"iso_ground", 80, 80, 40, 40}, TSizeCase{"iso_ground2", 80, 80, 40, 40},
        // 33 trees side by side from x 262 reach the right end of the walking area.
        TSizeCase{"tree01", 108, 112, 150, 180}, TSizeCase{"stones01", 60, 68, 36, 44}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GfxArchive, HeroPicturesShareOneBoxAndWalkOverSevenPatterns) {
  for (const std::string& name : GfxHeroNames()) {
    const auto& item = Archive().Item(name);
    const int64_t pw = item.Get("PatternWidth").Integer, ph = item.Get("PatternHeight").Integer;
    EXPECT_EQ(pw, 40) << name;
    EXPECT_EQ(ph, 64) << name;
    const TReferenceDib dib = Bitmap(name);
    const int64_t patterns = (dib.Image().Width() / pw) * (dib.Image().Height() / ph);
    if (name.ends_with("_go")) {
      EXPECT_GE(patterns, 7) << name;
    } else {
      EXPECT_EQ(patterns, 1) << name;
    }
  }
}

TEST(GfxArchive, TransparentColourIsClFuchsiaAndOccursWhereThePictureIsTransparent) {
  for (const std::string& name : GfxAllNames()) {
    const auto& item = Archive().Item(name);
    const TReferenceDib dib = Bitmap(name);
    int keyed = 0;
    for (int32_t y = 0; y < dib.Image().Height(); ++y)
      for (int32_t x = 0; x < dib.Image().Width(); ++x) {
        const TRgb c = dib.Image().ColorAt(x, y);
        keyed += c == kFuchsia;
        // The display keeps 5-6-5 bits: no opaque colour may reduce to the key's value.
        if (!(c == kFuchsia)) {
          ASSERT_FALSE(c.R >> 3 == 31 && c.G >> 2 == 0 && c.B >> 3 == 31) << name;
        }
      }
    const auto& transparent = item.Get("Transparent");
    if (transparent.Tag == 9) {
      EXPECT_EQ(item.Get("TransparentColor").Tag, 7) << name;
      EXPECT_EQ(item.Get("TransparentColor").Text, "clFuchsia") << name;
      EXPECT_GT(keyed, 0) << name;
    } else {
      EXPECT_EQ(transparent.Tag, 8) << name;
      EXPECT_EQ(keyed, 0) << name;
    }
  }
  // Only the sky is drawn without the key.
  EXPECT_EQ(Archive().Item("background_sky").Get("Transparent").Tag, 8);
}

TEST(GfxArchive, UsesSeveralDepthsAndRunLengthEncoding) {
  std::set<std::pair<int, uint32_t>> kinds;
  for (const std::string& name : GfxAllNames()) {
    const TReferenceDib dib = Bitmap(name);
    kinds.insert({dib.BitsPerPixel(), dib.Compression()});
  }
  EXPECT_TRUE(kinds.count({8, 1})) << "no RLE8 picture";
  std::set<int> depths;
  for (const auto& k : kinds)
    depths.insert(k.first);
  EXPECT_GE(depths.size(), 3u);
}

TEST(GfxArchive, FloorLayersFillThePlaneExactlyOnce) {
  // The second layer stands at (-40, 340), the first at (0, 360): every pixel of a
  // cell of the first layer is covered by exactly one of the two.
  const TReferenceDib first = Bitmap("iso_ground"), second = Bitmap("iso_ground2");
  const auto opaque = [](const TReferenceDib& d, int x, int y) {
    return !(d.Image().ColorAt(((x % 80) + 80) % 80, ((y % 40) + 40) % 40) == kFuchsia);
  };
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 80; ++x)
      ASSERT_EQ(opaque(first, x, y) + opaque(second, x + 40, y + 20), 1) << x << "," << y;
}

TEST(GfxArchive, SkyCellsMeetWithoutASeam) {
  // Where two cells meet, the last and first columns differ no more than any two
  // neighbouring columns inside the band.
  const TReferenceDib dib = Bitmap("background_sky");
  const TRasterImage& sky = dib.Image();
  const auto differing = [&](int a, int b) {
    int n = 0;
    for (int32_t y = 0; y < sky.Height(); ++y)
      n += !(sky.ColorAt(a, y) == sky.ColorAt(b, y));
    return n;
  };
  int worstInside = 0;
  for (int x = 0; x + 1 < sky.Width(); ++x)
    worstInside = std::max(worstInside, differing(x, x + 1));
  EXPECT_LE(differing(sky.Width() - 1, 0), worstInside);
}

TEST(GfxArchive, EveryBuildWritesTheSameBytes) {
  const auto dir = std::filesystem::temp_directory_path() / "tobrix_gfxbuild_test";
  std::filesystem::create_directories(dir);
  std::vector<TBytes> runs;
  for (const char* name : {"first.tfx", "second.tfx"}) {
    const std::string out = (dir / name).string();
    const std::string command = std::string("\"") + TOBRIX_GFXBUILD + "\" \"" + out + "\"";
    ASSERT_EQ(std::system(command.c_str()), 0);
    runs.push_back(ReadFile(out));
  }
  std::filesystem::remove_all(dir);
  EXPECT_EQ(runs[0], runs[1]);
  EXPECT_EQ(runs[0], ArchiveBytes());
}

} // namespace
