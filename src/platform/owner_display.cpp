#include "owner_display.h"

#include <tobrix/platform/component.h>
#include <tobrix/platform/dxdraw.h>

namespace tobrix {

TCustomDXDraw* OwnerDisplay(const TComponent& component) {
  const TComponent* owner = component.Owner();
  if (owner == nullptr)
    return nullptr;
  TCustomDXDraw* found = nullptr;
  for (int i = 0; i < owner->ComponentCount(); ++i) {
    if (auto* display = dynamic_cast<TCustomDXDraw*>(owner->Components(i))) {
      if (found != nullptr)
        return nullptr; // two displays: which one is meant cannot be told
      found = display;
    }
  }
  return found;
}

} // namespace tobrix
