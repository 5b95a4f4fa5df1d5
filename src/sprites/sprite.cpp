#include <tobrix/sprites/sprite.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "sprite_helpers.h"
#include <tobrix/sprites/sprite_engine.h>

namespace tobrix {

// Ownership of children, in one place: the parent's Children hold the unique_ptr, and
// every way a sprite dies goes through its own destructor, which detaches it from the
// parent. Detaching releases the unique_ptr instead of resetting it, because the sprite
// is already being destroyed by then; so destroying a child means deleting it, never
// erasing its entry.
//
// While a tree is walked it only grows: a delete of one of its sprites is put off, so
// no walk ever holds a sprite or a list that has gone. Under a walking engine the
// sprite is killed and the engine's sweep destroys it after drawing; in a tree that no
// engine walks the outermost walk destroys it as it ends. The walks leave out sprites
// made under an engine during them, and the draw walk, whose list a new sibling can
// shift, finds its place again after each child.

class TSprite::TWalkScope {
public:
  explicit TWalkScope(TSprite& start) : engine_(start.WalkEngine()), root_(start.Root()) {
    if (engine_ && engine_->walkDepth_++ == 0)
      ++engine_->walkSerial_;
    if (!root_->walk_)
      root_->walk_ = this;
  }
  ~TWalkScope() {
    if (engine_)
      --engine_->walkDepth_;
    if (root_->walk_ != this)
      return;
    // The tree still counts as walked here, so a destructor that deletes further
    // sprites adds them to the list instead of pulling sprites from under this loop.
    // Each destroyed sprite takes itself off the list, and so does every listed sprite
    // of its subtree.
    while (!deferred_.empty())
      Destroy(deferred_.back());
    root_->walk_ = nullptr;
  }
  TWalkScope(const TWalkScope&) = delete;
  TWalkScope& operator=(const TWalkScope&) = delete;

