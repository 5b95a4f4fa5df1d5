/*
 * Reads a resource header and then a tagged binary component stream into a root component, setting
 * its properties through TClassInfo and TPropertyInfo descriptions. ReadComponentResource reads
 * the header straight from the stream; a TComponentReader then walks the rest through cursor_ in
 * order: signature, prefix, class and root name, property entries, and a child list that must be
 * empty. Each entry's dotted path is resolved through object-valued properties, and the value is
 * then read according to the property's kind. Collection values recurse through ReadProperties,
 * with depth counting the collections nested so far. Errors raised inside one entry are rethrown
 * as EReadError carrying the object's name and the entry's path.
 */
#include "component_reader.h"

#include <cstring>
#include <vector>

#include "code_page.h"
#include "color_idents.h"
#include <tobrix/platform/collection.h>
#include <tobrix/platform/component.h>
#include <tobrix/platform/exceptions.h>
#include <tobrix/platform/stream.h>

namespace tobrix {

namespace {

// Value tags.
enum : uint8_t {
  // Also serves as the end-of-list mark that EndOfList peeks for and ReadListEnd consumes.
  vaNull = 0,
  vaList = 1,
  vaInt8 = 2,
  vaInt16 = 3,
  vaInt32 = 4,
  vaString = 6,
  vaIdent = 7,
  vaFalse = 8,
  vaTrue = 9,
  vaBinary = 10,
  vaLString = 12,
  vaCollection = 14,
  vaWString = 18,
  vaUTF8String = 20,
};

// The resource header's name is looked for within this many bytes.
constexpr int64_t kHeaderProbe = 79;

[[noreturn]] void InvalidFormat() {
  throw EReadError("Invalid stream format");
}
[[noreturn]] void InvalidValue() {
  throw EReadError("Invalid property value");
}

// The name errors give for an object: its component name, else its class name.
std::string ObjectName(const TObject& object) {
  // dynamic_cast yields null for an object that is not a component; the class name is then used,
  // and likewise for a component whose name is empty.
  if (const auto* component = dynamic_cast<const TComponent*>(&object))
    if (!component->Name().empty()) return component->Name();
  return object.ClassName();
}

// Returns the first published property whose name matches without regard to ASCII case.
const TPropertyInfo* FindProperty(const TClassInfo& info, std::string_view name) {
  for (const TPropertyInfo& p : info.Properties)
    if (SameAsciiText(p.Name, name)) return &p;
  return nullptr;
}

const TStoredPropertyInfo* FindStoredProperty(const TClassInfo& info, std::string_view name) {
  for (const TStoredPropertyInfo& p : info.StoredProperties)
    if (SameAsciiText(p.Name, name)) return &p;
  return nullptr;
}

// Always returns at least one part, and empty parts are kept: "Font.Name" gives {"Font","Name"}
// and "" gives {""}. The views point into path, which must outlive them.
std::vector<std::string_view> SplitPath(std::string_view path) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  while (true) {
    const size_t dot = path.find('.', start);
    if (dot == std::string_view::npos) break;
    parts.push_back(path.substr(start, dot - start));
    start = dot + 1;
  }
  parts.push_back(path.substr(start));
  return parts;
}

} // namespace

void TComponentReader::ReadResourceHeader(TStream& stream) {
  // Past the first three bytes, a header shorter than the probe reads as if padded
  // with zeros; those three must be there, so that a file cut inside the resource type
  // is not taken for a header.
  uint8_t header[kHeaderProbe + 1] = {};
  const int64_t got = stream.Read(header, kHeaderProbe);
  // Bytes 1 and 2 together are the little-endian u16 resource type 10.
  if (got < 3 || header[0] != 0xFF || header[1] != 0x0A || header[2] != 0x00)
    InvalidFormat();
  const auto* name = reinterpret_cast<const char*>(header + 3);
  // strnlen stops at 76 bytes, and the zeroed 80-byte buffer keeps the scan inside it. For name
  // "FORM" with got 79, the header spans 3 + 4 + 1 + 2 + 4 = 14 bytes, so the seek moves by 4 + 10
  // - 79 = -65 and lands on "TPF0".
  const auto nameLength = static_cast<int64_t>(strnlen(name, kHeaderProbe - 3));
  // Past the name's 0, the 2 flag bytes and the 4 size bytes.
  stream.Seek(nameLength + 10 - std::max<int64_t>(got, 0), TSeekOrigin::soCurrent);
}

void TComponentReader::ReadSignature() {
  char signature[4];
  cursor_.Read(signature, 4);
  if (std::memcmp(signature, "TPF0", 4) != 0) InvalidFormat();
}

