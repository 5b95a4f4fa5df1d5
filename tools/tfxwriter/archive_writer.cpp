/*
 * Serialises a picture archive. A resource header comes first; its 32-bit size field is patched
 * once the property stream after it is complete. The stream names the holder class and component,
 * then gives the colour table and one property list per item. Item properties go out in a fixed
 * order: the skip gaps are left out at zero, and the picture appears only when present. A picture
 * is its class name followed by its bytes, unless it is marked verbatim.
 */
#include "archive_writer.h"

#include <fstream>
#include <stdexcept>

#include "byte_sink.h"
#include "property_writer.h"

namespace {

constexpr char kHolderClass[] = "TPictureCollectionComponent";
constexpr uint16_t kResourceType = 10;
constexpr uint16_t kResourceFlags = 0x1030;
constexpr size_t kColorTableSize = 1024;
constexpr size_t kMaxResourceName = 63;

std::vector<uint8_t> PictureBlock(const TPictureData& picture) {
  // Verbatim bytes are stored as given, class name included. Otherwise the class name is written
  // as a short string in front of the bytes.
  if (picture.Verbatim)
    return picture.Bytes;
  std::vector<uint8_t> block;
  TPropertyWriter(block).ShortString(picture.ClassName);
  block.insert(block.end(), picture.Bytes.begin(), picture.Bytes.end());
  return block;
}

void WriteItem(const TArchiveItem& item, TPropertyWriter& w) {
  w.Tag(TPropertyWriter::kListStart);
  w.ShortString("Name");
  w.String(item.Name);
  w.ShortString("PatternHeight");
  w.Integer(item.PatternHeight);
  w.ShortString("PatternWidth");
  w.Integer(item.PatternWidth);
  if (item.Picture) {
    w.ShortString("Picture.Data");
    w.Binary(PictureBlock(*item.Picture));
  }
  // The two gaps have the stored default 0 and are left out when they have it.
  if (item.SkipHeight != 0) {
    w.ShortString("SkipHeight");
    w.Integer(item.SkipHeight);
  }
  if (item.SkipWidth != 0) {
    w.ShortString("SkipWidth");
    w.Integer(item.SkipWidth);
  }
  w.ShortString("SystemMemory");
  w.Boolean(item.SystemMemory);
  w.ShortString("Transparent");
  w.Boolean(item.Transparent);
  w.ShortString("TransparentColor");
  w.Color(item.TransparentColor);
  w.Tag(TPropertyWriter::kEndOfList);
}

} // namespace

TPictureData TPictureData::Dib(const TRasterImage& image, const TDibOptions& options) {
  return TPictureData{"TDIB", TDibWriter::Write(image, options), false};
}

TArchiveWriter::TArchiveWriter() : colorTable_(kColorTableSize, 0) {
  SetResourceName(kHolderClass);
}

// Rejects names over 63 characters or with a zero byte. It then upper-cases ASCII letters only, so
// "Tiles_2" becomes "TILES_2".
void TArchiveWriter::SetResourceName(const std::string& name) {
  if (name.size() > kMaxResourceName)
    throw std::invalid_argument("a resource name holds at most 63 characters");
  if (name.find('\0') != std::string::npos)
    throw std::invalid_argument("a resource name cannot hold a zero byte");
  resourceName_ = name;
  for (char& c : resourceName_)
    if (c >= 'a' && c <= 'z')
      c = static_cast<char>(c - 'a' + 'A');
}

std::vector<uint8_t> TArchiveWriter::Write() const {
  std::vector<uint8_t> out;
  TByteSink sink(out);
  sink.U8(0xFF);
  sink.U16(kResourceType);
  sink.Text(resourceName_);
  sink.U8(0);
  sink.U16(kResourceFlags);
  // The position of the size field is remembered so the field can be patched once the stream's
  // length is known.
  const size_t sizeField = sink.Size();
  sink.U32(0); // patched below
  const size_t streamStart = sink.Size();

  // The sink and the property writer append to the same vector, so their writes interleave in call
  // order.
  TPropertyWriter w(out);
  sink.Text("TPF0");
  w.ShortString(kHolderClass);
  w.ShortString(componentName_);
  w.ShortString("List.ColorTable");
  w.Binary(colorTable_);
  w.ShortString("List");
  w.Tag(TPropertyWriter::kCollection);
  for (const TArchiveItem& item : items_)
    WriteItem(item, w);
  w.Tag(TPropertyWriter::kEndOfList); // end of the collection
  w.Tag(TPropertyWriter::kEndOfList); // end of the holder's properties
  w.Tag(TPropertyWriter::kEndOfList); // no child components

  // The size counts from "TPF0" to the end and excludes the header. For example, a 500-byte stream
  // stores 500.
  sink.PatchU32(sizeField, static_cast<uint32_t>(out.size() - streamStart));
  return out;
}

void TArchiveWriter::WriteFile(const std::string& path) const {
  const std::vector<uint8_t> bytes = Write();
  // The whole archive is built in memory first, so a failure in Write leaves the file untouched.
  // The file is truncated only once the bytes exist.
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (!file)
    throw std::runtime_error("cannot create " + path);
  file.write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  if (!file)
    throw std::runtime_error("cannot write " + path);
}
