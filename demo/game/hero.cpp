#include "hero.h"

#include "main_form.h"
#include "main_unit.h"
#include "map_objects.h"
#include <tobrix/pictures/dx_image_list.h>
#include <tobrix/pictures/picture_collection.h>
#include <tobrix/platform/dx_input.h>
#include <tobrix/sprites/sprite_engine.h>

using namespace tobrix;

namespace {

// The walking area, in positions relative to the root engine.
constexpr double kAreaLeft = -45;
constexpr double kAreaRight = 3855;
constexpr double kAreaTop = 275;
constexpr double kAreaBottom = 500;

constexpr double kStep = 3;
constexpr int32_t kIdleBelow = 20;  // HeroWait below this: idle picture
constexpr int32_t kRefill = 40;     // added to HeroWait when a walk (re)starts
constexpr int32_t kRecencyCap = 22; // cap of the left/right recency counters

// The walk cycle: 7 patterns, a full cycle in about a third of a second.
constexpr int32_t kWalkFrames = 7;
constexpr double kWalkSpeed = 13.0 / 600.0;

// Picture names by facing, clockwise from up.
constexpr const char* kIdlePictures[8] = {
    "tobrix_seeup_stop",   "tobrix_seeup+right_stop", "tobrix_seeright_stop",
    "tobrix_seedown+right_stop", "tobrix_seedown_stop",     "tobrix_seedown+left_stop",
    "tobrix_seeleft_stop", "tobrix_seeup+left_stop",
};
constexpr const char* kWalkPictures[8] = {
    "tobrix_seeup_go",   "tobrix_seeup+right_go", "tobrix_seeright_go",
    "tobrix_seedown+right_go", "tobrix_seedown_go",     "tobrix_seedown+left_go",
    "tobrix_seeleft_go", "tobrix_seeup+left_go",
};

TPictureCollectionItem* Picture(const char* name) {
  return MainForm->DXImageList->Items().FindItem(name);
}

} // namespace

void THero::WalkingStep(int32_t facing, double dx, double dy) {
  if (HeroWait < kIdleBelow) {
    Image = Picture(kIdlePictures[facing]);
    FramePos = 0;
    HeroWait += kRefill;
  }
  if (HeroWait > kIdleBelow) {
    Image = Picture(kWalkPictures[facing]);
    FrameSpeed = kWalkSpeed;
    FrameLooped = true;
    FrameStart = 0;
    FrameCount = kWalkFrames;
    X += dx;
    Y += dy;
  }
}

void THero::Advance(int32_t moveCount) {
  TImageSprite::Advance(moveCount);

  // Back into the walking area, from where the previous frame left the hero.
  if (!(X >= kAreaLeft)) X = kAreaLeft;
  if (X > kAreaRight) X = kAreaRight;
  if (Y > kAreaBottom) Y = kAreaBottom;
  if (!(Y >= kAreaTop)) Y = kAreaTop;

  // Scroll the view so that the hero stands in the horizontal centre.
  TSpriteEngine* engine = Engine();
  engine->X = static_cast<double>(engine->Width / 2) - X - static_cast<double>(Width / 2);

  if (HeroWait < 0) HeroWait = 0;
  if (HeroRightWait < 0) HeroRightWait = 0;
  if (HeroLeftWait < 0) HeroLeftWait = 0;
  if (HeroRightWait > kRecencyCap) HeroRightWait = kRecencyCap;
  if (HeroLeftWait > kRecencyCap) HeroLeftWait = kRecencyCap;
  --HeroWait;
  --HeroRightWait;
  --HeroLeftWait;

  if (HeroWait < kIdleBelow) {
    Image = Picture(kIdlePictures[HeroLook]);
    FramePos = 0;
  }

  const TDXInputStates states = MainForm->DXInput->States;
  if (states.Contains(stLeft)) {
    HeroLook = 6;
    HeroLeftWait += 2;
    HeroRightWait = 3;
    WalkingStep(6, -kStep, 0);
  }
  if (states.Contains(stRight)) {
    HeroLook = 2;
    HeroRightWait += 2;
    HeroLeftWait = 3;
    WalkingStep(2, kStep, 0);
  }
  // Up and down choose between the diagonal and the straight facing by which side
  // was walked most recently; the straight test is made whatever the diagonal gave.
  auto vertical = [](int32_t leftDiagonal, int32_t rightDiagonal, int32_t straight, double dy,
                     THero& hero) {
    --HeroRightWait;
    --HeroLeftWait;
    if (HeroRightWait > 0 && HeroRightWait < HeroLeftWait) {
      HeroLook = leftDiagonal;
      hero.WalkingStep(leftDiagonal, 0, dy);
    }
    if (HeroLeftWait > 0 && HeroRightWait > HeroLeftWait) {
      HeroLook = rightDiagonal;
      hero.WalkingStep(rightDiagonal, 0, dy);
    }
    if (HeroRightWait < kRecencyCap && HeroLeftWait < kRecencyCap) {
      HeroLook = straight;
      hero.WalkingStep(straight, 0, dy);
    }
  };
  if (states.Contains(stUp)) vertical(7, 1, 0, -kStep, *this);
  if (states.Contains(stDown)) vertical(5, 3, 4, kStep, *this);

  CheckCollisions();
}

void THero::CollideWith(TSprite* other, bool&) {
  if (!dynamic_cast<TMapObjects*>(other)) return;
  const TDXInputStates states = MainForm->DXInput->States;
  if (states.Contains(stRight)) X -= kStep;
  if (states.Contains(stLeft)) X += kStep;
  if (states.Contains(stUp) && (HeroLook == 0 || HeroLook == 1 || HeroLook == 7)) Y += kStep;
  if (states.Contains(stDown) && (HeroLook == 4 || HeroLook == 3 || HeroLook == 5)) Y -= kStep;
}
