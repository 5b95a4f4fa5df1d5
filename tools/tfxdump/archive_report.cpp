/*
 * Builds the JSON report that tfxdump prints for a loaded picture collection, writing text by hand
 * with fixed indentation. ArchiveReport writes the component name and then calls AppendItem once
 * per item in collection order, passing the matching file name if one exists. AppendItem reads the
 * item's settings, surfaces and patterns, and takes pixel facts only from a TDIB graphic through
 * GraphicRGB. Every string passes through Quoted, which converts from the single-byte code page to
 * UTF-8 and applies JSON escaping.
 */
#include "archive_report.h"

#include <zlib.h>

#include <cstdio>

#include "code_page.h"
#include "dib.h"
#include <tobrix/pictures/picture_collection.h>
#include <tobrix/platform/direct_draw_surface.h>

using namespace tobrix;

namespace {

// A JSON string literal of single-byte text.
std::string Quoted(const std::string& text) {
  std::string out = "\"";
  // The conversion to UTF-8 comes first, so bytes from 0x80 up become multi-byte UTF-8 and fall
  // through to the default branch unescaped; only quotes, backslashes and control bytes are
  // rewritten.
  for (const char ch : Windows1252ToUtf8(text)) {
    const auto c = static_cast<unsigned char>(ch);
    switch (c) {
    case '"':
      out += "\\\"";
      break;
    case '\\':
      out += "\\\\";
      break;
    case '\b':
      out += "\\b";
      break;
    case '\f':
      out += "\\f";
      break;
    case '\n':
      out += "\\n";
      break;
    case '\r':
      out += "\\r";
      break;
    case '\t':
      out += "\\t";
      break;
    default:
      if (c < 0x20) {
        char escaped[8];
        std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
        out += escaped;
      } else {
        out += ch;
      }
    }
  }
  return out + "\"";
}

std::string Bool(bool value) {
  return value ? "true" : "false";
}

template <class T> std::string Number(T value) {
  return std::to_string(value);
}

template <class T> std::string NumberOrNull(const std::optional<T>& value) {
  return value ? std::to_string(*value) : "null";
}

// Returns -1 for a pattern surface that is not one of the item's own surfaces.
int SurfaceIndex(const TPictureCollectionItem& item, const TDirectDrawSurface* surface) {
  for (int i = 0; i < item.SurfaceCount(); ++i)
    if (item.Surfaces(i) == surface)
      return i;
  return -1;
}

void AppendItem(std::string& out, int index, const TPictureCollectionItem& item,
                const std::string& file) {
  const TGraphic* graphic = item.Picture().Graphic();
  const auto* dib = dynamic_cast<const TDIB*>(graphic);
  std::optional<int> bitsPerPixel;
  std::optional<unsigned long> crc;
  // Bits per pixel and the CRC come only from a TDIB, so for any other graphic both print as null
  // and "compressed" as false.
  if (dib)
    bitsPerPixel = dib->BitsPerPixel();
  if (graphic) {
    if (const auto rgb = GraphicRGB(*graphic))
      crc = crc32(crc32(0, nullptr, 0), rgb->data(), static_cast<uInt>(rgb->size()));
  }

  const std::string in = "      ";
  out += "    {\n";
  out += in + "\"index\": " + Number(index) + ",\n";
  out += in + "\"name\": " + Quoted(item.Name()) + ",\n";
  out += in + "\"graphic\": " + (graphic ? Quoted(graphic->ClassName()) : "null") + ",\n";
  // The key is left out entirely, rather than written as null, when the item has no file name.
  if (!file.empty())
    out += in + "\"file\": " + Quoted(file) + ",\n";
  out += in + "\"width\": " + Number(item.Picture().Width()) +
         ", \"height\": " + Number(item.Picture().Height()) + ",\n";
  out += in + "\"bitsPerPixel\": " + NumberOrNull(bitsPerPixel) + ",\n";
  out += in + "\"compressed\": " + Bool(dib && dib->Compressed()) + ",\n";
  out += in + "\"patternWidth\": " + Number(item.PatternWidth()) +
         ", \"patternHeight\": " + Number(item.PatternHeight()) + ",\n";
  out += in + "\"skipWidth\": " + Number(item.SkipWidth()) +
         ", \"skipHeight\": " + Number(item.SkipHeight()) + ",\n";
  out += in + "\"systemMemory\": " + Bool(item.SystemMemory()) + ",\n";
  out += in + "\"transparent\": " + Bool(item.Transparent()) + ",\n";
  out += in + "\"transparentColor\": " + Number(item.TransparentColor()) + ",\n";
  out += in + "\"cellWidth\": " + Number(item.CellWidth()) +
         ", \"cellHeight\": " + Number(item.CellHeight()) + ",\n";

  out += in + "\"surfaces\": [";
  for (int i = 0; i < item.SurfaceCount(); ++i) {
    const TDirectDrawSurface& s = *item.Surfaces(i);
    out += (i ? ", [" : "[") + Number(s.Width()) + ", " + Number(s.Height()) + "]";
  }
  out += "],\n";

  out += in + "\"patterns\": [";
  for (int i = 0; i < item.PatternCount(); ++i) {
    const TRect a = item.GetPatternArea(i);
    // Each pattern is written as [surface index, left, top, right, bottom].
    out += (i ? ", [" : "[") + Number(SurfaceIndex(item, item.GetPatternSurface(i))) + ", " +
           Number(a.Left) + ", " + Number(a.Top) + ", " + Number(a.Right) + ", " +
           Number(a.Bottom) + "]";
  }
  out += "],\n";

  // This is the last field, so it has no trailing comma.
  out += in + "\"pixelsCrc32\": " + NumberOrNull(crc) + "\n";
  out += "    }";
}

} // namespace

std::optional<std::vector<uint8_t>> GraphicRGB(const TGraphic& graphic) {
  if (const auto* dib = dynamic_cast<const TDIB*>(&graphic))
    return dib->RGBPixels();
  return std::nullopt;
}

std::string ArchiveReport(const std::string& componentName, const TPictureCollection& pictures,
                          const std::vector<std::string>& files) {
  std::string out = "{\n";
  out += "  \"componentName\": " + Quoted(componentName) + ",\n";
  out += "  \"items\": [";
  for (int i = 0; i < pictures.Count(); ++i) {
    // Items after the first are preceded by a comma, which keeps the array valid JSON.
    out += i ? ",\n" : "\n";
    const auto n = static_cast<size_t>(i);
    // If files is shorter than the collection, the later items get an empty name and so no "file"
    // key.
    AppendItem(out, i, *pictures.Items(i), n < files.size() ? files[n] : std::string());
  }
  // An empty collection prints "items": [] on one line; otherwise the closing bracket goes on its
  // own indented line.
  out += pictures.Count() ? "\n  ]\n" : "]\n";
  out += "}\n";
  return out;
}
