#include "orb_form.h"

#include <charconv>
#include <cstring>
#include <string>
#include <string_view>

#include "best_score_store.h"
#include "sea_field.h"
#include "ship.h"
#include <tobrix/pictures/dx_image_list.h>
#include <tobrix/pictures/picture_collection.h>
#include <tobrix/pictures/picture_collection_item.h>
#include <tobrix/platform/application.h>
#include <tobrix/platform/direct_draw_surface.h>
#include <tobrix/platform/direct_draw_surface_canvas.h>
#include <tobrix/platform/dx_input.h>
#include <tobrix/platform/dx_timer.h>
#include <tobrix/platform/dxdraw.h>
#include <tobrix/platform/exceptions.h>
#include <tobrix/platform/key_codes.h>
#include <tobrix/platform/random.h>
#include <tobrix/platform/session.h>
#include <tobrix/sound/dx_sound.h>
#include <tobrix/sound/wave_collection.h>
#include <tobrix/sound/wave_collection_item.h>
#include <tobrix/sprites/dx_sprite_engine.h>
#include <tobrix/sprites/sprite_engine.h>

using namespace tobrix;

TOrbForm* OrbForm = nullptr;
std::string TOrbForm::ArchiveName = "orbfall.tfx";
std::string TOrbForm::SoundFolder = "orbfall-sounds";
uint64_t TOrbForm::Seed = 1;
std::string TOrbForm::BestScoreLocation;
std::string TOrbForm::StartError;

namespace {

constexpr int32_t kStartLives = 3;
constexpr int64_t kOverPause = 1000;  // ms before a key leaves the game-over screen
constexpr int32_t kMostSprites = 128; // room in the root's lists: more than ever live at once
// The sound effects' names in the wave list and their files, by TOrbCue.
constexpr const char* kCueNames[kOrbCueCount] = {"pickup", "hit", "gameover"};
// Every picture the game draws: an archive without one of them cannot be played.
constexpr const char* kPictureNames[] = {"sea", "ship", "orb", "rock", "burst_gold", "burst_red"};

// "label" followed by value in decimal, built in place.
class TNumberText {
public:
  std::string_view Format(std::string_view label, int32_t value) {
    std::memcpy(text_, label.data(), label.size());
    const auto end = std::to_chars(text_ + label.size(), text_ + sizeof(text_), value);
    return {text_, static_cast<size_t>(end.ptr - text_)};
  }

private:
  char text_[48];
};

} // namespace

void TOrbForm::ReadState() {
  BorderStyle = bsNone;
  Caption = "Orbfall";
  ClientWidth = 800;
  ClientHeight = 600;
  OnKeyDown = [this](TObject* s, uint16_t& k, TShiftState sh) { FormKeyDown(s, k, sh); };
  // Dragging steers: the ship heads for the pointer while the left button (or a
  // finger) is down.
  OnMouseDown = [this](TObject*, TMouseButton button, TShiftState, int x, int y) {
    if (button != mbLeft)
      return;
    Dragging = true;
    DragX = x;
    DragY = y;
  };
  OnMouseMove = [this](TObject*, TShiftState, int x, int y) {
    DragX = x;
    DragY = y;
  };
  OnMouseUp = [this](TObject*, TMouseButton button, TShiftState, int, int) {
    if (button == mbLeft)
      Dragging = false;
  };

  DXDraw = new TDXDraw(this);
  DXDraw->SetName("DXDraw");
  DXDraw->AutoInitialize = true;
  DXDraw->SurfaceWidth = 800;
  DXDraw->SurfaceHeight = 600;
  DXDraw->Display = {.Width = 800,
                     .Height = 600,
                     .BitCount = 16,
                     .FixedBitCount = true,
                     .FixedRatio = true,
                     .FixedSize = false};
  DXDraw->Options = doFullScreen | doWaitVBlank | doCenter | doHardware;
  DXDraw->OnInitialize = [this](TObject* s) { DXDrawInitialize(s); };
  DXDraw->OnFinalize = [this](TObject* s) { DXDrawFinalize(s); };

  DXImageList = new TDXImageList(this);
  DXImageList->SetName("DXImageList");

  DXSound = new TDXSound(this);
  DXSound->SetName("DXSound");

  DXInput = new TDXInput(this);
  DXInput->SetName("DXInput");
  DXInput->ActiveOnly = true;
  // Arrows, WASD or the keypad steer; Space, Enter or Z (or the pad's first button)
  // fires.
  TKeyAssignList& keys = DXInput->Keyboard.Assigns;
  keys[stUp] = {VK_UP, 'W', VK_NUMPAD8};
  keys[stDown] = {VK_DOWN, 'S', VK_NUMPAD2};
  keys[stLeft] = {VK_LEFT, 'A', VK_NUMPAD4};
  keys[stRight] = {VK_RIGHT, 'D', VK_NUMPAD6};
  keys[stButton1] = {VK_SPACE, VK_RETURN, 'Z'};

  DXWaveList = new TDXWaveList(this);
  DXWaveList->SetName("DXWaveList");
  DXWaveList->SetDXSound(DXSound);

  DXSpriteEngine = new TDXSpriteEngine(this);
  DXSpriteEngine->SetName("DXSpriteEngine");

  DXTimer = new TDXTimer(this);
  DXTimer->SetName("DXTimer");
  DXTimer->ActiveOnly = false;
  DXTimer->Interval = 0;
  DXTimer->OnTimer = [this](TObject* s, int32_t lag) { DXTimerTimer(s, lag); };

  DXImageList->SetDXDraw(DXDraw);
  DXSpriteEngine->SetDXDraw(DXDraw);

  // Through the session, so that a replay shows the best score the recorded game had.
  BestScore = static_cast<int32_t>(TSession::Value(TBestScoreStore(BestScoreLocation).Load()));
}

