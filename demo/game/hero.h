#pragma once
#include <cstdint>

#include <tobrix/sprites/image_sprite.h>

// The player's sprite. Its walking state lives in the program-wide counters of
// main_unit.h; each frame it clamps itself to the walking area, centres the view on
// itself, turns, animates and walks for every held direction, and is pushed back by
// the scene objects it runs into.
class THero : public tobrix::TImageSprite {
public:
  using tobrix::TImageSprite::TImageSprite;
  const char* ClassName() const override { return "THero"; }

  void CollideWith(tobrix::TSprite* other, bool& done) override;
  void Advance(int32_t moveCount) override;

private:
  // One walking step towards facing with the displacement (dx, dy).
  void WalkingStep(int32_t facing, double dx, double dy);
};
