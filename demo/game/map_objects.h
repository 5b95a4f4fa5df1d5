#pragma once
#include <tobrix/sprites/image_sprite.h>

// A scene object that blocks the hero: the trees and the stones.
class TMapObjects : public tobrix::TImageSprite {
public:
  using tobrix::TImageSprite::TImageSprite;
  const char* ClassName() const override { return "TMapObjects"; }
};
