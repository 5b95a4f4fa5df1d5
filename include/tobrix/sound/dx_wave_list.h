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
///
/// The list owns its items and their waves; it does not own its device. The device
/// knows the lists that play on it and detaches them when it is destroyed, whoever
/// owns either, so the link never dangles.
class TOBRIX_API TDXWaveList : public TComponent {
public:
  /// Owned by owner, as every component; no waves, no device.
  explicit TDXWaveList(TComponent* owner);
  /// Stops and destroys the waves, and leaves the device.
  ~TDXWaveList() override;
  /// The class name, "TDXWaveList".
  const char* ClassName() const override { return "TDXWaveList"; }

  /// The sound device the waves play on, or none; not owned. Becomes none when the
  /// device is destroyed or leaves the owner.
  TDXSound* DXSound() const { return sound_; }
  /// Plays the waves on sound (none: nowhere, which mutes them). The items' sounds
  /// playing on the previous device are stopped first.
  void SetDXSound(TDXSound* sound);

  /// The waves; the reference lives as long as the list.
  TWaveCollection& Items() { return *items_; }
  /// The waves, read-only.
  const TWaveCollection& Items() const { return *items_; }
  /// The number of waves.
  int Count() const { return items_->Count(); }

  /// Leaves DXSound when that device leaves the owner.
  void Notification(TComponent* component, TOperation operation) override;

private:
  friend class TDXSound;
  std::unique_ptr<TWaveCollection> items_; // owned
  TDXSound* sound_ = nullptr;              // not owned; it detaches the list when it goes
};

} // namespace tobrix