// The byte is only peeked, so a byte below 0xF0 stays in place for the class name's length. Flag
// bits other than 0x02 are consumed and ignored.
void TComponentReader::ReadPrefix() {
  if (cursor_.PeekU8() < 0xF0) return;
  const uint8_t flags = cursor_.ReadU8();
  // Flag 2 (a child's position among its parent's children) carries an integer.
  if (flags & 0x02) ReadInteger();
}

// A length byte followed by that many bytes, so at most 255 bytes long.
std::string TComponentReader::ReadShortString() {
  return cursor_.ReadText(cursor_.ReadU8());
}

bool TComponentReader::EndOfList() {
  return cursor_.PeekU8() == vaNull;
}

void TComponentReader::ReadListEnd() {
  if (cursor_.ReadU8() != vaNull) InvalidValue();
}

// The tag byte picks the width, and the value is widened to int32. Any other tag throws, and
// InvalidValue never returns.
int32_t TComponentReader::ReadInteger() {
  switch (cursor_.ReadU8()) {
  case vaInt8: return cursor_.ReadI8();
  case vaInt16: return cursor_.ReadI16();
  case vaInt32: return cursor_.ReadI32();
  default: InvalidValue();
  }
}

// The wide-string byte count is computed in 64 bits, so a u32 unit count cannot overflow it. Units
// are little-endian (41 00 is u'A') and are then converted to Windows-1252.
std::string TComponentReader::ReadStringValue() {
  switch (cursor_.ReadU8()) {
  case vaString: return ReadShortString();
  case vaLString: return cursor_.ReadText(cursor_.ReadU32());
  case vaWString: {
    const uint64_t units = cursor_.ReadU32();
    const std::string bytes = cursor_.ReadText(units * 2);
    std::u16string wide(static_cast<size_t>(units), u'\0');
    for (size_t i = 0; i < wide.size(); ++i)
      wide[i] = static_cast<char16_t>(static_cast<uint8_t>(bytes[2 * i]) |
                                      static_cast<uint8_t>(bytes[2 * i + 1]) << 8);
    return Utf16ToWindows1252(wide);
  }
  case vaUTF8String: return Utf8ToWindows1252(cursor_.ReadText(cursor_.ReadU32()));
  default: InvalidValue();
  }
}

// The name is set before the properties are read, so error messages from entries name the
// component. The root's properties are read at depth 0.
void TComponentReader::ReadRootComponent(TComponent& root, const TClassInfo& info) {
  const std::string name = ReadRootName();
  if (!name.empty() && !IsValidIdent(name))
    throw EComponentError(Format("''%s'' is not a valid component name", {name}));
  root.SetName(name);
  ReadProperties(TBoundObject{&root, &info}, 0);
  ReadChildComponents();
}

// Leaves the cursor on the root's first property entry, which is where ReadRootComponent
// continues.
std::string TComponentReader::ReadRootName() {
  ReadSignature();
  ReadPrefix();
  ReadShortString(); // the class name: the root's class is given by the caller
  return ReadShortString();
}

// Any child component throws with its class name after its prefix has been skipped; an empty list
// only consumes its 0 byte.
void TComponentReader::ReadChildComponents() {
  if (!EndOfList()) {
    // No component classes are registered for creation by name.
    ReadPrefix();
    throw EFilerError(Format("Class %s not found", {ReadShortString()}));
  }
  ReadListEnd();
}

void TComponentReader::ReadProperties(const TBoundObject& object, int depth) {
  while (!EndOfList()) ReadProperty(object, depth);
  ReadListEnd();
}

// path is declared outside the try so the message can include it; if reading the path itself
// fails, path is empty.
void TComponentReader::ReadProperty(const TBoundObject& object, int depth) {
  std::string path;
  try {
    path = ReadShortString();
    ReadPropertyPath(object, path, depth);
  } catch (const Exception& e) {
    throw EReadError(
        Format("Error reading %s%s%s: %s", {ObjectName(*object.Object), ".", path, e.Message()}));
  }
}

