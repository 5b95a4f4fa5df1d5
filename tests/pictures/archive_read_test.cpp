// Reading archives into a picture collection that is not bound to a display: the
// byte layout, the values each property accepts, and the errors with their wrapping.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "archive_writer.h"
#include "dib.h"
#include <tobrix/pictures/picture_collection.h>
#include <tobrix/platform/exceptions.h>
#include <tobrix/platform/stream.h>

#include "archive_bytes.h"

using namespace tobrix;

namespace {

// The tree01 bitmap: 128 x 256, 8 bits per pixel, four colours.
std::vector<uint8_t> TreeDib() {
  return SmallDib(128, 256);
}

// The archive of one picture "tree01" cut into 64 x 128 patterns, drawn with the
// colour key clFuchsia, laid out byte by byte.
std::vector<uint8_t> WorkedExample(const std::vector<uint8_t>& trailing = {}) {
  // The layout below must stay byte for byte equal to what TArchiveWriter writes, since the writer
  // test compares the two. Every length prefix is a count of the characters that follow it: for
  // example, 0x1B is 27 for "TPictureCollectionComponent" and 0x0F is 15 for "List.ColorTable".
  const std::vector<uint8_t> dib = TreeDib();
  TBytes stream;
  stream.Append(Chars("TPF0"));                                 // signature
  stream.U8(0x1B).Append(Chars("TPictureCollectionComponent")); // class name
  stream.U8(0x00);                                              // empty component name
  stream.U8(0x0F).Append(Chars("List.ColorTable"));             // path
  stream.U8(0x0A).Raw({0x00, 0x04, 0x00, 0x00});                // binary, 1024 bytes
  // The 1024 colour-table bytes are i * 7 truncated to a byte, so entry 40 holds 280 - 256 = 24.
  // The tests below check this same formula.
  for (int i = 0; i < 1024; ++i) stream.U8(static_cast<uint8_t>(i * 7));
  stream.U8(0x04).Append(Chars("List")).U8(0x0E);                 // collection
  stream.U8(0x01);                                                // the item starts
  stream.U8(0x04).Append(Chars("Name"));                          // path
  stream.U8(0x06).U8(0x06).Append(Chars("tree01"));               // short string
  stream.U8(0x0D).Append(Chars("PatternHeight"));                 // path
  stream.U8(0x03).Raw({0x80, 0x00});                              // 16-bit 128
  stream.U8(0x0C).Append(Chars("PatternWidth"));                  // path
  stream.U8(0x02).U8(0x40);                                       // 8-bit 64
  stream.U8(0x0C).Append(Chars("Picture.Data"));                  // path
  // The block length counts the class name's length byte, the four characters of "TDIB" and the
  // bitmap, so it is 5 + dib.size().
  stream.U8(0x0A).U32(static_cast<uint32_t>(1 + 4 + dib.size())); // binary block
  stream.U8(0x04).Append(Chars("TDIB")).Raw(dib);                 // class name, bitmap
  stream.U8(0x0C).Append(Chars("SystemMemory")).U8(0x08);         // false
  stream.U8(0x0B).Append(Chars("Transparent")).U8(0x09);          // true
  stream.U8(0x10).Append(Chars("TransparentColor"));              // path
  stream.U8(0x07).U8(0x09).Append(Chars("clFuchsia"));            // identifier
  stream.U8(0x00);                                                // the item ends
  stream.U8(0x00);                                                // the collection ends
  stream.U8(0x00);                                                // the holder's properties end
  stream.U8(0x00);                                                // no child components
  TBytes file;
  file.U8(0xFF).Raw({0x0A, 0x00});                     // mark, resource type 10
  file.Append(Chars("ARCHIVE")).U8(0x00);              // resource name
  // Little-endian 0x1030, the same flags that ResourceHeader is given in the Archive builder.
  file.Raw({0x30, 0x10});                              // flags
  file.U32(static_cast<uint32_t>(stream.data.size())); // size from "TPF0" on
  // Any trailing bytes go after the component stream and outside the size that the header
  // declares.
  file.Append(stream).Raw(trailing);
  return file.data;
}

// Reads bytes through a memory stream over the caller's vector. Any exception from LoadFromStream
// passes straight to the caller.
void Load(TPictureCollection& pictures, const std::vector<uint8_t>& bytes) {
  TMemoryStream stream(bytes.data(), static_cast<int64_t>(bytes.size()));
  pictures.LoadFromStream(stream);
}

// The message of the error loading bytes raises; empty when there is none.
std::string LoadError(TPictureCollection& pictures, const std::vector<uint8_t>& bytes) {
  // Only the library's Exception type is caught here, so any other exception type still fails the
  // test.
  try {
    Load(pictures, bytes);
  } catch (const Exception& e) {
    return e.Message();
  }
  return "";
}

TEST(ArchiveRead, WorkedExampleReadsEveryProperty) {
  // Bytes after the component stream are never read.
  const std::vector<uint8_t> bytes = WorkedExample({0xDE, 0xAD, 0xBE, 0xEF});
  TMemoryStream stream(bytes.data(), static_cast<int64_t>(bytes.size()));
  TPictureCollection pictures;
  pictures.LoadFromStream(stream);
  // Reading stops at the end of the component stream, so the four trailing bytes are left unread.
  EXPECT_EQ(stream.Position(), static_cast<int64_t>(bytes.size()) - 4);

  ASSERT_EQ(pictures.Count(), 1);
  const TPictureCollectionItem& tree = *pictures.Items(0);
  EXPECT_EQ(tree.Name(), "tree01");
  EXPECT_EQ(tree.PatternHeight(), 128);
  EXPECT_EQ(tree.PatternWidth(), 64);
  EXPECT_EQ(tree.SkipHeight(), 0);
  EXPECT_EQ(tree.SkipWidth(), 0);
  EXPECT_FALSE(tree.SystemMemory());
  EXPECT_TRUE(tree.Transparent());
  EXPECT_EQ(tree.TransparentColor(), 0xFF00FFu);
  EXPECT_FALSE(tree.Active());
  EXPECT_EQ(tree.PatternCount(), 0);
  // The cell sizes follow the pattern sizes, even though no patterns have been cut.
  EXPECT_EQ(tree.CellWidth(), 64);
  EXPECT_EQ(tree.CellHeight(), 128);

  const auto* dib = dynamic_cast<const TDIB*>(tree.Picture().Graphic());
  ASSERT_NE(dib, nullptr);
  EXPECT_EQ(dib->Width(), 128);
  EXPECT_EQ(dib->Height(), 256);
  EXPECT_EQ(dib->BitsPerPixel(), 8);
  // Pixel (x, y) from the top holds colour (x + y) % 4.
  const std::vector<uint8_t> rgb = dib->RGBPixels();
  EXPECT_EQ(std::vector<uint8_t>(rgb.begin(), rgb.begin() + 6), PaletteRGB({0, 1}));
  // The byte offset of the last row is 255 rows × 128 pixels × 3 bytes = 97920. Its first two
  // pixels are (0 + 255) % 4 = 3 and (1 + 255) % 4 = 0.
  const size_t lastRow = 255 * 128 * 3;
  EXPECT_EQ(std::vector<uint8_t>(rgb.begin() + lastRow, rgb.begin() + lastRow + 6),
            PaletteRGB({3, 0}));

  for (int i = 0; i < 1024; ++i)
    ASSERT_EQ(pictures.ColorTable()[static_cast<size_t>(i)], static_cast<uint8_t>(i * 7)) << i;
  // FindItem ignores letter case, so "TREE01" finds "tree01".
  EXPECT_EQ(pictures.FindItem("TREE01"), &tree);
}

// The writer is given the lowercase name "archive", yet the expected bytes contain "ARCHIVE". The
// item sets neither SystemMemory nor Transparent, yet the expected bytes hold false and true for
// them, so those values come from the writer or the item's defaults.
TEST(ArchiveRead, WorkedExampleIsWhatTheArchiveWriterWrites) {
  TArchiveWriter writer;
  writer.SetResourceName("archive");
  std::vector<uint8_t> table(1024);
  for (int i = 0; i < 1024; ++i) table[static_cast<size_t>(i)] = static_cast<uint8_t>(i * 7);
  writer.SetColorTable(table);
  TArchiveItem item;
  item.Name = "tree01";
  item.PatternWidth = 64;
  item.PatternHeight = 128;
  item.TransparentColor = 0xFF00FF;
  item.Picture = TPictureData{"TDIB", TreeDib(), false};
  writer.Add(item);
  EXPECT_EQ(writer.Write(), WorkedExample());
}

struct TErrorCase {
  const char* name;
  std::vector<uint8_t> bytes;
  std::string message;
};

// Lets gtest print a failing case by its name instead of dumping its bytes.
std::ostream& operator<<(std::ostream& os, const TErrorCase& c) {
  return os << c.name;
}

// An archive with one item with these entries.
std::vector<uint8_t> OneItem(const TBytes& entries, std::string_view componentName = "") {
  return Archive(ListOf(ItemOf(entries)), componentName);
}

// Takes the vector by value, so each case changes its own copy and never the shared good archive.
std::vector<uint8_t> WithByte(std::vector<uint8_t> bytes, size_t at, uint8_t value) {
  bytes[at] = value;
  return bytes;
}

// Truncates a copy to its first keep bytes, which simulates a file that ends early.
std::vector<uint8_t> Cut(std::vector<uint8_t> bytes, size_t keep) {
  bytes.resize(keep);
  return bytes;
}

// Property errors read as this prefix followed directly by the property path, with no space.
// Errors inside an item add kInList, whose inner path is relative to the item.
const std::string kHolder = "Error reading TPictureCollectionComponent.";
const std::string kInList = kHolder + "List: Error reading TPictureCollectionItem.";

std::vector<TErrorCase> ErrorCases() {
  // The smallest valid archive: one item with a one-letter name. Most of the corrupted cases start
  // from it.
  const std::vector<uint8_t> good = Archive(ListOf(ItemOf(Prop("Name", ShortStr("a")))));
  // The header with the name "ARCHIVE" is 1 + 2 + 7 + 1 + 2 + 4 = 17 bytes. So signature + 3 is
  // the '0' of "TPF0", and cutting at signature + 2 leaves only "TP".
  const size_t signature = ResourceHeader("ARCHIVE", 0x1030, 0).data.size();
  // A file cut before the resource type is complete gives "Invalid stream format", while one cut
  // after it gives "Stream read error". When a component name is given, it takes the place of the
  // class name in the prefix.
  return {
      {"EmptyFile", {}, "Invalid stream format"},
      {"OnlyTheMark", {0xFF}, "Invalid stream format"},
      {"MarkAndHalfTheType", {0xFF, 0x0A}, "Invalid stream format"},
      {"HeaderCutAfterTheType", {0xFF, 0x0A, 0x00}, "Stream read error"},
      {"WrongMark", WithByte(good, 0, 0xFE), "Invalid stream format"},
      {"WrongResourceType", WithByte(good, 1, 0x0B), "Invalid stream format"},
      {"WrongSignature", WithByte(good, signature + 3, '1'), "Invalid stream format"},
      {"EndsInSignature", Cut(good, signature + 2), "Stream read error"},
      {"EndsBeforeChildren", Cut(good, good.size() - 1), "Stream read error"},
      {"ChildComponent",
       Concat(Cut(good, good.size() - 1), Str("TButton").Append(Str("B")).U8(0).U8(0).data),
       "Class TButton not found"},
      {"ComponentNameNotAnIdentifier", Archive({}, "1st"), "''1st'' is not a valid component name"},
      {"ComponentNameWithSpace", Archive({}, "a b"), "''a b'' is not a valid component name"},
      {"UnknownHolderProperty", Archive(Prop("Lists", TBytes{}.U8(14).U8(0))),
       kHolder + "Lists: Property Lists does not exist"},
      {"UnknownPathPart", Archive(Prop("Pics.ColorTable", Binary({}))),
       kHolder + "Pics.ColorTable: Property Pics does not exist"},
      {"UnknownLastPart", Archive(Prop("List.Colors", Binary({}))),
       kHolder + "List.Colors: Property Colors does not exist"},
      {"PathThroughString", Archive(Prop("Name.Length", Int8(1))),
       kHolder + "Name.Length: Invalid property path"},
      {"ColorTableTooShort", Archive(Prop("List.ColorTable", Binary(std::vector<uint8_t>(1000)))),
       kHolder + "List.ColorTable: Stream read error"},
      {"ColorTableNotBinary", Archive(Prop("List.ColorTable", ShortStr("x"))),
       kHolder + "List.ColorTable: Invalid property value"},
      {"ListNotACollection", Archive(Prop("List", TBytes{}.U8(1).U8(0))),
       kHolder + "List: Invalid property value"},
      {"MissingItemStart", Archive(Prop("List", TBytes{}.U8(14).Append(ShortStr("a")).U8(0))),
       kHolder + "List: Invalid property value"},
      {"EndsInsideItem", Cut(good, good.size() - 4), kHolder + "List: Stream read error"},
      {"UnknownItemProperty", OneItem(Prop("Width", Int8(1))),
       kInList + "Width: Property Width does not exist"},
      {"ItemErrorNamesTheHolder", OneItem(Prop("Width", Int8(1)), "Pics"),
       "Error reading Pics.List: Error reading TPictureCollectionItem.Width: "
       "Property Width does not exist"},
      {"IntegerAsString", OneItem(Prop("PatternWidth", ShortStr("64"))),
       kInList + "PatternWidth: Invalid property value"},
      {"IntegerAs64Bits", OneItem(Prop("SkipWidth", TBytes{}.U8(19).U32(1).U32(0))),
       kInList + "SkipWidth: Invalid property value"},
      {"UnknownColorName", OneItem(Prop("TransparentColor", Ident("clPink"))),
       kInList + "TransparentColor: Invalid property value"},
      {"ColorAsString", OneItem(Prop("TransparentColor", ShortStr("clRed"))),
       kInList + "TransparentColor: Invalid property value"},
      {"BooleanAsOtherIdent", OneItem(Prop("Transparent", Ident("Yes"))),
       kInList + "Transparent: Invalid property value"},
      {"BooleanAsInteger", OneItem(Prop("SystemMemory", Int8(1))),
       kInList + "SystemMemory: Invalid property value"},
      {"NameAsIdent", OneItem(Prop("Name", Ident("tree01"))),
       kInList + "Name: Invalid property value"},
      {"PictureWithoutData", OneItem(Prop("Picture", TBytes{}.U8(13))),
       kInList + "Picture: Invalid property value"},
      {"PictureDataNotBinary", OneItem(Prop("Picture.Data", ShortStr("TDIB"))),
       kInList + "Picture.Data: Invalid property value"},
      {"BitmapThatFailsToDecode",
       OneItem(Prop("Picture.Data", Binary(PictureData("TDIB", InfoHeader(4, 4, 8).data)))),
       kInList + "Picture.Data: Stream read error"},
      {"BitmapWithWrongHeader",
       OneItem(Prop("Picture.Data", Binary(PictureData("TDIB", TBytes{}.U32(108).data)))),
       kInList + "Picture.Data: DIB is invalid"},
      {"BinaryLongerThanTheFile",
       OneItem(Prop("Picture.Data", TBytes{}.U8(10).U32(0xFFFFFFFF).U8(4))),
       kInList + "Picture.Data: Stream read error"},
      {"WideStringLongerThanTheFile", OneItem(Prop("Name", TBytes{}.U8(18).U32(0x80000000))),
       kInList + "Name: Stream read error"},
      {"LongStringLongerThanTheFile", OneItem(Prop("Name", TBytes{}.U8(12).U32(0xFFFFFFF0))),
       kInList + "Name: Stream read error"},
  };
}

class ArchiveError : public ::testing::TestWithParam<TErrorCase> {};

TEST_P(ArchiveError, HasItsExactMessage) {
  TPictureCollection pictures;
  EXPECT_EQ(LoadError(pictures, GetParam().bytes), GetParam().message);
}

// The suite's test names come from each case's name field, so these names must stay unique and
// usable as identifiers.
INSTANTIATE_TEST_SUITE_P(Archive, ArchiveError, ::testing::ValuesIn(ErrorCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Zeroing these bytes still loads one item, so a maintainer must not start relying on the declared
// size.
TEST(ArchiveRead, HeaderFlagsAndSizeAreNotChecked) {
  std::vector<uint8_t> bytes = Archive(ListOf(ItemOf(Prop("Name", ShortStr("a")))));
  // Byte 0 is the mark, bytes 1–2 the type, bytes 3–9 "ARCHIVE" and byte 10 its terminator. That
  // leaves 11–12 for the flags and 13–16 for the size.
  for (size_t i = 11; i < 17; ++i) bytes[i] = 0; // flags and size
  TPictureCollection pictures;
  Load(pictures, bytes);
  EXPECT_EQ(pictures.Count(), 1);
}

TEST(ArchiveRead, ResourceNameEndsWithinTheFirst79Bytes) {
  // A name without a 0 in bytes 3..78 ends at byte 79; the stream then starts at
  // 79 + 7, in the middle of the overlong name.
  TBytes bytes;
  // The 'N' bytes fill offsets 3 through 85, so "TPF0" starts at 86 = 79 + 7, exactly where the
  // reader resumes. The holder's class "X" is accepted without a match.
  bytes.U8(0xFF).U16(10).Fill(76 + 7, 'N');
  bytes.Raw({'T', 'P', 'F', '0'}).Append(Str("X")).Append(Str("")).U8(0).U8(0);
  TPictureCollection pictures;
  Load(pictures, bytes.data);
  EXPECT_EQ(pictures.Count(), 0);
}

TEST(ArchiveRead, OptionalPrefixAndOrderNumbersAreSkipped) {
  // Integer values placed in front of an item are skipped, whether they are written as 8-bit or as
  // 32-bit values.
  const TBytes items = TBytes{}
                           .Append(Int8(0)) // order number
                           .Append(ItemOf(Prop("Name", ShortStr("a"))))
                           .Append(Int32(1)) // order number
                           .Append(ItemOf(Prop("Name", ShortStr("b"))));
  // Both prefixes, 0xF2 followed by a 16-bit value and a lone 0xF0, are skipped before the class
  // name. The class "AnyClass" is not matched either.
  for (const TBytes& prefix : {TBytes{}.U8(0xF2).Append(Int16(5)), TBytes{}.U8(0xF0)}) {
    TBytes stream;
    stream.Append(Chars("TPF0")).Append(prefix);
    stream.Append(Str("AnyClass")).Append(Str("Pics"));
    stream.Append(ListOf(items)).U8(0).U8(0);
    TPictureCollection pictures;
    // A header with an empty name, zero flags and size 0 still loads, because the declared size is
    // ignored.
    Load(pictures, ResourceHeader("", 0, 0).Append(stream).data);
    ASSERT_EQ(pictures.Count(), 2);
    EXPECT_EQ(pictures.Items(1)->Name(), "b");
  }
}

TEST(ArchiveRead, EmptyOrMissingListLeavesNoItems) {
  TPictureCollection pictures;
  // Items added by hand are dropped by the load, whether the list is empty or absent.
  pictures.Add();
  Load(pictures, Archive(Prop("List", TBytes{}.U8(14).U8(0))));
  EXPECT_EQ(pictures.Count(), 0);
  pictures.Add();
  Load(pictures, Archive({}));
  EXPECT_EQ(pictures.Count(), 0);
}

TEST(ArchiveRead, AbsentPropertiesKeepTheirDefaults) {
  TPictureCollection pictures;
  Load(pictures, Archive(ListOf(ItemOf({}))));
  ASSERT_EQ(pictures.Count(), 1);
  const TPictureCollectionItem& item = *pictures.Items(0);
  EXPECT_EQ(item.Name(), "");
  EXPECT_EQ(item.PatternWidth(), 0);
  EXPECT_EQ(item.SkipWidth(), 0);
  EXPECT_FALSE(item.SystemMemory());
  // Transparent defaults to true, while every other flag and number defaults to zero or false.
  EXPECT_TRUE(item.Transparent());
  EXPECT_EQ(item.TransparentColor(), 0u);
  EXPECT_EQ(item.Picture().Graphic(), nullptr);
  EXPECT_EQ(pictures.ColorTable(), TPictureCollection::TColorTable{});
}

TEST(ArchiveRead, ValuesInEveryAcceptedForm) {
  struct TCase {
    TBytes entries;
    int32_t skipWidth;
    TColor color;
    bool transparent;
    bool systemMemory;
  };
  // Identifiers are matched without regard to case. Int8(-1) sign-extends to 0xFFFFFFFF, clnone
  // yields 0x1FFFFFFF and clBtnFace yields 0x8000000F.
  const TCase cases[] = {
      {Prop("SkipWidth", Int8(-3)).Append(Prop("TransparentColor", Ident("CLFUCHSIA"))), -3,
       0xFF00FF, true, false},
      {Prop("SkipWidth", Int16(-300)).Append(Prop("TransparentColor", Int32(0x00FF00FF))), -300,
       0xFF00FF, true, false},
      {Prop("SkipWidth", Int32(70000)).Append(Prop("TransparentColor", Ident("clBtnFace"))), 70000,
       0x8000000F, true, false},
      {Prop("transparentcolor", Ident("clnone"))
           .Append(Prop("TRANSPARENT", Ident("FALSE")))
           .Append(Prop("SystemMemory", Ident("true"))),
       0, 0x1FFFFFFF, false, true},
      {Prop("TransparentColor", Int8(-1))
           .Append(Prop("Transparent", False()))
           .Append(Prop("SystemMemory", True())),
       0, 0xFFFFFFFF, false, true},
  };
  for (const TCase& c : cases) {
    TPictureCollection pictures;
    Load(pictures, Archive(ListOf(ItemOf(c.entries))));
    const TPictureCollectionItem& item = *pictures.Items(0);
    EXPECT_EQ(item.SkipWidth(), c.skipWidth);
    EXPECT_EQ(item.TransparentColor(), c.color);
    EXPECT_EQ(item.Transparent(), c.transparent);
    EXPECT_EQ(item.SystemMemory(), c.systemMemory);
  }
}

TEST(ArchiveRead, NamesInEveryStringFormBecomeWindows1252) {
  // The stored name is always a single-byte Windows-1252 string, whatever string form the archive
  // used.
  const std::string cafe = "caf\xE9\x80"; // "café€" in Windows-1252
  struct TCase {
    const char* form;
    TBytes value;
  };
  const TCase cases[] = {
      {"short", ShortStr(cafe)},
      {"long", LongStr(cafe)},
      {"wide", WideStr(u"caf\u00E9\u20AC")},
      {"utf8", Utf8Str("caf\xC3\xA9\xE2\x82\xAC")},
  };
  for (const TCase& c : cases) {
    TPictureCollection pictures;
    Load(pictures, Archive(ListOf(ItemOf(Prop("Name", c.value)))));
    EXPECT_EQ(pictures.Items(0)->Name(), cafe) << c.form;
    // The case-insensitive lookup also folds é (0xE9) to É (0xC9), while € (0x80) stays as it is.
    EXPECT_EQ(pictures.FindItem("CAF\xC9\x80"), pictures.Items(0)) << c.form;
  }
  TPictureCollection pictures;
  // A character with no Windows-1252 form becomes one '?'. This holds even for U+1F600, which
  // takes two UTF-16 units.
  Load(pictures, Archive(ListOf(ItemOf(Prop("Name", WideStr(u"a\u4E2Db\U0001F600"))))));
  EXPECT_EQ(pictures.Items(0)->Name(), "a?b?");
}

TEST(ArchiveRead, ColorTableTakesTheFirst1024Bytes) {
  // Only the first 1024 of the 1030 bytes are taken and the other six are skipped without error.
  // Block 1000 bytes long fails instead, as the ColorTableTooShort case shows.
  std::vector<uint8_t> block(1030, 0x5A);
  block[1023] = 0x01;
  TPictureCollection pictures;
  Load(pictures, Archive(Prop("List.ColorTable", Binary(block))));
  EXPECT_EQ(pictures.ColorTable()[0], 0x5A);
  EXPECT_EQ(pictures.ColorTable()[1023], 0x01);
}

// Graphic class names are matched with case, unlike property names. An unknown class is not an
// error and leaves the Graphic null.
TEST(ArchiveRead, UnregisteredGraphicClassLeavesThePictureEmpty) {
  TPictureCollection pictures;
  Load(pictures,
       Archive(ListOf(ItemOf(
           Prop("Name", ShortStr("odd"))
               .Append(Prop("Picture.Data", Binary(PictureData("tdib", SmallDib(4, 4)))))))));
  TPictureCollectionItem* item = pictures.FindItem("odd");
  EXPECT_EQ(item->Picture().Graphic(), nullptr);
}

// Both names fold to the same key, and the later item is the one found.
TEST(ArchiveRead, SameNameTwiceFindsTheLaterItem) {
  TPictureCollection pictures;
  Load(pictures,
       Archive(ListOf(
           ItemOf(Prop("Name", ShortStr("twin"))).Append(ItemOf(Prop("Name", ShortStr("TWIN")))))));
  ASSERT_EQ(pictures.Count(), 2);
  EXPECT_EQ(pictures.FindItem("twin"), pictures.Items(1));
}

// The failing item stays in the collection with the Name read before its bad entry. The earlier
// items are kept, but none of them is activated.
TEST(ArchiveRead, AnErrorKeepsTheItemsReadBeforeIt) {
  TPictureCollection pictures;
  const std::string message = LoadError(
      pictures,
      Archive(ListOf(
          ItemOf(Prop("Name", ShortStr("first")))
              .Append(ItemOf(Prop("Name", ShortStr("second")).Append(Prop("Width", Int8(1))))))));
  EXPECT_EQ(message, kInList + "Width: Property Width does not exist");
  ASSERT_EQ(pictures.Count(), 2);
  EXPECT_EQ(pictures.Items(1)->Name(), "second");
  EXPECT_FALSE(pictures.Items(0)->Active());
}

// An empty second List leaves the first list's items in place, while a non-empty one replaces
// them. Here the replacement is a single item with an empty name.
TEST(ArchiveRead, ASecondListReplacesTheFirstUnlessEmpty) {
  const TBytes first = ListOf(ItemOf(Prop("Name", ShortStr("a"))));
  TPictureCollection pictures;
  Load(pictures, Archive(TBytes{first}.Append(Prop("List", TBytes{}.U8(14).U8(0)))));
  EXPECT_EQ(pictures.Count(), 1);
  Load(pictures, Archive(TBytes{first}.Append(ListOf(ItemOf({})))));
  ASSERT_EQ(pictures.Count(), 1);
  EXPECT_EQ(pictures.Items(0)->Name(), "");
}

// The open failure is raised as EFOpenError before anything is read, so the item added earlier
// survives.
TEST(ArchiveRead, LoadFromFileThatCannotBeOpenedChangesNothing) {
  TPictureCollection pictures;
  pictures.Add();
  try {
    pictures.LoadFromFile("/nonexistent/gfx.tfx");
    FAIL();
  } catch (const EFOpenError& e) {
    EXPECT_EQ(e.Message(), "Cannot open file /nonexistent/gfx.tfx");
  }
  EXPECT_EQ(pictures.Count(), 1);
}

// FindItem raises EPictureCollectionError for a missing name rather than returning null.
TEST(ArchiveRead, FindItemOfAMissingName) {
  TPictureCollection pictures;
  try {
    pictures.FindItem("Nope");
    FAIL();
  } catch (const EPictureCollectionError& e) {
    EXPECT_EQ(e.Message(), "Image 'Nope' not found");
  }
}

} // namespace
