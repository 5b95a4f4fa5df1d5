#pragma once
#include <cstddef>
#include <string>

#include <tobrix/export.h>
#include <tobrix/platform/collection_item.h>
#include <tobrix/sound/voice_handle.h>
#include <tobrix/sound/wave.h>

namespace tobrix {

class TDXSound;
class TWaveCollection;

/// A named sound of a wave list: the wave, its volume and whether it loops. Play
/// sends it to the sound device of the list the item is in.
class TOBRIX_API TWaveCollectionItem : public TCollectionItem {
public:
  /// Appends the item to collection (when given): no name, an empty wave, volume 100,
  /// not looped.
  explicit TWaveCollectionItem(TWaveCollection* collection);
  /// Stops the item's sound first, so that no voice goes on reading its wave.
  ~TWaveCollectionItem() override;
  /// The class name, "TWaveCollectionItem".
  const char* ClassName() const override { return "TWaveCollectionItem"; }

  /// The name the collection finds the item by (letter case of A-Z ignored).
  const std::string& Name() const { return name_; }
  /// Sets the name.
  void SetName(const std::string& value) { name_ = value; }
  /// The name, or the class name when the name is empty.
  std::string GetDisplayName() const override;

  /// The volume the sound plays at, in percent of the wave's own loudness.
  int Volume() const { return volume_; }
  /// Sets the volume, clamped to 0 to 100; sounds already playing keep theirs.
  void SetVolume(int value);
  /// Whether Play repeats the sound until Stop.
  bool Looped() const { return looped_; }
  /// Sets whether Play loops; sounds already playing keep theirs.
  void SetLooped(bool value) { looped_ = value; }

  /// The sound; the reference lives as long as the item. It changes only through the
  /// item (LoadFromFile, LoadFromMemory, SetWave), which first stops the voices
  /// playing it, so that none goes on reading samples that are gone.
  const TWave& Wave() const { return wave_; }
  /// Stops the sound, then holds value (copied, or moved when passed so).
  void SetWave(TWave value);
  /// Loads the wave file as TWave::LoadFromFile does. A refused file raises its error
  /// and leaves the sound as it was, still playing; otherwise the old sound is
  /// stopped and replaced.
  void LoadFromFile(const std::string& fileName);
  /// The same for a wave file held in [data, data + size), as TWave::LoadFromMemory.
  void LoadFromMemory(const void* data, size_t size, const std::string& sourceName);

  /// Starts the sound on the device of the item's wave list with Volume and Looped;
  /// the handle steers it there (TDXSound::Stop, SetVolume, SetPan). Converts to
  /// false when it does not start: no list or no device, a device without output, an
  /// empty wave, or every voice busy.
  TVoiceHandle Play();
  /// Stops every voice playing this item's sound.
  void Stop();
  /// How many times Play started the sound.
  int PlayCount() const { return playCount_; }

  /// From another wave item: takes over its name, wave, volume and loop flag. From
  /// anything else: the base's copy.
  void Assign(const TObject& source) override;

private:
  // The device of the list the item is in, or none.
  TDXSound* Sound() const;

  std::string name_;
  TWave wave_;
  int volume_ = 100;
  bool looped_ = false;
  int playCount_ = 0;
};

} // namespace tobrix
