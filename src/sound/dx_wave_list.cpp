#include <tobrix/sound/dx_wave_list.h>

#include <tobrix/sound/dx_sound.h>

namespace tobrix {

TDXWaveList::TDXWaveList(TComponent* owner)
    : TComponent(owner), items_(std::make_unique<TWaveCollection>(this)) {}

TDXWaveList::~TDXWaveList() {
  // The waves stop their voices while the device is still known.
  items_->Clear();
  if (sound_ != nullptr)
    sound_->DetachWaveList(this);
}

void TDXWaveList::SetDXSound(TDXSound* sound) {
  if (sound == sound_)
    return;
  if (sound_ != nullptr) {
    for (int i = 0; i < items_->Count(); ++i)
      items_->Items(i)->Stop();
    sound_->DetachWaveList(this);
  }
  sound_ = sound;
  if (sound_ != nullptr)
    sound_->AttachWaveList(this);
}

void TDXWaveList::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  // A device being destroyed has detached the list already; this is one that leaves
  // the owner alive.
  if (operation == TOperation::opRemove && component == sound_)
    SetDXSound(nullptr);
}

} // namespace tobrix
