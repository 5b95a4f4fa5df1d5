#pragma once
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

#include <tobrix/export.h>
#include <tobrix/platform/exceptions.h>
#include <tobrix/platform/object.h>
#include <tobrix/platform/types.h>
#include <tobrix/sprites/draw_order_list.h>

namespace tobrix {

class TSpriteEngine;

/// The error raised by the sprite classes.
TOBRIX_ERROR_CLASS(ESpriteError, Exception);

/// A node of the scene: a position relative to its parent, a size, a Z key among its
/// siblings, and the children attached to it. The root of every tree is a
/// TSpriteEngine; each frame the engine walks the tree to move it (MoveTree), to draw it
/// back to front (DrawTree), and a sprite may walk it to find what it overlaps
/// (CheckCollisions).
///
/// Ownership: a sprite constructed with a parent is owned by that parent from the moment
/// its constructor runs, so `new TSprite(parent)` is the whole of creating one; the
/// parent destroys it with itself. Deleting a sprite yourself destroys it with its
/// subtree and detaches it from its parent, at once when no walk of its tree runs. A
/// sprite made without a parent (an engine, normally) is the root of its tree and
/// belongs to whoever made it.
///
/// Changing the tree while it is walked (from Advance, Render or CollideWith) is safe,
/// with one exception: `delete` on one of its sprites, or DestroyChildren, only marks
/// the sprites for destruction, which comes once nothing walks them any more. Under an
/// engine that is walking (the sprite's own, or one above it) they are killed (see
/// Kill), and the SweepKilled of that engine, or of their own, destroys them after the
/// walk; in a tree that no engine walks they are destroyed as the outermost walk of the
/// tree returns. The
/// exception: the root of the tree cannot wait for anything, so deleting it during a
/// walk of its tree stops the program with a message. A sprite created during a walk
/// joins the tree at once; under an engine it is first moved, drawn and tested by the
/// next walk.
class TOBRIX_API TSprite : public TObject {
public:
  /// Attaches the new sprite to parent (which may be null) and counts it in the engine.
  /// The parent should be an engine or a sprite that has one; under a parent without an
  /// engine the sprite is attached all the same but belongs to no engine and is counted
  /// nowhere.
  explicit TSprite(TSprite* parent);
  /// Destroys the children with their subtrees and detaches the sprite from its parent
  /// and its engine's counts. Reached through `delete` (see operator delete).
  ~TSprite() override;
  const char* ClassName() const override { return "TSprite"; }

  /// `delete` on a sprite: destroys it at once, or, while its tree is being walked,
  /// leaves that to the engine's sweep or to the end of the walk (see above). The root
  /// of a tree deleted from inside a walk of that tree stops the program with a
  /// message that says so.
  static void operator delete(TSprite* sprite, std::destroying_delete_t);

  // What a class of sprite does differently.

  /// This sprite's response to a confirmed hit on other, in a collision walk it started.
  /// Setting done stops the walk from going below the sprites still to be tested.
  virtual void CollideWith(TSprite* other, bool& done);
  /// Draws this sprite alone onto the engine's TargetSurface.
  virtual void Render();
  /// One frame of this sprite's own movement; moveCount is the frame's elapsed time.
  virtual void Advance(int32_t moveCount);
  /// This sprite's rectangle on the surface: Width x Height at the absolute position,
  /// each coordinate truncated toward zero.
  virtual TRect GetBounds() const;
  /// The exact test made once the bounding rectangles overlap. The base accepts.
  virtual bool HitTest(TSprite* other);

  /// The root of this sprite's tree; null for an engine and for a sprite made without
  /// one. Not owned; lives at least as long as this sprite.
  TSpriteEngine* Engine() const { return engine_; }
  /// The sprite this one is attached to (and owned by), or null.
  TSprite* Parent() const { return parent_; }
  /// Set by Kill: the sprite is waiting for the engine's SweepKilled.
  bool Killed() const { return killed_; }

  /// The children in the order they were attached.
  int32_t ChildCount() const;
  /// The child at index in attachment order. Raises ESpriteError on a sprite that has no
  /// children at all, and EListError for an index outside 0 .. ChildCount() - 1.
  TSprite* Child(int32_t index) const;
  /// The children sorted for drawing (by Z, see SetZ); empty when there are none. The
  /// pointers are valid until the tree next changes.
  const TDrawOrderList& DrawOrder() const;
  /// Whether the child lists exist; they do while there is at least one child, and
  /// from a ReserveChildren on for as long as the sprite lives.
  bool HasChildLists() const { return lists_ != nullptr; }
  /// Makes room for count children in both child lists (attachment order and
  /// DrawOrder), so that attaching children allocates nothing while there are at most
  /// count of them. The lists and their room stay when the children go, so a parent
  /// whose children come and go, as spawned sprites do, keeps them from one to the
  /// next. On an engine it also makes room for count sprites in KilledSprites, so that
  /// killing that many in one frame allocates nothing either. A count not above the
  /// room already made changes nothing. Raises ESpriteError for a negative count and
  /// std::bad_alloc when memory runs out, which leaves the children as they were.
  void ReserveChildren(int32_t count);

  /// Destroys every child with its subtree, the last attached first; while the tree is
  /// being walked, marks them as `delete` does.
  void DestroyChildren();

