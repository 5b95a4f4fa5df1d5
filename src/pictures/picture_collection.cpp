/*
 * Holds a set of named pictures and ties them to one display. Activate records the display and
 * activates each item, Deactivate releases the items and forgets the display, and RebuildSurfaces
 * lets each item remake its surfaces. Loading reads an archive through a temporary holder
 * component whose List is this collection, then reactivates and rebuilds when a display is active.
 */
#include <tobrix/pictures/picture_collection.h>

#include "component_reader.h"
#include "dib.h"
#include "picture_collection_component.h"
#include <tobrix/platform/dxdraw.h>
#include <tobrix/platform/stream.h>

namespace tobrix {

namespace {

constexpr TStoredPropertyInfo kCollectionStored[] = {
    {.Name = "ColorTable",
     .ReadBinary =
         [](TObject& collection, TStream& block) {
           TPictureCollection::TColorTable table;
           // A longer block keeps its tail to itself; a shorter one is a read error.
           block.ReadBuffer(table.data(), static_cast<int64_t>(table.size()));
           static_cast<TPictureCollection&>(collection).SetColorTable(table);
         }},
};

} // namespace

const TClassInfo& TPictureCollection::ClassInfo() {
  static const TClassInfo info{.Properties = {},
                               .StoredProperties = kCollectionStored,
                               .ItemInfo = &TPictureCollectionItem::ClassInfo()};
  return info;
}

TPictureCollection::TPictureCollection(TObject* owner) : THashCollection(owner) {}

TPictureCollection::~TPictureCollection() {
  // Only exceptions derived from std::exception are swallowed here.
  try {
    Deactivate();
  } catch (const std::exception&) {
    // Going away regardless.
  }
  Clear();
}

TCollectionItem* TPictureCollection::NewItem() {
  return new TPictureCollectionItem(this);
}

TPictureCollectionItem* TPictureCollection::FindItem(std::string_view name) const {
  const int index = IndexOfName(name);
  if (index == -1) throw EPictureCollectionError(Format("Image '%s' not found", {std::string(name)}));
  return Items(index);
}

bool TPictureCollection::IsActive() const {
  return display_ && display_->Initialized();
}

void TPictureCollection::Activate(TCustomDXDraw* display) {
  Deactivate();
  display_ = display;
  if (!IsActive()) throw EPictureCollectionError(Format("%s cannot be initialized", {ClassName()}));
  // Items only mark themselves active here; their surfaces are made by RebuildSurfaces.
  for (int i = 0; i < Count(); ++i) Items(i)->Activate();
}

void TPictureCollection::Deactivate() {
  try {
    for (int i = 0; i < Count(); ++i) Items(i)->Deactivate();
  } catch (...) {
    // The display is forgotten even when an item fails to deactivate, and the failure is passed
    // on.
    display_ = nullptr;
    throw;
  }
  display_ = nullptr;
}

void TPictureCollection::RebuildSurfaces() {
  for (int i = 0; i < Count(); ++i) Items(i)->RebuildSurfaces();
}

void TPictureCollection::LoadFromFile(const std::string& fileName) {
  TFileStream stream(fileName);
  LoadFromStream(stream);
}

void TPictureCollection::LoadFromStream(TStream& stream) {
  RegisterDIBGraphicClass();
  // Existing items are dropped first, so the archive's items replace them rather than add to them.
  Clear();
  // The holder only refers to this collection; it goes away with this scope, also
  // when reading fails.
  TPictureCollectionComponent holder(nullptr);
  holder.SetList(this);
  ReadComponentResource(stream, holder, TPictureCollectionComponent::ClassInfo());
  if (IsActive()) {
    // display_ is passed by value, so Deactivate clearing the member inside Activate does not lose
    // it.
    Activate(display_);
    RebuildSurfaces();
  }
}

} // namespace tobrix
