#pragma once
// Builders for archive fixtures: the resource header, the component stream and its
// tagged values, one call per field, so that a fixture reads like the byte layout.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "bitmap_bytes.h"

// The bytes of text, without a length.
inline TBytes Chars(std::string_view text) {
  TBytes b;
  for (char c : text) b.U8(static_cast<uint8_t>(c));
  return b;
}

// a followed by b.
inline std::vector<uint8_t> Concat(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A length byte and the bytes: property paths, class and component names.
inline TBytes Str(std::string_view text) {
  TBytes b;
  b.U8(static_cast<uint8_t>(text.size()));
  for (char c : text) b.U8(static_cast<uint8_t>(c));
  return b;
}

// Tagged values.
inline TBytes Int8(int8_t v) {
  return TBytes{}.U8(2).U8(static_cast<uint8_t>(v));
}
inline TBytes Int16(int16_t v) {
  return TBytes{}.U8(3).U16(static_cast<uint16_t>(v));
}
inline TBytes Int32(int32_t v) {
  return TBytes{}.U8(4).I32(v);
}
inline TBytes ShortStr(std::string_view text) {
  return TBytes{}.U8(6).Append(Str(text));
}
inline TBytes Ident(std::string_view name) {
  return TBytes{}.U8(7).Append(Str(name));
}
inline TBytes False() {
  return TBytes{}.U8(8);
}
inline TBytes True() {
  return TBytes{}.U8(9);
}
inline TBytes Binary(const std::vector<uint8_t>& bytes) {
  return TBytes{}.U8(10).U32(static_cast<uint32_t>(bytes.size())).Raw(bytes);
}
inline TBytes LongStr(std::string_view text) {
  TBytes b;
  b.U8(12).U32(static_cast<uint32_t>(text.size()));
  for (char c : text) b.U8(static_cast<uint8_t>(c));
  return b;
}
inline TBytes WideStr(std::u16string_view text) {
  TBytes b;
  b.U8(18).U32(static_cast<uint32_t>(text.size()));
  for (char16_t c : text) b.U16(c);
  return b;
}
inline TBytes Utf8Str(std::string_view text) {
  TBytes b;
  b.U8(20).U32(static_cast<uint32_t>(text.size()));
  for (char c : text) b.U8(static_cast<uint8_t>(c));
  return b;
}

// One property entry: its path, then its value.
inline TBytes Prop(std::string_view path, const TBytes& value) {
  return Str(path).Append(value);
}

// Picture data: the class name as a short string, then the graphic's own bytes.
inline std::vector<uint8_t> PictureData(std::string_view className,
                                        const std::vector<uint8_t>& graphic) {
  return Str(className).Raw(graphic).data;
}

// One collection item: 01, its entries, 00.
inline TBytes ItemOf(const TBytes& entries) {
  return TBytes{}.U8(1).Append(entries).U8(0);
}

// The resource header in front of a component stream of streamSize bytes.
inline TBytes ResourceHeader(std::string_view name, uint16_t flags, uint32_t streamSize) {
  TBytes b;
  b.U8(0xFF).U16(10); // mark, resource type
  for (char c : name) b.U8(static_cast<uint8_t>(c));
  b.U8(0);           // end of the resource name
  b.U16(flags);      // resource flags
  b.U32(streamSize); // size of the component stream
  return b;
}

// A whole archive: the header, "TPF0", the holder's class and component name, the
// holder's property entries, 00 (end of properties), 00 (no child components).
inline std::vector<uint8_t> Archive(const TBytes& holderEntries,
                                    std::string_view componentName = "") {
  TBytes stream;
  stream.Raw({'T', 'P', 'F', '0'});
  stream.Append(Str("tobrix::TPictureCollectionComponent"));
  stream.Append(Str(componentName));
  stream.Append(holderEntries);
  stream.U8(0).U8(0);
  return ResourceHeader("ARCHIVE", 0x1030, static_cast<uint32_t>(stream.data.size()))
      .Append(stream)
      .data;
}

// The holder's "List" entry holding the given items (each made with ItemOf).
inline TBytes ListOf(const TBytes& items) {
  return Prop("List", TBytes{}.U8(14).Append(items).U8(0));
}

// A small 8-bit bitmap of width x height whose pixel (x, y) is index (x + y) % 4,
// with a four-colour table of PaletteEntry colours (no file header).
inline std::vector<uint8_t> SmallDib(int32_t width, int32_t height) {
  TBytes b = InfoHeader(width, height, 8, 0, 0, 4).Append(Palette(4));
  const int32_t rowBytes = (width + 3) / 4 * 4;
  for (int32_t row = height - 1; row >= 0; --row) { // bottom row first
    for (int32_t x = 0; x < rowBytes; ++x)
      b.U8(x < width ? static_cast<uint8_t>((x + row) % 4) : 0);
  }
  return b.data;
}
