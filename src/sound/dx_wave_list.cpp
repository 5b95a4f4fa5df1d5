#include <tobrix/sound/dx_wave_list.h>

#include <tobrix/sound/dx_sound.h>

namespace tobrix {

TDXWaveList::TDXWaveList(TComponent* owner)
    : TComponent(owner), items_(std::make_unique<TWaveCollection>(this)) {}

TDXWaveList::~TDXWaveList() {
  // The waves stop their voices while DXSound is still known.
  items_->Clear();
}

void TDXWaveList::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation == TOperation::opRemove && component == DXSound) {
    DXSound = nullptr;
  }
}

} // namespace tobrix
