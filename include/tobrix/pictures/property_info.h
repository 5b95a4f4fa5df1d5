#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include <tobrix/export.h>

namespace tobrix {

class TObject;
class TStream;
struct TClassInfo;

// How the component reader sees the classes it fills: each class describes its
// published properties and its extra stored properties in a TClassInfo, and the
// reader never needs to know the class itself. The setters and getters take the
// object as a TObject; the reader only ever hands them objects of the class that the
// description belongs to.

/// The kinds of published property the reader can set.
enum class TPropertyKind {
  Integer, ///< tags 2, 3, 4
  Color,   ///< as Integer, or tag 7 with a colour name
  Boolean, ///< tags 8, 9, or tag 7 with False or True
  String,  ///< tags 6, 12, 18, 20
  Object,  ///< an object reached through the property; a collection takes tag 14
};

/// An object together with the description of its class.
struct TOBRIX_API TBoundObject {
  TObject* Object = nullptr;        ///< The object; not owned.
  const TClassInfo* Info = nullptr; ///< The description of its class; static.
};

/// One published property of a class: its name, its kind and the function that sets
/// (or, for an object, reaches) it. Descriptions are static tables.
struct TOBRIX_API TPropertyInfo {
  std::string_view Name;                       ///< The name the stream gives it.
  TPropertyKind Kind = TPropertyKind::Integer; ///< Which of the functions below is set.
  /// Integer, Color and Boolean (0 or 1).
  void (*SetOrdinal)(TObject& object, int32_t value) = nullptr;
  /// String: single-byte text.
  void (*SetString)(TObject& object, const std::string& value) = nullptr;
  /// Object: the object the property refers to (it lives as long as its owner) and
  /// its description; an object with an ItemInfo is a TCollection.
  TBoundObject (*GetObject)(TObject& object) = nullptr;
};

/// A property that is not published but stored as a binary block under its name.
struct TOBRIX_API TStoredPropertyInfo {
  std::string_view Name; ///< The name the block is stored under.
  /// Reads the block, given as a stream over its bytes that lives for the call.
  void (*ReadBinary)(TObject& object, TStream& block) = nullptr;
};

/// What the component reader knows of a class (see TPropertyInfo).
struct TOBRIX_API TClassInfo {
  std::span<const TPropertyInfo> Properties = {};             ///< The published properties.
  std::span<const TStoredPropertyInfo> StoredProperties = {}; ///< The binary-block properties.
  /// For a collection: the description of its items, which its Add() creates.
  const TClassInfo* ItemInfo = nullptr;
};

/// Whether two names are equal when ASCII letters are compared without regard to
/// case; other bytes must be equal. Property and identifier names match this way.
inline bool SameAsciiText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

/// Whether name is an identifier: ASCII letters, digits and underscores, not starting
/// with a digit, and not empty.
inline bool IsValidIdent(std::string_view name) {
  if (name.empty() || (name[0] >= '0' && name[0] <= '9')) return false;
  for (const char c : name) {
    const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    const bool digit = c >= '0' && c <= '9';
    if (!letter && !digit && c != '_') return false;
  }
  return true;
}

} // namespace tobrix
