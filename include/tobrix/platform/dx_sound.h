#pragma once
#include <cstdint>

#include <tobrix/export.h>
#include <tobrix/platform/component.h>

namespace tobrix {

// The sound device. The program opens it and never plays anything, so on this
// platform it holds its settings and stays silent.
class TOBRIX_API TDXSound : public TComponent {
public:
  using TComponent::TComponent;
  const char* ClassName() const override { return "TDXSound"; }

  bool AutoInitialize = true;
  uint32_t Options = 0;

  bool Initialized() const { return initialized_; }
  void Loaded() override {
    if (AutoInitialize) initialized_ = true;
  }

private:
  bool initialized_ = false;
};

// A list of sounds for a sound device; always empty here.
class TOBRIX_API TDXWaveList : public TComponent {
public:
  using TComponent::TComponent;
  const char* ClassName() const override { return "TDXWaveList"; }

  TDXSound* DXSound = nullptr;
  int Count() const { return 0; }

  void Notification(TComponent* component, TOperation operation) override {
    if (operation == TOperation::opRemove && component == DXSound) DXSound = nullptr;
  }
};

} // namespace tobrix
