#include <tobrix/sprites/sprite_engine.h>

#include <algorithm>

#include <tobrix/platform/direct_draw_surface.h>

namespace tobrix {

TSpriteEngine::TSpriteEngine(TSprite* parent) : TSprite(parent) {
  if (TSpriteEngine* outer = Engine())
    outer->innerEngines_.push_back(this);
}

TSpriteEngine::~TSpriteEngine() {
  // The sprites' destructors reach back into this engine's counters and killed list, so
  // they must run while those still exist, not from the base destructor.
  DestroyChildrenNow();
  if (TSpriteEngine* outer = Engine()) {
    auto& inner = outer->innerEngines_;
    inner.erase(std::remove(inner.begin(), inner.end(), this), inner.end());
  }
}

void TSpriteEngine::DrawAll() {
  drawnCount_ = 0;
  DrawTree();
}

void TSpriteEngine::SweepKilled() {
  // Inside a walk a delete only kills, so sweeping then would never end; and the walk
  // may be one of an engine above this one, still holding these sprites.
  if (InWalk())
    return;
  // Each destroyed sprite takes itself out of the list, and so does every killed sprite
  // of its subtree, so the loop ends whatever order the list is in.
  while (!killedSprites_.empty())
    delete killedSprites_.back();
  // The count is read each time: a destructor may have taken an engine off the list.
  for (size_t i = 0; i < innerEngines_.size(); ++i)
    innerEngines_[i]->SweepKilled();
}

void TSpriteEngine::BindSurface(TDirectDrawSurface* surface) {
  targetSurface_ = surface;
  if (!surface)
    return;
  targetRect_ = surface->ClientRect();
  Width = targetRect_.Right - targetRect_.Left;
  Height = targetRect_.Bottom - targetRect_.Top;
}

} // namespace tobrix
