#pragma once
#include <cstdint>
#include <memory>

#include <tobrix/export.h>
#include <tobrix/platform/component.h>
#include <tobrix/platform/dxdraw.h>
#include <tobrix/sprites/sprite_engine.h>

namespace tobrix {

/// The component that gives a window its scene: it owns one TSpriteEngine and keeps the
/// engine drawing onto the current back surface of the display it is linked to, binding
/// when the display starts and letting go when it stops. The frame loop calls MoveAll,
/// DrawAll and SweepKilled once per frame.
class TOBRIX_API TCustomDXSpriteEngine : public TComponent {
public:
  /// A component owned by owner, with a new, empty engine and no display yet (see
  /// Loaded).
  explicit TCustomDXSpriteEngine(TComponent* owner);
  /// Withdraws from a display that is still linked, then destroys the engine and with it
  /// every sprite of the scene.
  ~TCustomDXSpriteEngine() override;
  const char* ClassName() const override { return "TCustomDXSpriteEngine"; }

  /// The display whose back surface the scene is drawn onto, or null. Not owned; the
  /// link is dropped when the display is destroyed.
  TCustomDXDraw* DXDraw() const { return dxDraw_; }
  /// Moves this component's listener registration from the old display to the new one.
  /// Linking to a display that is already initialised binds the engine at once;
  /// unlinking from one unbinds it.
  void SetDXDraw(TCustomDXDraw* display);
  /// At the end of loading, a component given no display takes its owner's, when the
  /// owner (the form) has exactly one.
  void Loaded() override;

  /// The root of the scene. Owned; lives as long as this component.
  TSpriteEngine* Engine() const { return engine_.get(); }

  /// Moves the whole scene.
  void MoveAll(int32_t moveCount);
  /// Draws the whole scene, but only while the linked display is initialised.
  void DrawAll();
  /// Destroys the sprites killed since the last sweep.
  void SweepKilled();

  /// The listener registered with the display: binds the engine on dnInitialized,
  /// unbinds it on dnFinalizing and drops the link on dnDestroying.
  void DisplayNotify(TCustomDXDraw* sender, TDXDrawNotifyType kind);

  /// Drops the link to the display when the display leaves the owner (it is being
  /// destroyed then).
  void Notification(TComponent* component, TOperation operation) override;

private:
  TCustomDXDraw* dxDraw_ = nullptr;
  std::unique_ptr<TSpriteEngine> engine_;
};

/// The form of the component that a window's stored settings create; DXDraw is its
/// setting.
class TOBRIX_API TDXSpriteEngine : public TCustomDXSpriteEngine {
public:
  /// As TCustomDXSpriteEngine's.
  using TCustomDXSpriteEngine::TCustomDXSpriteEngine;
  const char* ClassName() const override { return "TDXSpriteEngine"; }
};

} // namespace tobrix
