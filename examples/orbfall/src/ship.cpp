/*
 * The player's sprite moves each frame by OrbForm's input states and drag point, stays inside the
 * engine's area, counts down its shield, then checks collisions. CollideWith turns an orb into
 * score, a sound and a gold burst. A rock, unless the ship is shielded, costs a life, and losing
 * the last one kills the ship and calls EndRun.
 */
#include "ship.h"

#include <algorithm>

#include "burst.h"
#include "faller.h"
#include "orb_form.h"
#include <tobrix/pictures/picture_collection_item.h>
#include <tobrix/platform/dx_input.h>
#include <tobrix/sprites/sprite_engine.h>

using namespace tobrix;

namespace {
constexpr double kSpeed = 0.35;       // pixels per millisecond
constexpr int32_t kShieldTime = 1500; // after a hit
constexpr int32_t kOrbScore = 10;
#ifdef ORBFALL_CHANGED_LOGIC
// A build whose rules differ on purpose, for the tests of replays: from the frame
// ORBFALL_CHANGED_LOGIC on, the ship is faster.
constexpr double kChangedSpeed = 0.45;
#endif
} // namespace

TShip::TShip(TSprite* parent) : TImageSprite(parent) {
  Image = OrbForm->Picture("ship");
  Width = Image->CellWidth();
  Height = Image->CellHeight();
  FrameCount = Image->PatternCount();
  FrameLooped = true;
  FrameSpeed = 0.015;
  PixelExact = true;
  X = (800 - Width) / 2.0;
  Y = 600 - Height - 30;
  SetZ(4);
}

void TShip::Advance(int32_t moveCount) {
  TImageSprite::Advance(moveCount);
  const TDXInputStates& states = OrbForm->DXInput->States;
#ifdef ORBFALL_CHANGED_LOGIC
  const double speed = OrbForm->Frame >= ORBFALL_CHANGED_LOGIC ? kChangedSpeed : kSpeed;
#else
  const double speed = kSpeed;
#endif
  // At 0.35 pixels per millisecond a 16 ms frame gives 5.6 pixels on each pressed axis.
  const double step = speed * moveCount;
  if (states.Contains(stLeft))
    X -= step;
  if (states.Contains(stRight))
    X += step;
  if (states.Contains(stUp))
    Y -= step;
  if (states.Contains(stDown))
    Y += step;
  // A drag heads the ship's centre for the pointer at the same speed as the keys.
  if (OrbForm->Dragging) {
    // Each axis closes on the pointer by at most step, without overshooting, and this adds to any
    // key movement.
    X += std::clamp(OrbForm->DragX - (X + Width / 2.0), -step, step);
    Y += std::clamp(OrbForm->DragY - (Y + Height / 2.0), -step, step);
  }
  X = std::clamp(X, 0.0, double(Engine()->Width - Width));
  Y = std::clamp(Y, 0.0, double(Engine()->Height - Height));
  shielded_ = std::max(0, shielded_ - moveCount);
  // Blinks in 100 ms spans: 1450 ms left gives 14, shown; 1350 gives 13, hidden; with none left it
  // stays shown.
  Visible = shielded_ / 100 % 2 == 0;
  CheckCollisions();
}

void TShip::CollideWith(TSprite* other, bool&) {
  auto* faller = dynamic_cast<TFaller*>(other);
  if (!faller || faller->Killed())
    return;
  const double centreX = faller->X + faller->Width / 2, centreY = faller->Y + faller->Height / 2;
  // Orbs are caught even while the ship is shielded.
  if (faller->Kind == TFaller::TKind::Orb) {
    OrbForm->Score += kOrbScore;
    OrbForm->Cue(TOrbCue::Pickup);
    new TBurst(Engine(), "burst_gold", centreX, centreY);
    faller->Kill();
    return;
  }
  if (shielded_ > 0 || Killed())
    return;
  new TBurst(Engine(), "burst_red", centreX, centreY);
  faller->Kill();
  shielded_ = kShieldTime;
  // With one life left the count reaches 0 and the run ends; the shield is set either way.
  if (--OrbForm->Lives > 0) {
    OrbForm->Cue(TOrbCue::Hit);
    return;
  }
  new TBurst(Engine(), "burst_red", X + Width / 2, Y + Height / 2);
  Kill();
  OrbForm->EndRun();
}
