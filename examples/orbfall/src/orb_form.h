#pragma once
#include <array>
#include <cstdint>
#include <string>

#include <tobrix/platform/form.h>
#include <tobrix/sound/music.h>

namespace tobrix {
class TDXDraw;
class TDXImageList;
class TDXSound;
class TDXInput;
class TDXWaveList;
class TDXSpriteEngine;
class TDXTimer;
class TPictureCollectionItem;
class TSpriteEngine;
} // namespace tobrix

class TSeaField;

// Where a run stands: waiting on the title, playing, or showing the final score.
enum class TOrbPhase { Title, Play, Over };

// The sound effects, by what happened.
enum class TOrbCue { Pickup, Hit, GameOver };
constexpr int kOrbCueCount = 3;

// Orbfall's window: the engine's components, the run's state (score, lives, phase)
// and the frame that drives them. The sprites reach it through OrbForm, as they have
// no other way to the score or the sounds. The random numbers are the engine's
// (Random()), seeded with Seed when the display starts, so that a recorded session's
// replay draws the same ones.
class TOrbForm : public tobrix::TForm {
public:
  const char* ClassName() const override { return "TOrbForm"; }

  // The components, owned by the form.
  tobrix::TDXDraw* DXDraw = nullptr;
  tobrix::TDXImageList* DXImageList = nullptr;
  tobrix::TDXSound* DXSound = nullptr;
  tobrix::TDXInput* DXInput = nullptr;
  tobrix::TDXWaveList* DXWaveList = nullptr;
  tobrix::TDXSpriteEngine* DXSpriteEngine = nullptr;
  tobrix::TDXTimer* DXTimer = nullptr;
  // The theme, played looped under the whole game.
  tobrix::TMusic Music;

  // Set before the form loads: the archive of pictures and the folder holding the
  // sounds pickup.wav, hit.wav and gameover.wav, and the music theme.ogg.
  static std::string ArchiveName;
  static std::string SoundFolder;
  // Seed of the run's random numbers, set before the form loads.
  static uint64_t Seed;
  // Where the best score is kept (see TBestScoreStore), set before the form loads;
  // empty keeps it for this program's life only.
  static std::string BestScoreLocation;
  // Why the game could not start (its archive missing, unreadable or lacking a
  // picture the game draws); empty when it started. The form closes the application
  // when it is set, and the program's entry reports it.
  static std::string StartError;

  TOrbPhase Phase = TOrbPhase::Title;
  int32_t Score = 0;
  int32_t Lives = 0;
  // The best score of any run: the stored one, raised as runs beat it.
  int32_t BestScore = 0;
  // Whether the current run has beaten the best score it started with.
  bool NewBest = false;
  // Whether play stands still: P, Esc, or the window losing the focus during a run.
  bool Paused = false;
  // A finger or the left mouse button held on the picture: the ship steers towards
  // DragX, DragY (back-surface pixels) while Dragging.
  bool Dragging = false;
  int32_t DragX = 0;
  int32_t DragY = 0;
  // Milliseconds since the current phase began.
  int64_t PhaseTime = 0;
  // The frame being made, counted from 1 since the program began.
  int64_t Frame = 0;
  // How often each sound effect was started, since the program began.
  std::array<int32_t, kOrbCueCount> CueCounts{};
  // Live sprites of the scene, counted each time the title screen is set up.
  int32_t TitleSpriteCount = 0;
  // Orbs, rocks and bursts made during play so far (each is one heap block).
  int64_t SpritesSpawned = 0;

  // The scene's root and a picture by name (raises when the archive lacks it).
  tobrix::TSpriteEngine& Root() const;
  tobrix::TPictureCollectionItem* Picture(const char* name) const;

  // Plays a sound effect and counts it.
  void Cue(TOrbCue cue);
  // Called by the ship when its last life is lost.
  void EndRun();

  // Pauses a run, or lets it go on.
  void SetPaused(bool paused);

  void FormKeyDown(tobrix::TObject* Sender, uint16_t& Key, tobrix::TShiftState Shift);
  void DXDrawInitialize(tobrix::TObject* Sender);
  void DXDrawFinalize(tobrix::TObject* Sender);
  // One frame: input, phase changes, move, draw, sweep, text, present.
  void DXTimerTimer(tobrix::TObject* Sender, int32_t LagCount);

protected:
  void ReadState() override;

private:
  // Clears the scene but for the sea, and for play adds the ship.
  void SetUpScene(TOrbPhase phase);
  void DrawText();
  // Keeps Score as the best score when it beats it.
  void RecordScore();
  TSeaField* sea_ = nullptr; // owned by the scene's root
  bool hadFocus_ = false;    // whether the window had the focus in the previous frame
};

// The one game window, set while it exists.
extern TOrbForm* OrbForm;
