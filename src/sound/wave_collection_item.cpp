/*
 * Holds one named wave with a volume and a loop flag, and plays or stops it through the sound
 * device reached from its collection's wave list. Every change of the wave stops this item's
 * sounds first, and a new file is loaded fully before that, so a load that fails leaves the
 * current wave alone. Assign copies another item's name, wave, volume and loop flag. Play counts
 * only the plays that returned a handle.
 */
#include <tobrix/sound/wave_collection_item.h>

#include <algorithm>

#include <tobrix/sound/dx_sound.h>
#include <tobrix/sound/dx_wave_list.h>
#include <tobrix/sound/wave_collection.h>

namespace tobrix {

TWaveCollectionItem::TWaveCollectionItem(TWaveCollection* collection)
    : TCollectionItem(collection) {}

TWaveCollectionItem::~TWaveCollectionItem() {
  Stop();
}

std::string TWaveCollectionItem::GetDisplayName() const {
  // An item with no name shows its class name.
  return name_.empty() ? std::string(ClassName()) : name_;
}

void TWaveCollectionItem::SetVolume(int value) {
  volume_ = std::clamp(value, 0, 100);
}

// Each load reads into a wave of its own first, so that a refused file leaves this
// one playing undisturbed.
void TWaveCollectionItem::LoadFromFile(const std::string& fileName) {
  TWave loaded;
  loaded.LoadFromFile(fileName);
  // Stops the sounds of the old wave only after the new one has loaded.
  Stop();
  wave_ = std::move(loaded);
}

void TWaveCollectionItem::LoadFromMemory(const void* data, size_t size,
                                         const std::string& sourceName) {
  TWave loaded;
  loaded.LoadFromMemory(data, size, sourceName);
  Stop();
  wave_ = std::move(loaded);
}

void TWaveCollectionItem::SetWave(TWave value) {
  Stop();
  wave_ = std::move(value);
}

TDXSound* TWaveCollectionItem::Sound() const {
  const auto* collection = static_cast<const TWaveCollection*>(Collection());
  // Without a collection or a wave list there is no device, and Play and Stop do nothing.
  if (collection == nullptr || collection->WaveList() == nullptr)
    return nullptr;
  return collection->WaveList()->DXSound();
}

TVoiceHandle TWaveCollectionItem::Play() {
  TDXSound* sound = Sound();
  if (sound == nullptr)
    return {};
  const TVoiceHandle voice = sound->Play(wave_, volume_, looped_);
  // Only a non-empty handle counts as a play.
  if (voice)
    ++playCount_;
  return voice;
}

void TWaveCollectionItem::Stop() {
  if (TDXSound* sound = Sound())
    sound->Stop(wave_);
}

void TWaveCollectionItem::Assign(const TObject& source) {
  const auto* other = dynamic_cast<const TWaveCollectionItem*>(&source);
  if (other == nullptr) {
    // Any other source type goes to the base class's Assign.
    TCollectionItem::Assign(source);
    return;
  }
  // Stops the old wave's sounds before its wave is replaced.
  Stop();
  name_ = other->name_;
  wave_ = other->wave_;
  volume_ = other->volume_;
  looped_ = other->looped_;
}

} // namespace tobrix
