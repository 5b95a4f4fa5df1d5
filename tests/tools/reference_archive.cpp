/*
 * Parses the writer's archive with a little-endian cursor that throws when the bytes run out. The
 * constructor checks a resource header, then reads a TPF0 stream holding one component. Its holder
 * properties are a colour table and a List collection of items. Each item is a run of path and
 * tagged-value pairs closed by a 0 byte, and ReadValue decodes one such value. Item and TItem::Get
 * then find entries by linear search.
 */
#include "reference_archive.h"

#include <stdexcept>

namespace {

class TCursor {
public:
  explicit TCursor(std::span<const uint8_t> bytes) : bytes_(bytes) {}
  // Bytes are little-endian: 0x34 0x12 read with size 2 give 0x1234.
  uint64_t U(int size) {
    Need(static_cast<size_t>(size));
    uint64_t v = 0;
    for (int i = 0; i < size; ++i)
      v |= uint64_t{bytes_[pos_++]} << (8 * i);
    return v;
  }
  std::string Text(size_t size) {
    Need(size);
    std::string s(bytes_.begin() + static_cast<ptrdiff_t>(pos_),
                  bytes_.begin() + static_cast<ptrdiff_t>(pos_ + size));
    pos_ += size;
    return s;
  }
  // A short string is one length byte followed by that many bytes, so it holds at most 255
  // characters.
  std::string ShortString() { return Text(static_cast<size_t>(U(1))); }
  uint8_t Peek() {
    Need(1);
    return bytes_[pos_];
  }
  size_t Pos() const { return pos_; }

private:
  void Need(size_t n) const {
    if (pos_ + n > bytes_.size())
      throw std::runtime_error("archive ends early");
  }
  std::span<const uint8_t> bytes_;
  size_t pos_ = 0;
};

TReferenceArchive::TValue ReadValue(TCursor& in) {
  TReferenceArchive::TValue v;
  // Tags 2, 3 and 4 are signed 1-, 2- and 4-byte integers, sign-extended by the casts, so 0xFF
  // under tag 2 reads as -1. Tags 6 and 7 hold a short string, and tags 10 and 12 a four-byte
  // length followed by that many bytes. Tags 8 and 9 carry nothing past the tag.
  v.Tag = static_cast<uint8_t>(in.U(1));
  switch (v.Tag) {
  case 2:
    v.Integer = static_cast<int8_t>(in.U(1));
    break;
  case 3:
    v.Integer = static_cast<int16_t>(in.U(2));
    break;
  case 4:
    v.Integer = static_cast<int32_t>(in.U(4));
    break;
  case 6:
  case 7:
    v.Text = in.ShortString();
    break;
  case 8:
  case 9:
    break;
  case 10: {
    const std::string block = in.Text(static_cast<size_t>(in.U(4)));
    v.Binary.assign(block.begin(), block.end());
    break;
  }
  case 12:
    v.Text = in.Text(static_cast<size_t>(in.U(4)));
    break;
  default:
    throw std::runtime_error("unexpected value tag " + std::to_string(v.Tag));
  }
  return v;
}

} // namespace

const TReferenceArchive::TValue& TReferenceArchive::TItem::Get(const std::string& path) const {
  for (const TProperty& p : Properties)
    if (p.Path == path)
      return p.Value;
  throw std::runtime_error("item has no " + path);
}

bool TReferenceArchive::TItem::Has(const std::string& path) const {
  for (const TProperty& p : Properties)
    if (p.Path == path)
      return true;
  return false;
}

const TReferenceArchive::TItem& TReferenceArchive::Item(const std::string& name) const {
  // The first item whose Name matches is returned; items with no Name are passed over.
  for (const TItem& item : Items)
    if (item.Has("Name") && item.Get("Name").Text == name)
      return item;
  throw std::runtime_error("no item named " + name);
}

TReferenceArchive::TReferenceArchive(std::span<const uint8_t> bytes) {
  TCursor in(bytes);
  // The header opens with 0xFF and the 16-bit value 10. A zero-terminated name, flags and the
  // stream size follow.
  if (in.U(1) != 0xFF || in.U(2) != 10)
    throw std::runtime_error("not a resource header");
  while (in.Peek() != 0)
    ResourceName += static_cast<char>(in.U(1));
  // Skips the 0 that ends the name.
  in.U(1);
  ResourceFlags = static_cast<uint16_t>(in.U(2));
  StreamSize = static_cast<uint32_t>(in.U(4));
  StreamStart = in.Pos();
  if (in.Text(4) != "TPF0")
    throw std::runtime_error("no TPF0 signature");
  ClassName = in.ShortString();
  ComponentName = in.ShortString();
  // A 0 byte ends the holder's properties; otherwise a path and its value follow.
  while (in.Peek() != 0) {
    const std::string path = in.ShortString();
    if (path == "List.ColorTable") {
      const TValue v = ReadValue(in);
      if (v.Tag != 10)
        throw std::runtime_error("colour table is not a binary block");
      ColorTable = v.Binary;
    } else if (path == "List") {
      if (in.U(1) != 14)
        throw std::runtime_error("List is not a collection");
      // Each item opens with tag 1 and closes with a 0, and a further 0 closes the whole
      // collection.
      while (in.Peek() != 0) {
        if (in.U(1) != 1)
          throw std::runtime_error("item does not start with a list tag");
        TItem item;
        while (in.Peek() != 0) {
          TProperty p;
          p.Path = in.ShortString();
          p.Value = ReadValue(in);
          item.Properties.push_back(std::move(p));
        }
        in.U(1);
        Items.push_back(std::move(item));
      }
      in.U(1);
    } else {
      throw std::runtime_error("unexpected holder property " + path);
    }
  }
  // The 0 ending the holder's properties is skipped, then a 0 must end its list of child
  // components.
  in.U(1);
  if (in.U(1) != 0)
    throw std::runtime_error("unexpected child components");
  // With BytesRead, a test can check that the stream was read to its very end.
  BytesRead = in.Pos();
}
