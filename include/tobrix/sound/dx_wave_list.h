#pragma once
#include <memory>

#include <tobrix/export.h>
#include <tobrix/platform/component.h>
#include <tobrix/sound/wave_collection.h>

namespace tobrix {

class TDXSound;

/// The wave list: owns named sounds (Items) and plays them on its sound device.
///
/// A game loads its waves into Items (AddFromFile) and plays them by item
/// (TWaveCollectionItem::Play); the samples are converted once, on load, so playing
/// costs nothing more than starting a voice.
class TOBRIX_API TDXWaveList : public TComponent {
public:
  /// Owned by owner, as every component; no waves, no device.
  explicit TDXWaveList(TComponent* owner);
  /// Stops and destroys the waves.
  ~TDXWaveList() override;
  /// The class name, "TDXWaveList".
  const char* ClassName() const override { return "TDXWaveList"; }

  /// The sound device the waves play on, or none; not owned. Dropped when the
  /// device leaves the owner. Stop the waves before pointing it elsewhere.
  TDXSound* DXSound = nullptr;

  /// The waves; the reference lives as long as the list.
  TWaveCollection& Items() { return *items_; }
  /// The waves, read-only.
  const TWaveCollection& Items() const { return *items_; }
  /// The number of waves.
  int Count() const { return items_->Count(); }

  /// Drops DXSound when that device leaves the owner.
  void Notification(TComponent* component, TOperation operation) override;

private:
  std::unique_ptr<TWaveCollection> items_; // owned
};

} // namespace tobrix
