/*
 * Encodes component-stream values into the caller's vector, each as a tag byte followed by its
 * payload. ShortString is the shared length-prefixed form that String and Identifier build on.
 */
#include "property_writer.h"

#include <limits>
#include <stdexcept>

#include "byte_sink.h"
#include "color_names.h"

void TPropertyWriter::ShortString(std::string_view text) {
  // The length is checked before anything is written, so an over-long text throws with nothing
  // appended.
  if (text.size() > 255)
    throw std::invalid_argument("a short string holds at most 255 bytes");
  TByteSink sink(out_);
  sink.U8(static_cast<uint8_t>(text.size()));
  sink.Text(text);
}

void TPropertyWriter::Integer(int32_t value) {
  TByteSink sink(out_);
  // Chooses the narrowest form: -128 to 127 take a tag and 1 byte, 200 takes tag 3 and 2 bytes,
  // and 70000 takes tag 4 and 4 bytes.
  if (value >= std::numeric_limits<int8_t>::min() && value <= std::numeric_limits<int8_t>::max()) {
    sink.U8(kInt8);
    sink.U8(static_cast<uint8_t>(static_cast<int8_t>(value)));
  } else if (value >= std::numeric_limits<int16_t>::min() &&
             value <= std::numeric_limits<int16_t>::max()) {
    sink.U8(kInt16);
    sink.I16(static_cast<int16_t>(value));
  } else {
    sink.U8(kInt32);
    sink.I32(value);
  }
}

void TPropertyWriter::String(std::string_view text) {
  // Up to 255 bytes the short form with one length byte is used; longer texts get tag 12 and a
  // four-byte length.
  if (text.size() <= 255) {
    Tag(kString);
    ShortString(text);
    return;
  }
  TByteSink sink(out_);
  sink.U8(kLongString);
  sink.U32(static_cast<uint32_t>(text.size()));
  sink.Text(text);
}

void TPropertyWriter::Identifier(std::string_view name) {
  Tag(kIdent);
  ShortString(name);
}

void TPropertyWriter::Boolean(bool value) {
  Tag(value ? kTrue : kFalse);
}

// Named values go out as identifiers, e.g. 0x0000FF as clRed. Other values go out as integers, and
// those above 0x7FFFFFFF become negative through the cast.
void TPropertyWriter::Color(uint32_t value) {
  if (const auto name = TColorNames::NameOf(value))
    Identifier(*name);
  else
    Integer(static_cast<int32_t>(value));
}

void TPropertyWriter::Binary(std::span<const uint8_t> bytes) {
  TByteSink sink(out_);
  sink.U8(kBinary);
  sink.U32(static_cast<uint32_t>(bytes.size()));
  sink.Bytes(bytes);
}
