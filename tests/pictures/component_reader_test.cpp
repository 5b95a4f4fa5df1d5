// The component reader on classes of its own: nested collections, dotted paths and
// reads that straddle the 4096-byte buffer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "component_reader.h"
#include <tobrix/pictures/picture_collection.h>
#include <tobrix/platform/collection.h>
#include <tobrix/platform/component.h>
#include <tobrix/platform/exceptions.h>
#include <tobrix/platform/stream.h>

#include "archive_bytes.h"

using namespace tobrix;

namespace {

// TNode holds a TNodes pointer and TNodes creates TNode items, so one of the two must be declared
// first.
class TNodes;

// A tree node: an integer and a collection of child nodes.
class TNode : public TCollectionItem {
public:
  explicit TNode(TCollection* collection);
  ~TNode() override;
  const char* ClassName() const override { return "TNode"; }
  int32_t Tag = 0;
  TNodes* Children;
};

class TNodes : public TCollection {
public:
  // Clearing here destroys the nodes while the object is still a TNodes, and each node in turn
  // deletes its own subtree.
  ~TNodes() override { Clear(); }
  TNode* Node(int i) const { return static_cast<TNode*>(Items(i)); }

protected:
  // The collection's factory for new items, so each item read into a TNodes is a TNode with its
  // own Children.
  TCollectionItem* NewItem() override { return new TNode(this); }
};

// Each node allocates its Children collection on construction and deletes it on destruction, so
// freeing a node frees its whole subtree.
TNode::TNode(TCollection* collection) : TCollectionItem(collection), Children(new TNodes) {}
TNode::~TNode() {
  delete Children;
}

// kNodeInfo and kNodesInfo refer to each other, so kNodesInfo is declared before kNodeProperties
// takes its address.
extern const TClassInfo kNodesInfo;

// Tag is set through SetOrdinal. Children is an object property, and its getter binds the node's
// collection to kNodesInfo so the reader can descend into it.
const TPropertyInfo kNodeProperties[] = {
    {.Name = "Tag",
     .Kind = TPropertyKind::Integer,
     .SetOrdinal = [](TObject& o, int32_t v) { static_cast<TNode&>(o).Tag = v; }},
    {.Name = "Children",
     .Kind = TPropertyKind::Object,
     .GetObject =
         [](TObject& o) {
           return TBoundObject{static_cast<TNode&>(o).Children, &kNodesInfo};
         }},
};
const TClassInfo kNodeInfo{.Properties = kNodeProperties};
// ItemInfo describes the elements of a node collection. That is how the items of every nested
// Children collection get the Tag and Children properties.
const TClassInfo kNodesInfo{.ItemInfo = &kNodeInfo};

// Root component whose only property is the Nodes collection.
class TTree : public TComponent {
public:
  TTree() : TComponent(nullptr) {}
  const char* ClassName() const override { return "TTree"; }
  TNodes Nodes;
};

const TPropertyInfo kTreeProperties[] = {
    {.Name = "Nodes",
     .Kind = TPropertyKind::Object,
     .GetObject =
         [](TObject& o) {
           return TBoundObject{&static_cast<TTree&>(o).Nodes, &kNodesInfo};
         }},
};
const TClassInfo kTreeInfo{.Properties = kTreeProperties};

// A chain of depth nested nodes under "Nodes", each with Tag = its depth: depth + 1
// nested collections, the last one empty.
std::vector<uint8_t> Chain(int depth) {
  // Each level opens a collection holding one item, sets that item's Tag to d, and names Children
  // as the next property. For depth 2 that gives two open levels, then the empty innermost
  // collection, then two pairs of closing zeros.
  TBytes value;
  for (int d = 1; d <= depth; ++d)
    value.U8(14).U8(1).Append(Prop("Tag", Int8(static_cast<int8_t>(d)))).Append(Str("Children"));
  value.U8(14).U8(0);                                 // the deepest node's children: none
  for (int d = 1; d <= depth; ++d) value.U8(0).U8(0); // end of the node, of its collection
  TBytes stream;
  // Signature, class name and an empty root name, in the order ReadRootName expects them.
  stream.Append(Chars("TPF0")).Append(Str("TTree")).Append(Str(""));
  stream.Append(Str("Nodes")).Append(value).U8(0).U8(0);
  return stream.data;
}

// The stream is read into an existing tree, with kTreeInfo describing the root.
void ReadTree(TTree& tree, const std::vector<uint8_t>& stream) {
  TMemoryStream memory(stream.data(), static_cast<int64_t>(stream.size()));
  TComponentReader reader(memory);
  reader.ReadRootComponent(tree, kTreeInfo);
}

TEST(ComponentReader, ReadsNestedCollectionsUpToTheLimit) {
  // kMaxNesting - 1 nodes means kMaxNesting nested collections once the empty innermost one is
  // counted, and the reader still accepts that.
  const int depth = TComponentReader::kMaxNesting - 1;
  TTree tree;
  ReadTree(tree, Chain(depth));
  const TNodes* nodes = &tree.Nodes;
  for (int d = 1; d <= depth; ++d) {
    ASSERT_EQ(nodes->Count(), 1);
    EXPECT_EQ(nodes->Node(0)->Tag, d);
    // Follows the single child down one level per step, checking each Tag against its depth.
    nodes = nodes->Node(0)->Children;
  }
  EXPECT_EQ(nodes->Count(), 0);
}

TEST(ComponentReader, RefusesDeeperNesting) {
  const int depth = TComponentReader::kMaxNesting;
  std::string expected = "Invalid stream format";
  // One level deeper goes past the limit. Every enclosing property read prefixes the error with
  // "Error reading Class.Property: ", so the message carries depth TNode.Children prefixes inside
  // one TTree.Nodes prefix.
  for (int d = 1; d <= depth; ++d) expected = "Error reading TNode.Children: " + expected;
  expected = "Error reading TTree.Nodes: " + expected;
  TTree tree;
  try {
    ReadTree(tree, Chain(depth));
    FAIL();
  } catch (const EReadError& e) {
    EXPECT_EQ(e.Message(), expected);
  }
}

TEST(ComponentReader, ReadsAcrossEveryBufferBoundary) {
  // A colour table block that grows byte by byte moves the item's entries across
  // the 4096-byte boundary of the reader's buffer.
  for (size_t extra = 2990; extra < 3090; ++extra) {
    std::vector<uint8_t> table(1024 + extra, 0x33);
    const std::vector<uint8_t> bytes = Archive(
        Prop("List.ColorTable", Binary(table))
            .Append(ListOf(ItemOf(Prop("Name", LongStr("boundary"))
                                      .Append(Prop("SkipWidth", Int32(-123456)))
                                      .Append(Prop("TransparentColor", Ident("clSkyBlue")))))));
    TMemoryStream stream(bytes.data(), static_cast<int64_t>(bytes.size()));
    TPictureCollection pictures;
    pictures.LoadFromStream(stream);
    ASSERT_EQ(pictures.Count(), 1) << extra;
    EXPECT_EQ(pictures.Items(0)->Name(), "boundary") << extra;
    EXPECT_EQ(pictures.Items(0)->SkipWidth(), -123456) << extra;
    // The identifier clSkyBlue is expected to resolve to the numeric colour 0xF0CAA6.
    EXPECT_EQ(pictures.Items(0)->TransparentColor(), 0xF0CAA6u) << extra;
    // The position must land exactly at the end, so buffering never reads past the archive or
    // leaves bytes unread.
    EXPECT_EQ(stream.Position(), static_cast<int64_t>(bytes.size())) << extra;
  }
}

// Only the signature, class name and root name are read. The 0xEE byte after them is never
// reached, so whatever follows cannot cause an error.
TEST(ComponentReader, RootNameIsReadWithoutTheRest) {
  TBytes stream;
  stream.Append(Chars("TPF0")).Append(Str("Whatever")).Append(Str("Pics")).U8(0xEE);
  TMemoryStream memory(stream.data.data(), static_cast<int64_t>(stream.data.size()));
  TComponentReader reader(memory);
  EXPECT_EQ(reader.ReadRootName(), "Pics");
}

} // namespace
