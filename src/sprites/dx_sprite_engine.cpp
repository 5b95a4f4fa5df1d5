#include <tobrix/sprites/dx_sprite_engine.h>

#include "owner_display.h"

namespace tobrix {

TCustomDXSpriteEngine::TCustomDXSpriteEngine(TComponent* owner)
    : TComponent(owner), engine_(std::make_unique<TSpriteEngine>(nullptr)) {}

TCustomDXSpriteEngine::~TCustomDXSpriteEngine() {
  // Normally the display goes first and its dnDestroying has already dropped the link.
  // When this component goes first, withdraw, so the display never calls a listener
  // that no longer exists.
  SetDXDraw(nullptr);
  engine_.reset();
}

void TCustomDXSpriteEngine::SetDXDraw(TCustomDXDraw* display) {
  // Withdrawing from an initialised display delivers dnFinalizing, which unbinds the
  // engine; registering with one delivers dnInitialized, which binds it.
  if (dxDraw_) dxDraw_->RemoveListener(this);
  dxDraw_ = display;
  if (dxDraw_)
    dxDraw_->AddListener(
        [this](TCustomDXDraw* sender, TDXDrawNotifyType kind) { DisplayNotify(sender, kind); },
        this);
}

void TCustomDXSpriteEngine::Loaded() {
  TComponent::Loaded();
  if (dxDraw_ == nullptr)
    if (TCustomDXDraw* display = OwnerDisplay(*this))
      SetDXDraw(display);
}

void TCustomDXSpriteEngine::MoveAll(int32_t moveCount) { engine_->MoveTree(moveCount); }

void TCustomDXSpriteEngine::DrawAll() {
  if (dxDraw_ && dxDraw_->Initialized()) engine_->DrawAll();
}

void TCustomDXSpriteEngine::SweepKilled() { engine_->SweepKilled(); }

void TCustomDXSpriteEngine::DisplayNotify(TCustomDXDraw* sender, TDXDrawNotifyType kind) {
  switch (kind) {
  case dnDestroying:
    SetDXDraw(nullptr);
    break;
  case dnInitialized:
    engine_->BindSurface(sender->BackSurface());
    break;
  case dnFinalizing:
    engine_->BindSurface(nullptr);
    break;
  default:
    break;
  }
}

void TCustomDXSpriteEngine::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  // A component is removed from its owner only from inside its own destruction, when
  // nothing of the display beyond its base remains to withdraw from; so the link is
  // simply dropped here. A display that stays alive is unlinked through SetDXDraw.
  if (operation == TOperation::opRemove && component == dxDraw_) dxDraw_ = nullptr;
}

} // namespace tobrix
