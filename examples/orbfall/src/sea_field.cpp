#include "sea_field.h"

#include <algorithm>
#include <cmath>

#include "faller.h"
#include "orb_form.h"
#include <tobrix/platform/random.h>
#include <tobrix/sprites/sprite_engine.h>

using namespace tobrix;

namespace {
constexpr int32_t kMapSize = 8;
constexpr double kScrollSpeed = 0.06; // pixels per millisecond
constexpr int32_t kCellHeight = 64;
} // namespace

TSeaField::TSeaField(TSprite* parent) : TBackgroundSprite(parent) {
  Image = OrbForm->Picture("sea");
  Tiled = true;
  ResizeMap(kMapSize, kMapSize);
  // Foam here and there, the same pattern on every run.
  for (int32_t row = 0; row < kMapSize; ++row)
    for (int32_t column = 0; column < kMapSize; ++column)
      SetCell(column, row, (column * 5 + row * 3) % 7 == 0 ? 1 : 0);
}

void TSeaField::Advance(int32_t moveCount) {
  // Kept within one map height so that the position never loses precision.
  Y = std::fmod(Y + kScrollSpeed * moveCount, double(kMapSize * kCellHeight));
  if (OrbForm->Phase != TOrbPhase::Play)
    return;
  nextDrop_ -= moveCount;
  while (nextDrop_ <= 0) {
    TRandom& random = Random();
    // One every 550 ms at first, down to one every 220 ms after 80 seconds.
    const double pace = std::max(220.0, 550.0 - OrbForm->PhaseTime / 250.0);
    nextDrop_ += random.Between(0.5, 1.5) * pace;
    const bool rock = random.Below(100) < 45;
    new TFaller(Engine(), rock ? TFaller::TKind::Rock : TFaller::TKind::Orb);
  }
}
