/*
 * Checks the archive writer, which stores a picture collection component as a resource. One test
 * compares the whole output byte for byte; the others read it back through TReferenceArchive to
 * check the holder's fields, the order of item properties, picture blocks and rejected resource
 * names. It also checks that TPropertyWriter picks the smallest integer tag, colour identifiers,
 * and short or long strings. The helpers build the expected bytes, writing integers little-endian.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "archive_writer.h"
#include "property_writer.h"
#include "reference_archive.h"

namespace {

using TBytes = std::vector<uint8_t>;

// Copies the characters with no terminator; the expected bytes add their own length or zero bytes.
TBytes Str(const std::string& s) {
  return TBytes(s.begin(), s.end());
}

// Little-endian, so U32(0x01020304) gives 04 03 02 01.
TBytes U32(uint32_t v) {
  return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
          static_cast<uint8_t>(v >> 24)};
}

TBytes Concat(std::initializer_list<TBytes> parts) {
  TBytes out;
  for (const TBytes& p : parts)
    out.insert(out.end(), p.begin(), p.end());
  return out;
}

// Property paths of one item, in the order the reader met them.
std::vector<std::string> Paths(const TReferenceArchive::TItem& item) {
  std::vector<std::string> paths;
  for (const auto& p : item.Properties)
    paths.push_back(p.Path);
  return paths;
}

TEST(ArchiveWriter, WritesOnePictureByteForByte) {
  const TBytes dib = {0x28, 0, 0, 0, 0xAA, 0xBB}; // any bytes: the block carries them as they are
  TArchiveWriter writer;
  writer.SetResourceName("archive");
  TArchiveItem item;
  item.Name = "tree01";
  item.PatternWidth = 64;
  item.PatternHeight = 128;
  item.TransparentColor = 0xFF00FF;
  // The block is 11 bytes: one length byte, the four letters of TDIB and the six bitmap bytes.
  item.Picture = TPictureData{"TDIB", dib};
  // Only the name, pattern size, colour and picture are set, yet SystemMemory false and
  // Transparent true still appear in the expected bytes, as they do in every case of the order
  // test.
  writer.Add(item);

  // clang-format off
  TBytes expected = Concat({
      {0xFF, 0x0A, 0x00},                                  // header mark, resource type 10
      Str("ARCHIVE"), {0x00},                              // name in capitals, zero-terminated
      {0x30, 0x10},                                        // resource flags
      U32(0),                                              // stream size, patched below
      Str("TPF0"),                                         // signature
      {0x1B}, Str("TPictureCollectionComponent"),          // class name
      {0x00},                                              // empty component name
      {0x0F}, Str("List.ColorTable"), {0x0A}, U32(1024),   // colour table block
      TBytes(1024, 0),                                     //   1024 zero bytes
      {0x04}, Str("List"), {0x0E},                         // the collection
      {0x01},                                              // item starts
      {0x04}, Str("Name"), {0x06, 0x06}, Str("tree01"),    // short string
      {0x0D}, Str("PatternHeight"), {0x03, 0x80, 0x00},    // 128 needs 16 bits
      {0x0C}, Str("PatternWidth"), {0x02, 0x40},           // 64 fits 8 bits
      {0x0C}, Str("Picture.Data"), {0x0A}, U32(11),        // binary block of 11 bytes:
      {0x04}, Str("TDIB"), dib,                            //   class name, bitmap data
      {0x0C}, Str("SystemMemory"), {0x08},                 // false
      {0x0B}, Str("Transparent"), {0x09},                  // true
      {0x10}, Str("TransparentColor"), {0x07, 0x09},       // identifier
      Str("clFuchsia"),                                    //
      {0x00},                                              // item ends
      {0x00},                                              // collection ends
      {0x00},                                              // holder's properties end
      {0x00},                                              // no child components
  });
  // clang-format on
  const size_t sizeField = 3 + 8 + 2;
  // The size field sits after 3 header bytes, 8 for ARCHIVE and its zero, and 2 flag bytes, at
  // offset 13. It counts only the bytes after itself, so both the 13 bytes and its own 4 are taken
  // off the total.
  const TBytes size = U32(static_cast<uint32_t>(expected.size() - (sizeField + 4)));
  std::copy(size.begin(), size.end(), expected.begin() + sizeField);

  EXPECT_EQ(writer.Write(), expected);
}

// No resource name is set, so the expected name is the class name in capitals.
TEST(ArchiveWriter, StoresHolderFieldsAndEveryItem) {
  TArchiveWriter writer;
  writer.SetComponentName("Pictures1");
  TBytes table(1024);
  // Each byte is i * 7 truncated to 8 bits, so the table is not all zeros and a table that was
  // dropped or moved would show up.
  for (size_t i = 0; i < table.size(); ++i)
    table[i] = static_cast<uint8_t>(i * 7);
  writer.SetColorTable(table);
  for (const char* name : {"a", "b", "c"}) {
    TArchiveItem item;
    item.Name = name;
    writer.Add(item);
  }
  const TBytes bytes = writer.Write();
  const TReferenceArchive archive(bytes);
  EXPECT_EQ(archive.ResourceName, "TPICTURECOLLECTIONCOMPONENT");
  // 0x1030 is the pair 0x30, 0x10 from the first test, read as a little-endian 16-bit value.
  EXPECT_EQ(archive.ResourceFlags, 0x1030);
  // StreamSize covers everything from StreamStart to the end, and BytesRead shows the reader used
  // every byte.
  EXPECT_EQ(archive.StreamSize, bytes.size() - archive.StreamStart);
  EXPECT_EQ(archive.BytesRead, bytes.size());
  EXPECT_EQ(archive.ClassName, "TPictureCollectionComponent");
  EXPECT_EQ(archive.ComponentName, "Pictures1");
  EXPECT_EQ(archive.ColorTable, table);
  ASSERT_EQ(archive.Items.size(), 3u);
  // Items keep the order in which they were added.
  EXPECT_EQ(archive.Items[2].Get("Name").Text, "c");
}

// Skip values for the item, whether it gets a picture, and the property paths expected back.
struct TOrderCase {
  const char* name;
  int32_t skipWidth;
  int32_t skipHeight;
  bool picture;
  std::vector<std::string> paths;
};

class ArchivePropertyOrder : public testing::TestWithParam<TOrderCase> {};

// A skip value of zero is left out, while a nonzero one, negative included, is written;
// Picture.Data appears only when a picture is attached.
TEST_P(ArchivePropertyOrder, FollowsTheStoredOrderAndLeavesZeroGapsOut) {
  const TOrderCase& c = GetParam();
  TArchiveItem item;
  item.Name = "x";
  item.SkipWidth = c.skipWidth;
  item.SkipHeight = c.skipHeight;
  // The bitmap data is empty, but the case still expects a Picture.Data property.
  if (c.picture)
    item.Picture = TPictureData{"TDIB", {}};
  TArchiveWriter writer;
  writer.Add(item);
  const TReferenceArchive archive(writer.Write());
  EXPECT_EQ(Paths(archive.Items.at(0)), c.paths);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ArchivePropertyOrder,
    testing::Values(TOrderCase{"NoGapsNoPicture",
                               0,
                               0,
                               false,
                               {"Name", "PatternHeight", "PatternWidth", "SystemMemory",
                                "Transparent", "TransparentColor"}},
                    TOrderCase{"WidthGapOnly",
                               3,
                               0,
                               false,
                               {"Name", "PatternHeight", "PatternWidth", "SkipWidth",
                                "SystemMemory", "Transparent", "TransparentColor"}},
                    TOrderCase{"BothGapsAndPicture",
                               5,
                               -2,
                               true,
                               {"Name", "PatternHeight", "PatternWidth", "Picture.Data",
                                "SkipHeight", "SkipWidth", "SystemMemory", "Transparent",
                                "TransparentColor"}}),
    [](const auto& info) { return std::string(info.param.name); });

struct TValueCase {
  const char* name;
  // Writes one value; expected holds the exact bytes, tag included.
  std::function<void(TPropertyWriter&)> write;
  TBytes expected;
};

class PropertyValues : public testing::TestWithParam<TValueCase> {};

TEST_P(PropertyValues, UseTheSmallestFittingTag) {
  TBytes out;
  // Each case writes into a fresh buffer, so out holds only that value.
  TPropertyWriter w(out);
  GetParam().write(w);
  EXPECT_EQ(out, GetParam().expected);
}

// 128 does not fit 8 bits, so it takes tag 3. -129 is 0xFF7F in 16 bits, stored as 7F FF. Colours
// with a name, system colours and 0 are written as identifiers; others fall back to the smallest
// integer, so 0x000001 becomes 02 01. Strings of up to 255 characters use tag 6 with a length
// byte, and 256 switches to tag 0x0C with a 32-bit length.
INSTANTIATE_TEST_SUITE_P(
    Cases, PropertyValues,
    testing::Values(
        TValueCase{"Zero", [](auto& w) { w.Integer(0); }, {0x02, 0x00}},
        TValueCase{"Int8Max", [](auto& w) { w.Integer(127); }, {0x02, 0x7F}},
        TValueCase{"Int8Min", [](auto& w) { w.Integer(-128); }, {0x02, 0x80}},
        TValueCase{"Int16Low", [](auto& w) { w.Integer(128); }, {0x03, 0x80, 0x00}},
        TValueCase{"Int16Neg", [](auto& w) { w.Integer(-129); }, {0x03, 0x7F, 0xFF}},
        TValueCase{"Int16Max", [](auto& w) { w.Integer(32767); }, {0x03, 0xFF, 0x7F}},
        TValueCase{"Int32Low", [](auto& w) { w.Integer(32768); }, {0x04, 0x00, 0x80, 0x00, 0x00}},
        TValueCase{"Int32Min",
                   [](auto& w) { w.Integer(std::numeric_limits<int32_t>::min()); },
                   {0x04, 0x00, 0x00, 0x00, 0x80}},
        TValueCase{"False", [](auto& w) { w.Boolean(false); }, {0x08}},
        TValueCase{"True", [](auto& w) { w.Boolean(true); }, {0x09}},
        TValueCase{"NamedColor", [](auto& w) { w.Color(0xFF00FF); },
                   Concat({{0x07, 0x09}, Str("clFuchsia")})},
        TValueCase{"SystemColor", [](auto& w) { w.Color(0x8000000F); },
                   Concat({{0x07, 0x09}, Str("clBtnFace")})},
        TValueCase{"BlackIsNamed", [](auto& w) { w.Color(0); },
                   Concat({{0x07, 0x07}, Str("clBlack")})},
        TValueCase{
            "UnnamedColor", [](auto& w) { w.Color(0x123456); }, {0x04, 0x56, 0x34, 0x12, 0x00}},
        TValueCase{"SmallUnnamedColor", [](auto& w) { w.Color(0x000001); }, {0x02, 0x01}},
        TValueCase{"ShortString", [](auto& w) { w.String(std::string(255, 'a')); },
                   Concat({{0x06, 0xFF}, TBytes(255, 'a')})},
        TValueCase{"LongString", [](auto& w) { w.String(std::string(256, 'b')); },
                   Concat({{0x0C}, U32(256), TBytes(256, 'b')})},
        TValueCase{"Binary",
                   [](auto& w) {
                     // A binary block is tag 0x0A, a 32-bit length, then the bytes.
                     w.Binary(TBytes{1, 2, 3});
                   },
                   Concat({{0x0A}, U32(3), {1, 2, 3}})}),
    [](const auto& info) { return std::string(info.param.name); });

// A class name is kept in lower case as given, behind its length byte. With the third field true,
// the data is stored as is with no class name, even though its first byte would read as a name
// length longer than the block.
TEST(ArchiveWriter, WritesPictureBlocksOfAnyClassOrVerbatim) {
  TArchiveItem named;
  named.Name = "lower";
  named.Picture = TPictureData{"tdib", {9, 8, 7}};
  TArchiveItem verbatim;
  verbatim.Name = "broken";
  verbatim.Picture = TPictureData{"", {0x50, 'T'}, true}; // a name length beyond the block
  TArchiveWriter writer;
  writer.Add(named);
  writer.Add(verbatim);
  const TReferenceArchive archive(writer.Write());
  EXPECT_EQ(archive.Item("lower").Get("Picture.Data").Binary,
            Concat({{4}, Str("tdib"), {9, 8, 7}}));
  EXPECT_EQ(archive.Item("broken").Get("Picture.Data").Binary, (TBytes{0x50, 'T'}));
}

TEST(ArchiveWriter, RejectsResourceNamesItCannotStore) {
  TArchiveWriter writer;
  // Sixty-three characters are accepted and 64 are not. The name with an embedded zero is also
  // refused, since the name is stored zero-terminated.
  EXPECT_THROW(writer.SetResourceName(std::string(64, 'A')), std::invalid_argument);
  EXPECT_THROW(writer.SetResourceName(std::string("A\0B", 3)), std::invalid_argument);
  EXPECT_NO_THROW(writer.SetResourceName(std::string(63, 'A')));
}

} // namespace
