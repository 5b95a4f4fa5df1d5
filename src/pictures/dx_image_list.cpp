#include <tobrix/pictures/dx_image_list.h>

#include "owner_display.h"

namespace tobrix {

TCustomDXImageList::TCustomDXImageList(TComponent* owner)
    : TComponent(owner), items_(std::make_unique<TPictureCollection>(this)) {}

TCustomDXImageList::~TCustomDXImageList() {
  try {
    SetDXDraw(nullptr);
  } catch (const std::exception&) {
    // The display's farewell notices cannot keep the image list alive.
  }
  items_.reset();
}

void TCustomDXImageList::SetDXDraw(TCustomDXDraw* value) {
  if (dxDraw_) dxDraw_->RemoveListener(this);
  dxDraw_ = value;
  if (dxDraw_)
    dxDraw_->AddListener(
        [this](TCustomDXDraw* sender, TDXDrawNotifyType kind) { DisplayNotify(sender, kind); },
        this);
}

void TCustomDXImageList::Loaded() {
  TComponent::Loaded();
  if (dxDraw_ == nullptr)
    if (TCustomDXDraw* display = OwnerDisplay(*this))
      SetDXDraw(display);
}

void TCustomDXImageList::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  // A component is removed from its owner only from inside its own destruction, when
  // nothing of the display beyond its base remains to withdraw from; a display that
  // was still running has already stopped and said dnDestroying, and one whose
  // registration was withdrawn said dnFinalizing then. So the link is simply dropped.
  if (operation == TOperation::opRemove && component == dxDraw_)
    dxDraw_ = nullptr;
}

void TCustomDXImageList::DisplayNotify(TCustomDXDraw* sender, TDXDrawNotifyType kind) {
  switch (kind) {
  case dnDestroying: SetDXDraw(nullptr); break;
  case dnInitialized: items_->Activate(sender); break;
  case dnFinalizing: items_->Deactivate(); break;
  case dnRestored: items_->RebuildSurfaces(); break;
  default: break;
  }
}

} // namespace tobrix
