/*
 * Spawns a pooled, non-colliding flash centred on a point and counts it in the form's spawn tally.
 * It plays through its frames via the base sprite and kills itself once its frame speed reads 0.
 */
#include "burst.h"

#include "orb_form.h"
#include <tobrix/pictures/picture_collection_item.h>

using namespace tobrix;

TBurst::TBurst(TSprite* parent, const char* picture, double centreX, double centreY)
    : TPooledSprite(parent) {
  ++OrbForm->SpritesSpawned;
  Image = OrbForm->Picture(picture);
  Width = Image->CellWidth();
  Height = Image->CellHeight();
  X = centreX - Width / 2.0;
  Y = centreY - Height / 2.0;
  FrameCount = Image->PatternCount();
  FrameSpeed = 0.02;
  Collidable = false;
  SetZ(3);
}

void TBurst::Advance(int32_t moveCount) {
  TImageSprite::Advance(moveCount);
  // A one-shot animation stops itself on its last frame.
  if (FrameSpeed == 0)
    Kill();
}
