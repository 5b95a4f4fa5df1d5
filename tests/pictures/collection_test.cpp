// The platform's ordered collection that the named items build on.
#include <gtest/gtest.h>

#include <tobrix/platform/collection.h>
#include <tobrix/platform/exceptions.h>

using namespace tobrix;

namespace {

// Items made by Add and items made by passing the collection to the constructor both join at the
// end. Deleting an item closes the gap, so every later item's Index drops by one: third goes from
// 2 to 1.
TEST(Collection, ItemsAppendThemselvesAndLeaveWhenDestroyed) {
  TObject owner;
  TCollection collection(&owner);
  EXPECT_EQ(collection.GetOwner(), &owner);
  TCollectionItem* first = collection.Add();
  auto* second = new TCollectionItem(&collection);
  TCollectionItem* third = collection.Add();
  ASSERT_EQ(collection.Count(), 3);
  EXPECT_EQ(collection.Items(1), second);
  EXPECT_EQ(second->Collection(), &collection);
  // The item's owner is the collection itself, not the collection's owner.
  EXPECT_EQ(second->GetOwner(), &collection);
  EXPECT_EQ(third->Index(), 2);

  delete second;
  ASSERT_EQ(collection.Count(), 2);
  EXPECT_EQ(collection.Items(0), first);
  EXPECT_EQ(collection.Items(1), third);
  EXPECT_EQ(third->Index(), 1);
}

// With one item, any index outside 0..0 throws EListError, and the message carries the rejected
// index; Delete is held to the same bounds.
TEST(Collection, IndexOutOfBoundsIsAListError) {
  TCollection collection;
  collection.Add();
  for (int index : {-1, 1, 7}) {
    try {
      collection.Items(index);
      FAIL() << "no error for " << index;
    } catch (const EListError& e) {
      EXPECT_EQ(e.Message(), "List index out of bounds (" + std::to_string(index) + ")");
    }
  }
  EXPECT_THROW(collection.Delete(1), EListError);
}

// SetIndex takes the item out and puts it back at the new position. Moving item 0 to index 2
// shifts items 1 and 2 down one place, giving the order 1, 2, 0, 3. Moving the last item to 0
// pushes the rest up.
TEST(Collection, SetIndexMovesTheItem) {
  TCollection collection;
  TCollectionItem* items[4];
  for (auto& item : items)
    item = collection.Add();
  items[0]->SetIndex(2);
  EXPECT_EQ(collection.Items(0), items[1]);
  EXPECT_EQ(collection.Items(1), items[2]);
  EXPECT_EQ(collection.Items(2), items[0]);
  EXPECT_EQ(collection.Items(3), items[3]);
  items[3]->SetIndex(0);
  EXPECT_EQ(collection.Items(0), items[3]);
  EXPECT_EQ(collection.Items(1), items[1]);
}

TEST(Collection, ClearDestroysEveryItem) {
  TCollection collection;
  collection.Add();
  collection.Add();
  collection.Clear();
  EXPECT_EQ(collection.Count(), 0);
}

// An item built with a null collection reports Index -1, a null Collection and its class name as
// display name. SetIndex on it must not throw.
TEST(Collection, StandaloneItemHasNoPosition) {
  TCollectionItem item(nullptr);
  EXPECT_EQ(item.Index(), -1);
  EXPECT_EQ(item.Collection(), nullptr);
  EXPECT_EQ(item.GetDisplayName(), "TCollectionItem");
  item.SetIndex(3); // nothing to move
}

} // namespace
