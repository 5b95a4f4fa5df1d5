// Named items: the chain numbers of names, lookup without regard to letter case
// where the name set last wins, and cached positions kept right through
// construction, destruction and moves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <tobrix/pictures/hash_collection.h>
#include <tobrix/platform/exceptions.h>

using namespace tobrix;

namespace {

// Add returns the base item type, and the cast relies on a THashCollection creating
// THashCollectionItem objects. The name is set only after the item is in the collection, so
// SetName links it into the chain of that name.
THashCollectionItem* AddNamed(THashCollection& collection, const std::string& name) {
  auto* item = static_cast<THashCollectionItem*>(collection.Add());
  item->SetName(name);
  return item;
}

THashCollectionItem* At(const THashCollection& collection, int index) {
  return static_cast<THashCollectionItem*>(collection.Items(index));
}

// Every item's cached position is its real one, and it sits in the chain of its name.
void ExpectConsistent(const THashCollection& collection) {
  for (int i = 0; i < collection.Count(); ++i) {
    EXPECT_EQ(At(collection, i)->CachedIndex(), i);
    EXPECT_EQ(At(collection, i)->Index(), i);
    EXPECT_EQ(At(collection, i)->Bucket(), NameHash(At(collection, i)->Name()));
  }
}

// Letter case never changes the chain, and the empty name is in chain 0. For sixteen 'x'
// characters the expected chain is 'x' + 'x', which is 240.
TEST(NameHash, GivesTheChainOfAName) {
  const std::pair<std::string, int> cases[] = {
      {"tree01", 4},
      {"Tree01", 4},
      {"TREE01", 4},
      {"stones01", 35},
      {"iso_ground", 119},
      {"background_sky", 173},
      {"", 0},
      {"a", 16},
      {"Z", 16},
      {"ab", 32 + 'a' + 'a'},
      {std::string(16, 'x'), ('x' + 'x') % 256}, // 16 * 16 wraps to 0
  };
  for (const auto& [name, hash] : cases)
    EXPECT_EQ(NameHash(name), hash) << '"' << name << '"';
}

// Accented capitals in the upper single-byte range fold to their small forms, as plain letters do.
// The multiplication and division signs also differ by 0x20 but are not letters, so they keep
// separate chains.
TEST(NameHash, LowerCasesLatinLettersOnly) {
  EXPECT_EQ(NameHash("\xC4x"), NameHash("\xE4x")); // A and a with diaeresis
  EXPECT_EQ(NameHash("\x8Ax"), NameHash("\x9Ax")); // S and s with caron
  EXPECT_NE(NameHash("\xD7x"), NameHash("\xF7x")); // multiplication and division signs
  EXPECT_TRUE(SameNameIgnoringCase("\xC9t\xC9", "\xE9T\xE9"));
  EXPECT_FALSE(SameNameIgnoringCase("ab", "abc"));
  // '[' and '{' differ by the same 0x20 that separates letter cases, yet they do not match because
  // they are not letters.
  EXPECT_FALSE(SameNameIgnoringCase("[", "{")); // not letters
}

// IndexOfName gives the item's position, and -1 both for an unknown name and for the empty name
// when no item is unnamed.
TEST(HashCollection, FindsNamesWithoutRegardToCase) {
  THashCollection collection;
  AddNamed(collection, "background_sky");
  AddNamed(collection, "tree01");
  AddNamed(collection, "stones01");
  EXPECT_EQ(collection.IndexOfName("TREE01"), 1);
  EXPECT_EQ(collection.IndexOfName("Stones01"), 2);
  EXPECT_EQ(collection.IndexOfName("background_sky"), 0);
  EXPECT_EQ(collection.IndexOfName("tree02"), -1);
  EXPECT_EQ(collection.IndexOfName(""), -1);
  ExpectConsistent(collection);
}

// Among names that are equal ignoring case, the one set most recently is found first. Setting an
// identical value leaves the item where it is in its chain, while a change of case moves it to the
// head.
TEST(HashCollection, NameSetLastWinsAmongEqualNames) {
  THashCollection collection;
  THashCollectionItem* lower = AddNamed(collection, "tree01");
  THashCollectionItem* upper = AddNamed(collection, "Tree01");
  EXPECT_EQ(collection.IndexOfName("tree01"), 1);
  EXPECT_EQ(collection.IndexOfName("TREE01"), 1);

  lower->SetName("tree01"); // the same value: stays behind in its chain
  EXPECT_EQ(collection.IndexOfName("tree01"), 1);

  lower->SetName("TREE01"); // other letter case: relinked at the head
  EXPECT_EQ(collection.IndexOfName("Tree01"), 0);
  EXPECT_EQ(lower->Bucket(), upper->Bucket());
}

// SetName takes the item out of its old chain, so the old name no longer finds it.
TEST(HashCollection, RenamedItemIsFoundUnderItsNewNameOnly) {
  THashCollection collection;
  AddNamed(collection, "hero");
  THashCollectionItem* item = AddNamed(collection, "tree01");
  item->SetName("stones01");
  EXPECT_EQ(collection.IndexOfName("tree01"), -1);
  EXPECT_EQ(collection.IndexOfName("stones01"), 1);
  ExpectConsistent(collection);
}

// Destroying an item directly removes it from its collection. Each item behind it moves down one
// place, and its cached position is updated too.
TEST(HashCollection, DestroyingAnItemInTheMiddleMovesTheOnesBehind) {
  THashCollection collection;
  for (const char* name : {"a0", "a1", "a2", "a3", "a4"})
    AddNamed(collection, name);
  delete collection.Items(2);
  ASSERT_EQ(collection.Count(), 4);
  EXPECT_EQ(collection.IndexOfName("a2"), -1);
  EXPECT_EQ(collection.IndexOfName("a3"), 2);
  EXPECT_EQ(collection.IndexOfName("a4"), 3);
  EXPECT_EQ(collection.IndexOfName("a1"), 1);
  ExpectConsistent(collection);

  collection.Delete(0);
  EXPECT_EQ(collection.IndexOfName("a4"), 2);
  ExpectConsistent(collection);
}

// For each move, the expected order is built by taking the name out of the vector and inserting it
// at `to`, which mirrors SetIndex. The move {2, 2} must change nothing.
TEST(HashCollection, MovesRefreshEveryPositionTheyChange) {
  struct TMove {
    int from, to;
  };
  for (const TMove move : {TMove{0, 4}, TMove{4, 0}, TMove{1, 3}, TMove{3, 1}, TMove{2, 2}}) {
    THashCollection collection;
    std::vector<std::string> names = {"n0", "n1", "n2", "n3", "n4"};
    for (const std::string& name : names)
      AddNamed(collection, name);
    At(collection, move.from)->SetIndex(move.to);

    const std::string moved = names[static_cast<size_t>(move.from)];
    names.erase(names.begin() + move.from);
    names.insert(names.begin() + move.to, moved);
    for (int i = 0; i < 5; ++i) {
      EXPECT_EQ(At(collection, i)->Name(), names[static_cast<size_t>(i)]);
      EXPECT_EQ(collection.IndexOfName(names[static_cast<size_t>(i)]), i);
    }
    ExpectConsistent(collection);
  }
}

// With two items the valid positions are 0 and 1. Position 2 throws EListError, whose message
// carries the index, and the order and cached positions stay as they were.
TEST(HashCollection, MoveOutOfRangeFailsAndChangesNothing) {
  THashCollection collection;
  AddNamed(collection, "a");
  AddNamed(collection, "b");
  try {
    At(collection, 0)->SetIndex(2);
    FAIL() << "no error";
  } catch (const EListError& e) {
    EXPECT_EQ(e.Message(), "List index out of bounds (2)");
  }
  EXPECT_EQ(collection.IndexOfName("a"), 0);
  ExpectConsistent(collection);
}

// A new item has the empty name, so unlike the lookup in FindsNamesWithoutRegardToCase, "" now
// finds it at position 1.
TEST(HashCollection, NewItemIsAppendedInChainZero) {
  THashCollection collection;
  AddNamed(collection, "x1");
  auto* item = static_cast<THashCollectionItem*>(collection.Add());
  EXPECT_EQ(item->Name(), "");
  EXPECT_EQ(item->CachedIndex(), 1);
  EXPECT_EQ(item->Bucket(), 0);
  EXPECT_EQ(collection.IndexOfName(""), 1);
}

// With no name, the display name is the class name. Assign copies the name and relinks it as the
// newest, so lookup finds the target at 1 rather than the source at 0.
TEST(HashCollection, CopyTakesTheNameAndDisplayNameFallsBackToClass) {
  THashCollection collection;
  THashCollectionItem* source = AddNamed(collection, "tree01");
  auto* target = static_cast<THashCollectionItem*>(collection.Add());
  EXPECT_EQ(target->GetDisplayName(), "THashCollectionItem");
  target->Assign(*source);
  EXPECT_EQ(target->Name(), "tree01");
  EXPECT_EQ(target->GetDisplayName(), "tree01");
  EXPECT_EQ(collection.IndexOfName("tree01"), 1); // named last

  TCollection plain;
  TCollectionItem* other = plain.Add();
  try {
    // Only another THashCollectionItem can be assigned; a plain TCollectionItem throws
    // EConvertError.
    target->Assign(*other);
    FAIL() << "no error";
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "Cannot assign a TCollectionItem to a THashCollectionItem");
  }
}

// Assign replaces the target's items, so "old" is gone and the copied names are linked at their
// new positions.
TEST(HashCollection, CollectionCopyCopiesNamesInOrder) {
  THashCollection source;
  AddNamed(source, "one");
  AddNamed(source, "two");
  THashCollection target;
  AddNamed(target, "old");
  target.Assign(source);
  ASSERT_EQ(target.Count(), 2);
  EXPECT_EQ(target.IndexOfName("old"), -1);
  EXPECT_EQ(target.IndexOfName("two"), 1);
  ExpectConsistent(target);
}

// Clear must also empty every chain; otherwise the lookup after it could still find a destroyed
// item.
TEST(HashCollection, ClearEmptiesEveryChain) {
  THashCollection collection;
  AddNamed(collection, "tree01");
  AddNamed(collection, "tree01");
  collection.Clear();
  EXPECT_EQ(collection.Count(), 0);
  EXPECT_EQ(collection.IndexOfName("tree01"), -1);
  AddNamed(collection, "tree01");
  EXPECT_EQ(collection.IndexOfName("tree01"), 0);
}

} // namespace
