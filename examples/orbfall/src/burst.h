#pragma once
#include <cstdint>

#include <tobrix/sprites/image_sprite.h>
#include <tobrix/sprites/pooled_sprite.h>

// A short flash where something was caught or broken: plays its picture's frames
// once, then kills itself. Takes no part in collisions.
class TBurst : public tobrix::TPooledSprite<TBurst, tobrix::TImageSprite, 32> {
public:
  // centreX, centreY: where the flash is centred, in scene pixels.
  TBurst(tobrix::TSprite* parent, const char* picture, double centreX, double centreY);
  const char* ClassName() const override { return "TBurst"; }
  void Advance(int32_t moveCount) override;
};
