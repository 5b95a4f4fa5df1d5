#pragma once
#include <tobrix/pictures/property_info.h>
#include <tobrix/platform/component.h>

namespace tobrix {

class TPictureCollection;

// The root object of a stored picture collection: a component whose property List
// is the collection the archive is read into.
class TPictureCollectionComponent : public TComponent {
public:
  explicit TPictureCollectionComponent(TComponent* owner) : TComponent(owner) {}
  const char* ClassName() const override { return "TPictureCollectionComponent"; }

  // The collection, not owned: it outlives the holder.
  TPictureCollection* List() const { return list_; }
  void SetList(TPictureCollection* list) { list_ = list; }

  // The published properties: Name and List.
  static const TClassInfo& ClassInfo();

private:
  TPictureCollection* list_ = nullptr; // not owned
};

} // namespace tobrix
