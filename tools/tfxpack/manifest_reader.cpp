/*
 * Parses archive.json into a TManifest and reports every problem as an EPackError, prefixed with
 * the document's path and, inside an item, with that item's label. ParseJson runs the JSON parser
 * with TDuplicateKeyCheck as its callback and rewrites the library's error messages. Parse then
 * checks the top level, and TItemReader fills one TManifestItem per element of "items". Names must
 * be unique without regard to case; earlier items are bucketed by NameHash, so each new name is
 * compared only with the few that share its bucket.
 */
#include "manifest_reader.h"

#include <nlohmann/json.hpp>

#include <limits>
#include <set>
#include <vector>

#include "code_page.h"
#include "color_names.h"
#include "pack_error.h"
#include "pack_folder.h"
#include <tobrix/pictures/hash_collection.h>
#include <tobrix/pictures/property_info.h>

using namespace tobrix;

using json = nlohmann::json;

namespace {

// Fields of an item that the archive's reader computes: accepted, not used.
const std::set<std::string, std::less<>> kComputedFields = {"index",    "graphic",   "width",
                                                            "height",   "cellWidth", "cellHeight",
                                                            "surfaces", "patterns",  "pixelsCrc32"};
// Keys that become item settings. A key in neither this set nor kComputedFields makes
// TItemReader::Read fail.
const std::set<std::string, std::less<>> kItemFields = {
    "name",         "file",        "patternWidth",     "patternHeight", "skipWidth", "skipHeight",
    "systemMemory", "transparent", "transparentColor", "bitsPerPixel",  "compressed"};

// Turns a field given twice in one object into an error: the parser would keep the
// last one silently, and a manifest edited by hand should not lose a value that way.
class TDuplicateKeyCheck {
public:
  // Called by the parser on each event. It keeps one key set per open object, so nested objects
  // are checked apart: {"a":1,"b":{"a":2}} passes. Returning true keeps every parsed value.
  bool operator()(int, json::parse_event_t event, json& parsed) {
    switch (event) {
    case json::parse_event_t::object_start:
      keys_.emplace_back();
      break;
    case json::parse_event_t::object_end:
      keys_.pop_back();
      break;
    case json::parse_event_t::key: {
      // On a key event, parsed holds the key itself as a string.
      const auto& key = parsed.get_ref<const std::string&>();
      // insert reports false when the innermost open object already holds this key.
      if (!keys_.back().insert(key).second)
        throw EPackError("the field \"" + key + "\" occurs twice in one object");
      break;
    }
    default:
      break;
    }
    return true;
  }

private:
  // A stack with one set per object still open, innermost last.
  std::vector<std::set<std::string>> keys_;
};

// What a value is, for messages: the value itself when it is a short scalar. Arrays
// and objects are only named, so that no deep structure is walked.
std::string Shown(const json& value) {
  if (value.is_array())
    return "an array";
  if (value.is_object())
    return "an object";
  std::string text = value.dump();
  // A string of 50 characters dumps as 52, quotes included. It is cut to 37 and given "..." to
  // make 40.
  if (text.size() > 40)
    text = text.substr(0, 37) + "...";
  return value.is_string() ? "the string " + text : text;
}

// Fills one TManifestItem from its JSON object. It holds references to both, so both must outlive
// Read.
class TItemReader {
public:
  TItemReader(const json& object, TManifestItem& item) : object_(object), item_(item) {}

