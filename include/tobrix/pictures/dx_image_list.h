#pragma once
#include <memory>

#include <tobrix/export.h>
#include <tobrix/pictures/picture_collection.h>
#include <tobrix/platform/component.h>
#include <tobrix/platform/dxdraw.h>

namespace tobrix {

/// The image list: owns the picture collection and keeps it in step with a display.
/// Registered with the display, it binds the pictures when the display starts
/// (dnInitialized), rebuilds their surfaces whenever the display has restored its own
/// (dnRestored), frees them when it stops (dnFinalizing) and forgets the display when
/// that is destroyed (dnDestroying).
class TOBRIX_API TCustomDXImageList : public TComponent {
public:
  /// An image list owned by owner, with an empty picture collection and no display
  /// yet (see Loaded).
  explicit TCustomDXImageList(TComponent* owner);
  /// Unregisters from the display (a started one then frees the pictures' surfaces)
  /// and destroys the pictures.
  ~TCustomDXImageList() override;
  const char* ClassName() const override { return "TCustomDXImageList"; }

  /// The display the pictures follow, or none; not owned.
  TCustomDXDraw* DXDraw() const { return dxDraw_; }
  /// Unregisters from the display it had, then registers with value, which replays
  /// its state at once: a started display activates the pictures and rebuilds them.
  void SetDXDraw(TCustomDXDraw* value);
  /// At the end of loading, an image list given no display takes its owner's, when the
  /// owner (the form) has exactly one.
  void Loaded() override;

  /// The pictures; the reference lives as long as the image list.
  TPictureCollection& Items() { return *items_; }
  /// The pictures, read-only; the reference lives as long as the image list.
  const TPictureCollection& Items() const { return *items_; }
  /// Replaces the pictures by copies of value's (settings and picture of each item).
  void SetItems(const TPictureCollection& value) { items_->Assign(value); }

  /// Forgets the display when it leaves the owner, without calling it: by then it is
  /// half destroyed.
  void Notification(TComponent* component, TOperation operation) override;

  /// The reaction to one notice of the display.
  void DisplayNotify(TCustomDXDraw* sender, TDXDrawNotifyType kind);

private:
  TCustomDXDraw* dxDraw_ = nullptr;           // not owned
  std::unique_ptr<TPictureCollection> items_; // owned
};

/// The image list as placed on a form.
class TOBRIX_API TDXImageList : public TCustomDXImageList {
public:
  /// As TCustomDXImageList's.
  using TCustomDXImageList::TCustomDXImageList;
  const char* ClassName() const override { return "TDXImageList"; }
};

} // namespace tobrix
