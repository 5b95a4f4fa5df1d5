#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include <tobrix/export.h>
#include <tobrix/sprites/sprite.h>

namespace tobrix {

class TDirectDrawSurface;

/// The root of a sprite tree. It owns the whole scene through its children, holds the
/// surface the scene is drawn onto, the sprites waiting to be destroyed, the state of
/// the collision walk in progress and two counters. Its X and Y shift the whole scene;
/// BindSurface sets its Width and Height to the surface's size.
class TOBRIX_API TSpriteEngine : public TSprite {
public:
  /// parent is null for the root of a scene.
  explicit TSpriteEngine(TSprite* parent);
  /// Destroys the whole tree before anything else of the engine goes, so no sprite ever
  /// outlives the engine it reports to.
  ~TSpriteEngine() override;
  const char* ClassName() const override { return "TSpriteEngine"; }

  /// Live sprites constructed under this engine, at any depth.
  int32_t SpriteCount() const { return spriteCount_; }
  /// Hits confirmed by the current or last collision walk.
  int32_t HitCount() const { return hitCount_; }
  /// Set when the current collision walk has been cut short.
  bool WalkDone() const { return walkDone_; }
  /// The collider's bounds, taken once when its walk started.
  const TRect& ColliderBounds() const { return colliderBounds_; }
  /// The sprite that started the current or last walk; null once that sprite is
  /// destroyed.
  TSprite* Collider() const { return collider_; }
  /// The sprites waiting for SweepKilled. Not owned: SweepKilled destroys them, and a
  /// sprite destroyed by other means leaves the list itself.
  std::span<TSprite* const> KilledSprites() const { return killedSprites_; }
  /// Sprites rendered by the last DrawAll.
  int32_t DrawnCount() const { return drawnCount_; }
  /// Whether a move, draw or collision walk of this engine's tree is running.
  bool Walking() const { return walkDepth_ > 0; }
  /// The surface every Render draws onto; null while no display is bound. Not owned:
  /// the display that made it unbinds it before letting it go.
  TDirectDrawSurface* TargetSurface() const { return targetSurface_; }
  /// (0, 0, width, height) of the last surface bound; the draw walk culls against it.
  const TRect& TargetRect() const { return targetRect_; }

  /// Draws the scene: resets DrawnCount and walks the tree back to front. The engine
  /// itself is never rendered.
  void DrawAll();
  /// Destroys every sprite in KilledSprites (with its subtree), then sweeps the engines
  /// attached below this one, whose sprites a walk of this engine may have killed.
  /// Called while any part of the tree is being walked it does nothing: the sprites are
  /// swept by the next call after the walk.
  void SweepKilled();
  /// Draws onto surface from now on. With a surface, TargetRect, Width and Height take
  /// its size; with null only TargetSurface changes.
  void BindSurface(TDirectDrawSurface* surface);

private:
  friend class TSprite; // the walks and the sprites' life keep the fields below

  int32_t spriteCount_ = 0;
  int32_t hitCount_ = 0;
  bool walkDone_ = false;
  TRect colliderBounds_;
  TSprite* collider_ = nullptr;
  std::vector<TSprite*> killedSprites_;
  int32_t drawnCount_ = 0;
  TDirectDrawSurface* targetSurface_ = nullptr;
  TRect targetRect_;
  int32_t walkDepth_ = 0;   // walks running now, nested ones included
  uint64_t walkSerial_ = 0; // counts the outermost walks started so far
  /// The engines whose Engine is this one; each enters and leaves the list itself.
  std::vector<TSpriteEngine*> innerEngines_;
};

} // namespace tobrix
