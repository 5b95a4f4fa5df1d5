/*
 * Spawns an orb or a rock just above the screen, with its column, fall speed and drift drawn from
 * Random(), and counts it in the form's spawn tally. Each advance moves it by its speed times the
 * elapsed milliseconds, bounces its drift off the side edges and kills it once below the engine's
 * height.
 */
#include "faller.h"

#include "burst.h"
#include "orb_form.h"
#include <tobrix/pictures/picture_collection_item.h>
#include <tobrix/platform/random.h>
#include <tobrix/sprites/sprite_engine.h>

using namespace tobrix;

TFaller::TFaller(TSprite* parent, TKind kind) : TPooledSprite(parent), Kind(kind) {
  ++OrbForm->SpritesSpawned;
  TRandom& random = Random();
  Image = OrbForm->Picture(kind == TKind::Orb ? "orb" : "rock");
  Width = Image->CellWidth();
  Height = Image->CellHeight();
  FrameCount = Image->PatternCount();
  FrameLooped = true;
  FrameSpeed = kind == TKind::Orb ? 0.012 : random.Between(0.004, 0.01);
  PixelExact = true;
  X = random.Between(0, 800 - Width);
  Y = -Height;
  speedX_ = random.Between(-0.03, 0.03);
  speedY_ = kind == TKind::Orb ? random.Between(0.08, 0.14) : random.Between(0.1, 0.22);
  SetZ(kind == TKind::Orb ? 1 : 2);
}

void TFaller::Advance(int32_t moveCount) {
  TImageSprite::Advance(moveCount);
  X += speedX_ * moveCount;
  Y += speedY_ * moveCount;
  if (X < 0 || X > 800 - Width)
    speedX_ = -speedX_;
  if (Y > Engine()->Height) {
    Kill();
    return;
  }
  if (Kind == TKind::Rock)
    CheckCollisions();
}

void TFaller::CollideWith(TSprite* other, bool&) {
  auto* orb = dynamic_cast<TFaller*>(other);
  // Only rocks check collisions. A rock, or an orb already killed this frame, is passed over, so
  // one orb gives one burst.
  if (!orb || orb->Kind != TKind::Orb || orb->Killed())
    return;
  new TBurst(Engine(), "burst_red", orb->X + orb->Width / 2, orb->Y + orb->Height / 2);
  orb->Kill();
}
