#include <tobrix/platform/component.h>

#include <algorithm>

namespace tobrix {

TComponent::TComponent(TComponent* owner) {
  if (owner) owner->InsertComponent(this);
}

TComponent::~TComponent() {
  destroying_ = true;
  DestroyComponents();
  if (owner_) owner_->RemoveComponent(this);
}

void TComponent::DestroyComponents() {
  while (!components_.empty()) {
    TComponent* last = components_.back();
    delete last; // its destructor removes it from components_
  }
}

void TComponent::Notification(TComponent*, TOperation) {}

void TComponent::InsertComponent(TComponent* component) {
  components_.push_back(component);
  component->owner_ = this;
  Notification(component, TOperation::opInsert);
  for (TComponent* other : components_)
    if (other != component) other->Notification(component, TOperation::opInsert);
}

void TComponent::RemoveComponent(TComponent* component) {
  auto it = std::find(components_.begin(), components_.end(), component);
  if (it == components_.end()) return;
  components_.erase(it);
  component->owner_ = nullptr;
  // The component being removed is already partly destroyed; only the owner and the
  // remaining components are told.
  Notification(component, TOperation::opRemove);
  for (TComponent* other : std::vector<TComponent*>(components_))
    other->Notification(component, TOperation::opRemove);
}

} // namespace tobrix
