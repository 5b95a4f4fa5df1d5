#pragma once
#include <cstdint>

#include <tobrix/sprites/image_sprite.h>
#include <tobrix/sprites/pooled_sprite.h>

// Something falling down the screen: an orb to catch or a rock to dodge. Rocks crush
// the orbs they fall onto. Either vanishes once below the screen.
class TFaller : public tobrix::TPooledSprite<TFaller, tobrix::TImageSprite, 64> {
public:
  enum class TKind { Orb, Rock };
  // Starts above the screen at a random column with a random speed and drift.
  TFaller(tobrix::TSprite* parent, TKind kind);
  const char* ClassName() const override { return "TFaller"; }
  const TKind Kind;
  void Advance(int32_t moveCount) override;
  void CollideWith(tobrix::TSprite* other, bool& done) override;

private:
  double speedX_ = 0; // pixels per millisecond
  double speedY_ = 0;
};