  void Read() {
    // The name comes first: once it is set, every later failure's label names the item.
    ReadName();
    for (const auto& [key, value] : object_.items()) {
      if (!kItemFields.contains(key) && !kComputedFields.contains(key))
        Fail("unknown field \"" + key + "\"");
    }
    // A null "file" counts as absent, and the item then has no picture.
    if (const json* file = Find("file"); file && !file->is_null()) {
      if (!file->is_string() || file->get_ref<const std::string&>().empty())
        Fail("\"file\" must be the name of a PNG file, not " + Shown(*file));
      item_.File = file->get<std::string>();
      // The path is checked as text here, so a bad name fails while parsing, before any file is
      // opened.
      if (const auto problem = TPackFolder::NameProblem(item_.File))
        Fail("\"file\" " + *problem);
    }
    if (item_.File.empty()) {
      const json* graphic = Find("graphic");
      // Only items without a file look at "graphic". A missing or other value means no picture at
      // all.
      item_.EmptyBitmap = graphic && graphic->is_string() && *graphic == "TDIB";
    }
    item_.Settings.PatternWidth = Integer("patternWidth", 0);
    item_.Settings.PatternHeight = Integer("patternHeight", 0);
    item_.Settings.SkipWidth = Integer("skipWidth", 0);
    item_.Settings.SkipHeight = Integer("skipHeight", 0);
    item_.Settings.SystemMemory = Boolean("systemMemory", false);
    // Unlike the other settings, transparency is on unless the manifest says otherwise.
    item_.Settings.Transparent = Boolean("transparent", true);
    item_.Settings.TransparentColor = Color();
    // Without a file there is nothing to encode; tfxdump writes the empty bitmap's
    // depth as 0.
    if (!item_.File.empty()) {
      // The null test comes before Integer: Integer would call null "not an integer", but here it
      // counts as absent. Integer already enforces the 32-bit range; 12 passes it and is then
      // refused by the depth check.
      if (const json* bits = Find("bitsPerPixel"); bits && !bits->is_null()) {
        const int32_t v = Integer("bitsPerPixel", 0);
        if (v != 1 && v != 4 && v != 8 && v != 16 && v != 24 && v != 32)
          Fail("\"bitsPerPixel\" must be 1, 4, 8, 16, 24 or 32, not " + Shown(*bits));
        item_.BitsPerPixel = v;
      }
      if (const json* compressed = Find("compressed"); compressed && !compressed->is_null())
        item_.Compressed = Boolean("compressed", false);
    }
  }

private:
  const json* Find(const char* key) const {
    const auto it = object_.find(key);
    // The pointer points into object_ and is valid only as long as it is.
    return it == object_.end() ? nullptr : &*it;
  }

  // [[noreturn]] lets the helpers below end on Fail without a return value.
  [[noreturn]] void Fail(const std::string& message) const {
    throw EPackError(item_.Label() + ": " + message);
  }

  void ReadName() {
    const json* name = Find("name");
    if (!name)
      Fail("\"name\" is missing");
    if (!name->is_string())
      Fail("\"name\" must be a string, not " + Shown(*name));
    const auto& utf8 = name->get_ref<const std::string&>();
    if (utf8.empty())
      Fail("\"name\" is empty; the program finds pictures by name");
    // The name is kept only if converting to Windows-1252 and back gives the same UTF-8. Any
    // difference means the single-byte text would not be the given name.
    const std::string single = Utf8ToWindows1252(utf8);
    if (Windows1252ToUtf8(single) != utf8)
      Fail("the name " + name->dump() +
           " has characters that an archive cannot hold (names are Windows-1252 text)");
    item_.Settings.Name = single;
  }

  int32_t Integer(const char* key, int32_t fallback) const {
    const json* value = Find(key);
    if (!value)
      return fallback;
    if (value->is_number_integer()) {
      // The parser stores non-negative integers as unsigned and negative ones as signed, so each
      // kind is range-checked on its own. For example, 3000000000 is unsigned and above INT32_MAX,
      // so it fails with "must fit 32 bits", while -5 is returned as is.
      if (value->is_number_unsigned()) {
        const auto v = value->get<uint64_t>();
        if (v <= static_cast<uint64_t>(std::numeric_limits<int32_t>::max()))
          return static_cast<int32_t>(v);
      } else {
        const auto v = value->get<int64_t>();
        if (v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max())
          return static_cast<int32_t>(v);
      }
      Fail("\"" + std::string(key) + "\" must fit 32 bits, not " + Shown(*value));
    }
    // Floats, strings, booleans and null end here, even 1.0.
    Fail("\"" + std::string(key) + "\" must be an integer, not " + Shown(*value));
  }

  bool Boolean(const char* key, bool fallback) const {
    const json* value = Find(key);
    if (!value)
      return fallback;
    if (!value->is_boolean())
      Fail("\"" + std::string(key) + "\" must be true or false, not " + Shown(*value));
    return value->get<bool>();
  }

  uint32_t Color() const {
    const json* value = Find("transparentColor");
    if (!value)
      return 0;
    // A string must be a known colour name; unknown names fail rather than falling through to the
    // number case.
    if (value->is_string()) {
      if (const auto v = TColorNames::ValueOf(value->get_ref<const std::string&>()))
        return *v;
      Fail("\"transparentColor\": " + value->dump() +
           " is not a colour name (such as \"clFuchsia\")");
    }
    // Only unsigned numbers up to 0xFFFFFFFF are taken. A negative number is stored as signed, so
    // -1 is refused.
    if (value->is_number_unsigned() && value->get<uint64_t>() <= 0xFFFFFFFFu)
      return static_cast<uint32_t>(value->get<uint64_t>());
    Fail("\"transparentColor\" must be a number from 0 to 4294967295 or a colour name, not " +
         Shown(*value));
  }