  void Defer(TSprite* sprite) {
    if (sprite->deferred_)
      return;
    deferred_.push_back(sprite);
    sprite->deferred_ = true;
  }
  void Forget(TSprite* sprite) noexcept {
    auto it = std::find(deferred_.rbegin(), deferred_.rend(), sprite);
    if (it != deferred_.rend())
      deferred_.erase(std::next(it).base());
  }

private:
  TSpriteEngine* engine_; // the engine whose walk this is, if any
  TSprite* root_;         // never destroyed during a walk of its tree
  std::vector<TSprite*> deferred_;
};

TSprite::TSprite(TSprite* parent) : parent_(parent) {
  if (!parent)
    return;
  parent->AttachChild(this);
  engine_ = dynamic_cast<TSpriteEngine*>(parent);
  if (!engine_)
    engine_ = parent->engine_;
  if (!engine_)
    return;
  ++engine_->spriteCount_;
  if (engine_->walkDepth_ > 0)
    bornInWalk_ = engine_->walkSerial_;
}

TSprite::~TSprite() {
  DestroyChildrenNow();
  // Listed only while the walk that listed it runs, so the root still points to it.
  if (deferred_)
    Root()->walk_->Forget(this);
  if (!parent_)
    return;
  if (engine_)
    --engine_->spriteCount_;
  parent_->DetachChild(this);
  if (engine_) {
    if (killed_) {
      auto& killed = engine_->killedSprites_;
      // SweepKilled destroys the last entry, so look from the back.
      auto it = std::find(killed.rbegin(), killed.rend(), this);
      if (it != killed.rend())
        killed.erase(std::next(it).base());
    }
    // Leave no dangling collider behind for the engine to report.
    if (engine_->collider_ == this)
      engine_->collider_ = nullptr;
  }
}

void TSprite::CollideWith(TSprite*, bool&) {}

void TSprite::Render() {}

void TSprite::Advance(int32_t) {}

TRect TSprite::GetBounds() const {
  // The casts truncate toward zero, as positions meeting the surface must.
  return Bounds(static_cast<int32_t>(AbsoluteX()), static_cast<int32_t>(AbsoluteY()), Width,
                Height);
}

bool TSprite::HitTest(TSprite*) {
  return true;
}

int32_t TSprite::ChildCount() const {
  return lists_ ? static_cast<int32_t>(lists_->Children.size()) : 0;
}

TSprite* TSprite::Child(int32_t index) const {
  if (!lists_ || lists_->Children.empty())
    throw ESpriteError(Format("Index of the list exceeds the range. (%d)", {index}));
  const auto& children = lists_->Children;
  if (index < 0 || static_cast<size_t>(index) >= children.size())
    throw EListError(Format("List index out of bounds (%d)", {index}));
  return children[static_cast<size_t>(index)].get();
}

const TDrawOrderList& TSprite::DrawOrder() const {
  static const TDrawOrderList kEmpty;
  return lists_ ? lists_->DrawOrder : kEmpty;
}

void TSprite::operator delete(TSprite* sprite, std::destroying_delete_t) {
  TSprite* root = sprite->Root();
  if (!root->walk_) {
    Destroy(sprite);
    return;
  }
  // Every walk of the tree runs inside its root, and nothing is left above it to
  // destroy it later.
  if (sprite == root) {
    std::fputs("The root of a sprite tree cannot be destroyed while the tree is being walked\n",
               stderr);
    std::abort();
  }
  sprite->DeferDestruction(*root);
}

void TSprite::DeferDestruction(TSprite& root) {
  if (UnderWalkingEngine())
    Kill();
  else
    root.walk_->Defer(this);
}

void TSprite::Destroy(TSprite* sprite) {
  // The memory block starts at the most derived object, which need not be here.
  void* block = dynamic_cast<void*>(sprite);
  const TBlockRelease release = sprite->BlockRelease();
  sprite->~TSprite();
  release(block);
}

TSprite::TBlockRelease TSprite::BlockRelease() const {
  return [](void* block) noexcept { ::operator delete(block); };
}

void TSprite::ReserveChildren(int32_t count) {
  if (count < 0)
    throw ESpriteError(Format("Cannot reserve room for %d children", {count}));
  std::unique_ptr<TChildLists> made;
  TChildLists* lists = lists_.get();
  if (!lists) {
    made = std::make_unique<TChildLists>();
    lists = made.get();
  }
  // Both lists grow before anything is committed, so a failure changes nothing that
  // can be seen: the room already made is only ever more than needed.
  lists->Children.reserve(static_cast<size_t>(count));
  lists->DrawOrder.Reserve(static_cast<size_t>(count));
  // Killing every child in one frame must not allocate either.
  if (auto* engine = dynamic_cast<TSpriteEngine*>(this))
    engine->killedSprites_.reserve(static_cast<size_t>(count));
  lists->Reserved = true;
  if (made)
    lists_ = std::move(made);
}

void TSprite::DestroyChildren() {
  TSprite* root = Root();
  if (!root->walk_) {
    DestroyChildrenNow();
    return;
  }
  const int32_t n = ChildCount();
  for (int32_t i = 0; i < n; ++i)
    Child(i)->DeferDestruction(*root);
}

void TSprite::DestroyChildrenNow() {
  // Each child's destructor detaches it, and the lists go with the last one unless
  // room was reserved in them.
  while (lists_ && !lists_->Children.empty())
    Destroy(lists_->Children.back().get());
}

void TSprite::SetZ(int32_t value) {
  if (value == z_)
    return;
  if (parent_) {
    // The entry is moved within the list, so re-sorting cannot fail half-way. Its new
    // slot is the one it would get in the list without it: its old key counts among
    // the smaller ones exactly when it is below the new value.
    const size_t from = parent_->DrawOrderIndex(this);
    size_t to = parent_->DrawOrderSlot(value);
    if (z_ < value)
      --to;
    parent_->lists_->DrawOrder.Move(from, to);
  }
  z_ = value;
}

double TSprite::AbsoluteX() const {
  return parent_ ? parent_->AbsoluteX() + X : X;
}

double TSprite::AbsoluteY() const {
  return parent_ ? parent_->AbsoluteY() + Y : Y;
}

TSpriteEngine* TSprite::WalkEngine() {
  return engine_ ? engine_ : dynamic_cast<TSpriteEngine*>(this);
}

TSprite* TSprite::Root() {
  TSprite* s = this;
  while (s->parent_)
    s = s->parent_;
  return s;
}

const TSprite* TSprite::Root() const {
  return const_cast<TSprite*>(this)->Root();
}

bool TSprite::InWalk() const {
  return Root()->walk_ != nullptr;
}

bool TSprite::UnderWalkingEngine() const {
  // An engine attached under another engine is walked by that one's walks too.
  for (const TSpriteEngine* e = engine_; e; e = e->engine_)
    if (e->walkDepth_ > 0)
      return true;
  return false;
}

bool TSprite::BornInThisWalk() const {
  return bornInWalk_ != 0 && engine_->walkDepth_ > 0 && bornInWalk_ == engine_->walkSerial_;
}

void TSprite::MoveTree(int32_t moveCount) {
  const TWalkScope walk(*this);
  MoveSubtree(moveCount);
}

void TSprite::MoveSubtree(int32_t moveCount) {
  if (!Movable || BornInThisWalk())
    return;
  Advance(moveCount);
  if (!lists_)
    return;
  // The count is read once: children attached by this walk come after it and wait.
  const auto& children = lists_->Children;
  const size_t n = children.size();
  for (size_t i = 0; i < n; ++i)
    children[i]->MoveSubtree(moveCount);
}

void TSprite::DrawTree() {
  const TWalkScope walk(*this);
  DrawSubtree();
}

void TSprite::DrawSubtree() {
  if (!Visible || BornInThisWalk())
    return;
  if (engine_ && RectsOverlap(engine_->targetRect_, GetBounds())) {
    Render();
    ++engine_->drawnCount_;
  }
  if (!lists_)
    return;
  const TDrawOrderList& order = lists_->DrawOrder;
  for (size_t i = 0; i < order.Count(); ++i) {
    TSprite* child = order[i];
    child->DrawSubtree();
    // A sprite made meanwhile may have been sorted in before this child.
    if (order[i] != child)
      i = DrawOrderIndex(child);
  }
}

int32_t TSprite::CheckCollisions() {
  if (!engine_ || killed_ || !Collidable)
    return 0;
  const TWalkScope walk(*engine_);
  TSpriteEngine& engine = *engine_;
  engine.hitCount_ = 0;
  engine.walkDone_ = false;
  engine.colliderBounds_ = GetBounds();
  engine.collider_ = this;
  if (engine.lists_) {
    const auto& children = engine.lists_->Children;
    const size_t n = children.size();
    for (size_t i = 0; i < n; ++i)
      children[i]->WalkCollisions(engine);
  }
  return engine.hitCount_;
}

void TSprite::WalkCollisions(TSpriteEngine& engine) {
  if (!Collidable || BornInThisWalk())
    return;
  TSprite* collider = engine.collider_;
  if (this != collider) {
    // The collider's own test comes first; this sprite's only when that one passed.
    if (RectsOverlap(GetBounds(), engine.colliderBounds_) && collider->HitTest(this) &&
        HitTest(collider)) {
      ++engine.hitCount_;
      collider->CollideWith(this, engine.walkDone_);
      if (!collider->Collidable || collider->killed_)
        engine.walkDone_ = true;
    }
  }
  // Done stops the descent only: the loops over siblings go on, so later siblings are
  // still tested, but none of their children.
  if (engine.walkDone_ || !lists_)
    return;
  const auto& children = lists_->Children;
  const size_t n = children.size();
  for (size_t i = 0; i < n; ++i)
    children[i]->WalkCollisions(engine);
}

void TSprite::Kill() {
  if (killed_ || !engine_)
    return;
  engine_->killedSprites_.push_back(this);
  killed_ = true;
}

void TSprite::AttachChild(TSprite* child) {
  if (!lists_)
    lists_ = std::make_unique<TChildLists>();
  auto& children = lists_->Children;
  try {
    // Everything that can allocate happens before Children changes, so a failure
    // leaves the parent as it was.
    if (children.size() == children.capacity())
      children.reserve(std::max<size_t>(1, children.size() * 2));
    InsertByZ(child);
  } catch (...) {
    if (children.empty() && !lists_->Reserved)
      lists_.reset();
    throw;
  }
  children.emplace_back(child); // cannot throw: room was reserved above
}

void TSprite::DetachChild(TSprite* child) noexcept {
  auto& children = lists_->Children;
  // Children usually leave last first (DestroyChildren), so look from the back.
  auto it = std::find_if(children.rbegin(), children.rend(),
                         [child](const std::unique_ptr<TSprite>& e) { return e.get() == child; });
  it->release(); // the child is being destroyed already; see the note at the top
  children.erase(std::next(it).base());
  lists_->DrawOrder.Erase(DrawOrderIndex(child));
  if (children.empty() && !lists_->Reserved)
    lists_.reset();
}

void TSprite::InsertByZ(TSprite* child) {
  lists_->DrawOrder.Insert(DrawOrderSlot(child->z_), child);
}

size_t TSprite::DrawOrderSlot(int32_t z) const {
  const TDrawOrderList& order = lists_->DrawOrder;
  // lo ends on the first entry whose Z is not below z, so a newcomer goes in front of
  // its equals: among equal Z the one placed last is drawn first, underneath.
  int64_t lo = 0;
  int64_t hi = static_cast<int64_t>(order.Count()) - 1;
  while (hi >= lo) {
    const int64_t mid = (lo + hi) / 2;
    if (order[static_cast<size_t>(mid)]->z_ < z)
      lo = mid + 1;
    else
      hi = mid - 1;
  }
  return static_cast<size_t>(lo);
}

size_t TSprite::DrawOrderIndex(const TSprite* child) const {
  // The list is sorted by Z, so the child lies in the run of its own Z value.
  const TDrawOrderList& order = lists_->DrawOrder;
  size_t i = DrawOrderSlot(child->z_);
  while (order[i] != child)
    ++i;
  return i;
}

} // namespace tobrix
