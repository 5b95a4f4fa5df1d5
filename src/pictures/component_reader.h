#pragma once
#include <string>

#include "stream_cursor.h"
#include <tobrix/pictures/property_info.h>

namespace tobrix {

class TComponent;
class TStream;

// Reads a stored component: the resource header, then the component stream that
// sets the component's published properties and those of the objects it reaches.
//
// Resource header (read with ReadResourceHeader):
//   0      u8   0xFF
//   1      u16  resource type, 10
//   3      name, zero-terminated (looked for within the first 79 bytes)
//   n + 4  u16  flags, skipped
//   n + 6  u32  size of the component stream, skipped
//
// Component stream:
//   "TPF0"
//   prefix      optional: a byte 0xF0..0xFF; with its bit 1 set an integer follows
//   class name  short string (length byte, bytes); not used
//   name        short string: empty or an identifier; becomes the root's name
//   properties  entries until a 0 byte
//   children    components until a 0 byte (none are supported)
//
// A property entry is a path (short string, parts joined by dots: each part but the
// last names an object-valued property) and a value: a tag byte and its payload.
//   0 end of list       1 list start          2 i8      3 i16     4 i32
//   6 short string      7 identifier          8 false   9 true
//   10 binary block (u32 length)              12 long string (u32 length)
//   14 collection: items, each [integer] 1 entries... 0; then 0
//   18 wide string (u32 count of UTF-16 units)    20 UTF-8 string (u32 length)
// Other tags exist in the encoding but are refused wherever a value is read.
//
// Errors: EReadError "Invalid stream format", "Invalid property value", "Property %s
// does not exist", "Invalid property path", "Stream read error"; EComponentError
// "''%s'' is not a valid component name"; EFilerError "Class %s not found" for a child
// component. An error inside a property entry comes out as EReadError "Error reading
// %s%s%s: %s" with the object's name (component name, else class name), ".", the
// entry's path and the inner message; entries inside collection items are wrapped
// again by the entry that holds the collection.
class TComponentReader {
public:
  // The reader starts at the stream's current position, at "TPF0"; the stream must
  // outlive it. When the reader goes away the stream stands right after the last
  // byte it used.
  explicit TComponentReader(TStream& stream) : cursor_(stream) {}

  // Reads the resource header in front of a component stream and leaves the stream
  // at "TPF0". EReadError "Invalid stream format" when the mark or type is wrong.
  static void ReadResourceHeader(TStream& stream);

  // Reads the whole component stream into root, described by info.
  void ReadRootComponent(TComponent& root, const TClassInfo& info);
  // Reads the stream only as far as the root's name and returns it unchecked.
  std::string ReadRootName();

  // At most this many collections nested in one another; one more is refused
  // ("Invalid stream format"), so that crafted data cannot exhaust the stack.
  static constexpr int kMaxNesting = 16;

private:
  void ReadSignature();
  void ReadPrefix();
  std::string ReadShortString();
  bool EndOfList();
  void ReadListEnd();
  int32_t ReadInteger();
  std::string ReadStringValue();
  void ReadProperties(const TBoundObject& object, int depth);
  void ReadProperty(const TBoundObject& object, int depth);
  void ReadPropertyPath(const TBoundObject& object, const std::string& path, int depth);
  void ReadPropertyValue(const TBoundObject& object, const TPropertyInfo& property, int depth);
  void ReadStoredProperty(const TBoundObject& object, const TStoredPropertyInfo& property);
  void ReadCollection(const TBoundObject& collection, int depth);
  void ReadChildComponents();

  TStreamCursor cursor_;
};

// Reads a whole stored component: the resource header, then the component stream.
void ReadComponentResource(TStream& stream, TComponent& root, const TClassInfo& info);

} // namespace tobrix