TSpriteEngine& TOrbForm::Root() const {
  return *DXSpriteEngine->Engine();
}

TPictureCollectionItem* TOrbForm::Picture(const char* name) const {
  return DXImageList->Items().FindItem(name);
}

void TOrbForm::Cue(TOrbCue cue) {
  ++CueCounts[static_cast<size_t>(cue)];
  // Silent where there is no audio device, or while every voice is busy.
  if (TWaveCollectionItem* wave = DXWaveList->Items().Find(kCueNames[static_cast<size_t>(cue)]))
    wave->Play();
}

void TOrbForm::EndRun() {
  Phase = TOrbPhase::Over;
  PhaseTime = 0;
  RecordScore();
  Cue(TOrbCue::GameOver);
}

void TOrbForm::RecordScore() {
  if (Score <= BestScore)
    return;
  BestScore = Score;
  NewBest = true;
  // A replay keeps the player's record as it is. A store that cannot be written costs
  // only the record: the game plays on.
  if (!TSession::Replaying())
    (void)TBestScoreStore(BestScoreLocation).Save(BestScore);
}

void TOrbForm::SetPaused(bool paused) {
  Paused = paused && Phase == TOrbPhase::Play;
}

void TOrbForm::FormKeyDown(TObject*, uint16_t& Key, TShiftState) {
  // During a run Esc pauses first, and quits only from the pause, so that one stray
  // key does not throw a run away; elsewhere it quits at once.
  if (Key == VK_ESCAPE) {
    if (Phase == TOrbPhase::Play && !Paused) {
      SetPaused(true);
    } else {
      if (Phase == TOrbPhase::Play)
        RecordScore();
      Close();
    }
  } else if (Key == 'P') {
    SetPaused(!Paused);
  }
}

void TOrbForm::DXDrawInitialize(TObject*) {
  DXDraw->SetCursor(-1);
  // Without its pictures there is no game to show: the program ends with the reason
  // instead of drawing an empty sea.
  StartError.clear();
  try {
    DXImageList->Items().LoadFromFile(ArchiveName);
    // Every picture the game draws is looked up now: a missing one raises here.
    for (const char* name : kPictureNames)
      (void)Picture(name);
  } catch (const std::exception& e) {
    const auto* engineError = dynamic_cast<const Exception*>(&e);
    StartError = "cannot play the archive " + ArchiveName + ": " +
                 (engineError ? engineError->Message() : std::string(e.what()));
    DXTimer->SetEnabled(false);
    if (Application)
      Application->Terminate();
    return;
  }
  Random().Seed(Seed);
  Root().DestroyChildren();
  Root().ReserveChildren(kMostSprites);
  sea_ = new TSeaField(&Root());
  SetUpScene(TOrbPhase::Title);
  // The sounds last, once (a display that starts again keeps them): a missing or bad
  // sound file is reported in the error box, and the game plays on without it, with
  // every other sound.
  TWaveCollection& waves = DXWaveList->Items();
  if (waves.Count() == 0)
    for (const char* name : kCueNames) {
      try {
        waves.AddFromFile(name, SoundFolder + "/" + name + ".wav");
      } catch (const std::exception& e) {
        if (Application)
          Application->ShowException(e);
      }
    }
  // The theme fades in under the title and loops from then on, beneath the effects. A
  // missing or bad file is reported like a sound's, and the game plays on in silence.
  if (Music.Empty()) {
    try {
      Music.LoadFromFile(SoundFolder + "/theme.ogg");
      // False only without a sound output, where the game plays on in silence anyway.
      static_cast<void>(DXSound->PlayMusic(Music, 45, true, 1500));
    } catch (const std::exception& e) {
      if (Application)
        Application->ShowException(e);
    }
  }
}

