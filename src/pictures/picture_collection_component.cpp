/*
 * Describes the published properties of the holder component at the root of a picture archive.
 * List hands the reader the holder's collection to fill in place, and Name accepts an empty name
 * or a valid identifier.
 */
#include "picture_collection_component.h"

#include <tobrix/pictures/picture_collection.h>
#include <tobrix/platform/exceptions.h>

namespace tobrix {

namespace {

TPictureCollectionComponent& Holder(TObject& object) {
  return static_cast<TPictureCollectionComponent&>(object);
}

const TPropertyInfo kHolderProperties[] = {
    {.Name = "List",
     .Kind = TPropertyKind::Object,
     .GetObject =
         [](TObject& o) {
           // The bound class info makes the reader fill the collection with TPictureCollection's
           // stored properties and items.
           return TBoundObject{Holder(o).List(), &TPictureCollection::ClassInfo()};
         }},
    {.Name = "Name",
     .Kind = TPropertyKind::String,
     .SetString =
         [](TObject& o, const std::string& v) {
           if (!v.empty() && !IsValidIdent(v))
             throw EComponentError(Format("''%s'' is not a valid component name", {v}));
           Holder(o).SetName(v);
         }},
};

} // namespace

const TClassInfo& TPictureCollectionComponent::ClassInfo() {
  static const TClassInfo info{.Properties = kHolderProperties};
  return info;
}

} // namespace tobrix
