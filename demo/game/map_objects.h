#pragma once
#include "image_sprite.h"

// A scene object that blocks the hero: the trees and the stones.
class TMapObjects : public TImageSprite {
public:
  using TImageSprite::TImageSprite;
  const char* ClassName() const override { return "TMapObjects"; }
};