  /// Takes part in collision walks (this sprite and its subtree).
  bool Collidable = true;
  /// Takes part in the move walk (this sprite and its subtree).
  bool Movable = true;
  /// Takes part in the draw walk (this sprite and its subtree).
  bool Visible = true;
  /// Position in pixels relative to the parent.
  double X = 0;
  /// Position in pixels relative to the parent, downwards.
  double Y = 0;

  /// The drawing order key among siblings: smaller Z is drawn first.
  int32_t Z() const { return z_; }
  /// Sets Z and moves this sprite to its new place in the parent's DrawOrder: before
  /// every sibling whose Z is greater than or equal to the new value. Setting the value
  /// it already has leaves the sprite where it is.
  void SetZ(int32_t value);

  /// The sprite's width in pixels (its bounds, and the box a picture is centred in).
  int32_t Width = 0;
  /// The sprite's height in pixels.
  int32_t Height = 0;

  /// The position summed over the parent chain, the engine's own position included.
  double AbsoluteX() const;
  /// As AbsoluteX, downwards.
  double AbsoluteY() const;

  /// The move walk: Advance on this sprite, then on each child's subtree in attachment
  /// order; a sprite that is not Movable stops the walk for its whole subtree.
  void MoveTree(int32_t moveCount);
  /// The draw walk: Render this sprite when its bounds overlap the engine's TargetRect,
  /// then each child's subtree in DrawOrder; a sprite that is not Visible stops the walk
  /// for its whole subtree.
  void DrawTree();
  /// Walks the whole tree of this sprite's engine looking for sprites that overlap this
  /// one, calls CollideWith for each, and returns how many it hit. Returns 0 at once for
  /// a sprite without engine, a killed one and one that is not Collidable.
  int32_t CheckCollisions();

  /// Marks this sprite for destruction by the engine's next SweepKilled: sets Killed and
  /// enters it in the engine's KilledSprites. Killing a killed sprite changes nothing; a
  /// sprite without engine has no one to sweep it, so nothing happens either.
  void Kill();

protected:
  /// A function that frees the memory block of a destroyed sprite; block is the
  /// address of the most derived object, as its operator new returned it.
  using TBlockRelease = void (*)(void* block) noexcept;
  /// How this sprite's memory block is freed once its destructor has run; asked just
  /// before the destructor runs, whichever way the sprite is destroyed. The default
  /// gives the block to the global operator delete. A class whose operator new takes
  /// its blocks from somewhere else (see TPooledSprite) returns the function that
  /// gives them back there.
  virtual TBlockRelease BlockRelease() const;

  /// Destroys the children at once, walk or not: for the destructors.
  void DestroyChildrenNow();
  /// Whether a walk of this sprite's tree runs now, wherever in the tree it started.
  bool InWalk() const;

private:
  /// Both child lists; they exist only while there are children, so a childless sprite
  /// carries a single null pointer.
  struct TChildLists {
    std::vector<std::unique_ptr<TSprite>> Children;
    TDrawOrderList DrawOrder;
    bool Reserved = false; // made by ReserveChildren: kept when the last child goes
  };

  /// Parent-side upkeep of the child lists, for construction, destruction and SetZ.
  void AttachChild(TSprite* child);
  void DetachChild(TSprite* child) noexcept;
  void InsertByZ(TSprite* child);
  /// Where an entry of Z value z goes in DrawOrder: before the first entry whose Z is
  /// greater than or equal to z, found by binary search.
  size_t DrawOrderSlot(int32_t z) const;
  /// The position of child in DrawOrder.
  size_t DrawOrderIndex(const TSprite* child) const;

  /// Marks the tree, and the engine whose walk it is, as walked for as long as it
  /// lives; the outermost one of a tree destroys what was deleted meanwhile.
  class TWalkScope;

  /// The engine whose walk a walk started at this sprite is: its Engine, or itself when
  /// it is an engine.
  TSpriteEngine* WalkEngine();
  /// The sprite at the top of this one's parent chain.
  TSprite* Root();
  const TSprite* Root() const;
  /// Whether an engine above this sprite (its Engine, or one above that) is walking;
  /// that engine's sweep then reaches the sprite's engine.
  bool UnderWalkingEngine() const;
  /// Leaves this sprite's destruction to the sweep or to the end of the walk of the
  /// tree under root, which is being walked.
  void DeferDestruction(TSprite& root);
  /// Whether this sprite was created during the walk its engine runs now; it and its
  /// subtree wait for the next walk.
  bool BornInThisWalk() const;
  /// The recursive parts of MoveTree and DrawTree.
  void MoveSubtree(int32_t moveCount);
  void DrawSubtree();
  /// One step of the collision walk started by the engine's Collider.
  void WalkCollisions(TSpriteEngine& engine);
  /// Runs the destructor and frees the sprite's memory.
  static void Destroy(TSprite* sprite);

  TSpriteEngine* engine_ = nullptr;
  TSprite* parent_ = nullptr;
  std::unique_ptr<TChildLists> lists_; // Children and DrawOrder
  /// On the root, while a walk of its tree runs: the outermost walk, which keeps the
  /// sprites to destroy when it ends. Null on every other sprite.
  TWalkScope* walk_ = nullptr;
  bool killed_ = false;
  bool deferred_ = false; // in the root's walk, to be destroyed as it ends
  int32_t z_ = 0;
  uint64_t bornInWalk_ = 0; // the engine's walk serial when made during a walk, else 0
};

} // namespace tobrix