// Every part but the last must name an object-valued property that currently holds an object.
void TComponentReader::ReadPropertyPath(const TBoundObject& object, const std::string& path,
                                        int depth) {
  const std::vector<std::string_view> parts = SplitPath(path);
  TBoundObject current = object;
  for (size_t i = 0; i + 1 < parts.size(); ++i) {
    const TPropertyInfo* property = FindProperty(*current.Info, parts[i]);
    if (!property) throw EReadError(Format("Property %s does not exist", {std::string(parts[i])}));
    if (property->Kind != TPropertyKind::Object) throw EReadError("Invalid property path");
    current = property->GetObject(*current.Object);
    if (!current.Object) throw EReadError("Invalid property path");
  }
  // A published property takes precedence over a stored property of the same name.
  const std::string_view last = parts.back();
  if (const TPropertyInfo* property = FindProperty(*current.Info, last))
    ReadPropertyValue(current, *property, depth);
  else if (const TStoredPropertyInfo* stored = FindStoredProperty(*current.Info, last))
    ReadStoredProperty(current, *stored);
  else
    throw EReadError(Format("Property %s does not exist", {std::string(last)}));
}

// The tag is only peeked. Some branches consume it themselves, while ReadInteger and
// ReadStringValue read it as part of their own work.
void TComponentReader::ReadPropertyValue(const TBoundObject& object, const TPropertyInfo& property,
                                         int depth) {
  TObject& target = *object.Object;
  const uint8_t tag = cursor_.PeekU8();
  switch (property.Kind) {
  case TPropertyKind::Integer: property.SetOrdinal(target, ReadInteger()); return;
  case TPropertyKind::Color:
    if (tag == vaIdent) {
      cursor_.ReadU8();
      const std::optional<TColor> color = IdentToColor(ReadShortString());
      if (!color) InvalidValue();
      // System colours such as 0x80000005 keep the same 32 bits in the int32.
      property.SetOrdinal(target, static_cast<int32_t>(*color));
      return;
    }
    property.SetOrdinal(target, ReadInteger());
    return;
  case TPropertyKind::Boolean: {
    // The tag is consumed first, so for vaIdent the short string follows directly; "true" in any
    // case is accepted.
    cursor_.ReadU8();
    bool value = false;
    if (tag == vaFalse || tag == vaTrue) {
      value = tag == vaTrue;
    } else if (tag == vaIdent) {
      const std::string ident = ReadShortString();
      if (SameAsciiText(ident, "True"))
        value = true;
      else if (!SameAsciiText(ident, "False"))
        InvalidValue();
    } else {
      InvalidValue();
    }
    property.SetOrdinal(target, value ? 1 : 0);
    return;
  }
  case TPropertyKind::String: property.SetString(target, ReadStringValue()); return;
  case TPropertyKind::Object: {
    // Only a collection is accepted, and only when the property currently holds an object whose
    // info has ItemInfo.
    cursor_.ReadU8();
    const TBoundObject value = property.GetObject(target);
    if (tag != vaCollection || !value.Object || !value.Info->ItemInfo) InvalidValue();
    ReadCollection(value, depth);
    return;
  }
  }
}

void TComponentReader::ReadStoredProperty(const TBoundObject& object,
                                          const TStoredPropertyInfo& property) {
  // The block's u32 length comes first; the bytes are then copied into memory and handed to the
  // property as a stream.
  if (cursor_.ReadU8() != vaBinary) InvalidValue();
  const std::vector<uint8_t> block = cursor_.ReadBlock(cursor_.ReadU32());
  TMemoryStream blockStream(block.data(), static_cast<int64_t>(block.size()));
  property.ReadBinary(*object.Object, blockStream);
}

void TComponentReader::ReadCollection(const TBoundObject& collection, int depth) {
  // Root collections are read at depth 0, so collections at depths 0..15 are read, and a 17th
  // nested collection (depth 16) is refused.
  if (depth >= kMaxNesting) InvalidFormat();
  auto* items = dynamic_cast<TCollection*>(collection.Object);
  if (!items) InvalidValue();
  // A collection that has items in the stream replaces whatever the target held.
  if (!EndOfList()) items->Clear();
  while (!EndOfList()) {
    const uint8_t next = cursor_.PeekU8();
    // The optional order number is read and discarded; items are added in stream order.
    if (next == vaInt8 || next == vaInt16 || next == vaInt32) ReadInteger(); // order number
    TCollectionItem* item = items->Add();
    if (cursor_.ReadU8() != vaList) InvalidValue();
    ReadProperties(TBoundObject{item, collection.Info->ItemInfo}, depth + 1);
  }
  ReadListEnd();
}

void ReadComponentResource(TStream& stream, TComponent& root, const TClassInfo& info) {
  // The header is read directly from the stream before the reader is constructed, because the
  // reader expects to start at "TPF0".
  TComponentReader::ReadResourceHeader(stream);
  TComponentReader reader(stream);
  reader.ReadRootComponent(root, info);
}

} // namespace tobrix
