#pragma once
#include <cstdint>

#include <tobrix/sprites/background_sprite.h>

// The sea scrolling under everything, tiled over the whole screen. While a run is
// played it also drops the orbs and rocks, faster as the run goes on.
class TSeaField : public tobrix::TBackgroundSprite {
public:
  explicit TSeaField(tobrix::TSprite* parent);
  const char* ClassName() const override { return "TSeaField"; }
  void Advance(int32_t moveCount) override;

private:
  double nextDrop_ = 600; // milliseconds until the next orb or rock
};
