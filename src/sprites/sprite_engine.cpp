#include <tobrix/sprites/sprite_engine.h>

#include <tobrix/platform/direct_draw_surface.h>

namespace tobrix {

TSpriteEngine::TSpriteEngine(TSprite* parent) : TSprite(parent) {}

TSpriteEngine::~TSpriteEngine() {
  // The sprites' destructors reach back into this engine's counters and killed list, so
  // they must run while those still exist, not from the base destructor.
  DestroyChildrenNow();
}

void TSpriteEngine::DrawAll() {
  drawnCount_ = 0;
  DrawTree();
}

void TSpriteEngine::SweepKilled() {
  // Inside a walk a delete only kills, so sweeping then would never end.
  if (Walking())
    return;
  // Each destroyed sprite takes itself out of the list, and so does every killed sprite
  // of its subtree, so the loop ends whatever order the list is in.
  while (!killedSprites_.empty()) delete killedSprites_.back();
}

void TSpriteEngine::BindSurface(TDirectDrawSurface* surface) {
  targetSurface_ = surface;
  if (!surface) return;
  targetRect_ = surface->ClientRect();
  Width = targetRect_.Right - targetRect_.Left;
  Height = targetRect_.Bottom - targetRect_.Top;
}

} // namespace tobrix