void TOrbForm::DXDrawFinalize(TObject*) {
  DXTimer->SetEnabled(false);
}

void TOrbForm::SetUpScene(TOrbPhase phase) {
  TSpriteEngine& root = Root();
  // Everything but the sea goes; the sea scrolls on from one phase to the next. The
  // root's lists keep the room reserved for them, and fallers and bursts come from
  // their pools, so play allocates nothing.
  for (int32_t i = root.ChildCount() - 1; i >= 0; --i)
    if (root.Child(i) != sea_)
      delete root.Child(i);
  Phase = phase;
  PhaseTime = 0;
  Paused = false;
  if (phase == TOrbPhase::Title) {
    TitleSpriteCount = root.SpriteCount();
  } else {
    Score = 0;
    Lives = kStartLives;
    NewBest = false;
    new TShip(&root);
  }
}

void TOrbForm::DXTimerTimer(TObject*, int32_t LagCount) {
  if (!DXDraw->ReadyToDraw() || !StartError.empty())
    return;
  ++Frame;
  DXInput->PollInput();
  // A run pauses when the window loses the focus: the player has gone elsewhere.
  const bool focus = Application && Application->Backend().HasFocus();
  if (hadFocus_ && !focus)
    SetPaused(true);
  hadFocus_ = focus;
  // The fire button counts when pressed, not while held; a tap shorter than a frame
  // counts too.
  const bool pressed = DXInput->Pressed.Contains(stButton1);
  if (pressed && Paused)
    SetPaused(false);
  else if (pressed && Phase == TOrbPhase::Title)
    SetUpScene(TOrbPhase::Play);
  else if (pressed && Phase == TOrbPhase::Over && PhaseTime >= kOverPause)
    SetUpScene(TOrbPhase::Title);

  if (!Paused) {
    PhaseTime += LagCount;
    DXSpriteEngine->MoveAll(LagCount);
  }
  DXDraw->BackSurface()->FillSurface(0);
  DXSpriteEngine->DrawAll();
  DXSpriteEngine->SweepKilled();
  DrawText();
  DXDraw->Present();
}

void TOrbForm::DrawText() {
  TDirectDrawSurfaceCanvas& canvas = DXDraw->BackSurface()->TextCanvas();
  struct ReleaseOnExit {
    TDirectDrawSurfaceCanvas& c;
    ~ReleaseOnExit() { c.Release(); }
  } release{canvas};
  canvas.Brush.Style = bsClear;
  canvas.Font.Color = clWhite;
  auto centred = [&canvas](int32_t y, std::string_view text) {
    canvas.TextOut((800 - canvas.TextWidth(text)) / 2, y, text);
  };
  TNumberText line;
  if (Phase == TOrbPhase::Title) {
    canvas.Font.Size = 36;
    centred(200, "ORBFALL");
    canvas.Font.Size = 12;
    centred(290, "Catch the golden orbs, dodge the rocks.");
    centred(320, "Arrows or WASD steer. Space starts.");
    centred(350, "P pauses. Esc quits.");
    if (BestScore > 0)
      centred(400, line.Format("Best score ", BestScore));
    return;
  }
  canvas.Font.Size = 12;
  canvas.TextOut(12, 10, line.Format("SCORE ", Score));
  canvas.TextOut(700, 10, line.Format("LIVES ", Lives));
  if (Phase == TOrbPhase::Over) {
    canvas.Font.Size = 30;
    centred(230, "GAME OVER");
    canvas.Font.Size = 12;
    centred(300, line.Format("Final score ", Score));
    centred(325, NewBest ? std::string_view("A new best score!")
                         : line.Format("Best score ", BestScore));
    if (PhaseTime >= kOverPause)
      centred(360, "Space for the title screen.");
  } else if (Paused) {
    canvas.Font.Size = 30;
    centred(230, "PAUSED");
    canvas.Font.Size = 12;
    centred(300, "P or Space goes on. Esc again quits.");
  }
}