  const json& object_;
  TManifestItem& item_;
};

json ParseJson(std::string_view text, const std::string& source) {
  try {
    // Duplicate keys raise EPackError from inside the parse through the callback.
    return json::parse(text.begin(), text.end(), TDuplicateKeyCheck());
  } catch (const json::parse_error& e) {
    // nlohmann's message: "[json.exception.parse_error.101] parse error at line L,
    // column C: what went wrong".
    const std::string what = e.what();
    const size_t at = what.find(" at line ");
    const size_t colon = what.find(": ", at == std::string::npos ? 0 : at);
    if (at != std::string::npos && colon != std::string::npos)
      throw EPackError(source + ": malformed JSON" + what.substr(at, colon - at) + ": " +
                       what.substr(colon + 2));
    // When the message lacks that shape, the byte offset the library reports is used instead.
    throw EPackError(source + ": malformed JSON at byte " + std::to_string(e.byte) + ": " + what);
  } catch (const EPackError& e) {
    // Errors raised by TDuplicateKeyCheck are rethrown with the document's path in front.
    throw EPackError(source + ": " + e.what());
  } catch (const json::exception& e) {
    // A number too large for any number type, found while parsing.
    std::string what = e.what();
    // Long library messages are cut to 120 characters.
    if (what.size() > 120)
      what = what.substr(0, 117) + "...";
    throw EPackError(source + ": malformed JSON: " + what);
  }
}

} // namespace

TManifest TManifestReader::Parse(std::string_view text, const std::string& source) {
  const json document = ParseJson(text, source);
  // Every call throws, so nothing after a failed check runs.
  const auto fail = [&source](const std::string& message) {
    throw EPackError(source + ": " + message);
  };
  if (!document.is_object())
    fail("the document must be an object with \"componentName\" and \"items\"");
  TManifest manifest;
  // Only "componentName" and "items" are allowed at the top level. "items" is read after this
  // loop.
  for (const auto& [key, value] : document.items()) {
    if (key == "componentName") {
      if (!value.is_string())
        fail("\"componentName\" must be a string, not " + Shown(value));
      manifest.ComponentName = value.get<std::string>();
      // An empty component name is allowed; a non-empty one must be an identifier.
      if (!manifest.ComponentName.empty() && !IsValidIdent(manifest.ComponentName))
        fail("\"componentName\" " + value.dump() +
             " must be empty or an identifier (letters, digits, underscores, not starting "
             "with a digit)");
      // The archive stores the name as a short string: one length byte.
      if (manifest.ComponentName.size() > 255)
        fail("\"componentName\" has " + std::to_string(manifest.ComponentName.size()) +
             " characters; an archive holds at most 255");
    } else if (key != "items") {
      fail("unknown field \"" + key + "\" at the top level");
    }
  }
  const auto items = document.find("items");
  if (items == document.end())
    fail("\"items\" is missing");
  if (!items->is_array())
    fail("\"items\" must be an array, not " + Shown(*items));

  // Earlier items by the hash of their names, so that each name is compared only with
  // the few that share its hash.
  std::vector<std::vector<size_t>> byHash(256);
  for (const json& object : *items) {
    TManifestItem item;
    // The index is set before any check, so even a non-object element gets the label "item N".
    item.Index = static_cast<int>(manifest.Items.size());
    if (!object.is_object())
      fail(item.Label() + ": must be an object, not " + Shown(object));
    TItemReader(object, item).Read();
    // The name was set by Read, so NameHash sees the final single-byte name.
    std::vector<size_t>& chain = byHash[NameHash(item.Settings.Name)];
    for (const size_t earlier : chain)
      if (SameNameIgnoringCase(manifest.Items[earlier].Settings.Name, item.Settings.Name))
        fail(item.Label() + ": the name is already used by " + manifest.Items[earlier].Label() +
             " (names are compared without regard to letter case)");
    // The item's index is recorded before the push_back; it equals the position the item is about
    // to take.
    chain.push_back(manifest.Items.size());
    manifest.Items.push_back(std::move(item));
  }
  return manifest;
}
