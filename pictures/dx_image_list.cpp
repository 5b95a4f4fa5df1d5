/*
 * Connects the image list's picture collection to a display: SetDXDraw moves the list's single
 * listener from the old display to the new one, DisplayNotify turns the display's notices into
 * activating, deactivating or rebuilding the pictures, and a destroyed or removed display is let
 * go.
 */
#include "dx_image_list.h"

TCustomDXImageList::TCustomDXImageList(TComponent* owner)
    : TComponent(owner), items_(std::make_unique<TPictureCollection>(this)) {}

TCustomDXImageList::~TCustomDXImageList() {
  try {
    SetDXDraw(nullptr);
  } catch (const std::exception&) {
    // The display's farewell notices cannot keep the image list alive.
  }
  // The collection goes only after the listener is removed, so no later display notice reaches it.
  items_.reset();
}

void TCustomDXImageList::SetDXDraw(TCustomDXDraw* value) {
  // Unregistering first means a display never holds two listeners for one list.
  if (dxDraw_) dxDraw_->RemoveListener(this);
  dxDraw_ = value;
  if (dxDraw_)
    dxDraw_->AddListener(
        [this](TCustomDXDraw* sender, TDXDrawNotifyType kind) { DisplayNotify(sender, kind); },
        this);
}

void TCustomDXImageList::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation == TOperation::opRemove && component == dxDraw_) SetDXDraw(nullptr);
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
