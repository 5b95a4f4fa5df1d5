#pragma once
#include <cstdint>

#include <tobrix/sprites/image_sprite.h>

// The player's glider: steered by the input states, catches orbs and loses a life on
// each rock, after which it blinks for a while and cannot be hit.
class TShip : public tobrix::TImageSprite {
public:
  explicit TShip(tobrix::TSprite* parent);
  const char* ClassName() const override { return "TShip"; }
  void Advance(int32_t moveCount) override;
  void CollideWith(tobrix::TSprite* other, bool& done) override;

private:
  int32_t shielded_ = 0; // milliseconds left in which rocks pass through
};
