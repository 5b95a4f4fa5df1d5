#pragma once
#include <cstdint>

#include <tobrix/platform/form.h>

namespace tobrix {
class TDXDraw;
class TDXImageList;
class TDXSound;
class TDXInput;
class TDXWaveList;
class TDXSpriteEngine;
class TDXTimer;
} // namespace tobrix

// The program's one window: it hosts the display, the pictures, sound, input, the
// scene and the frame clock, and routes their events to its four handlers. Every
// setting comes from its stored description (main_form_description.cpp).
class TMainForm : public tobrix::TForm {
public:
  const char* ClassName() const override { return "TMainForm"; }

  // The components, in loading order. Owned by the form as their owner.
  tobrix::TDXDraw* DXDraw = nullptr;
  tobrix::TDXImageList* DXImageList = nullptr;
  tobrix::TDXSound* DXSound = nullptr;
  tobrix::TDXInput* DXInput = nullptr;
  tobrix::TDXWaveList* DXWaveList = nullptr;
  tobrix::TDXSpriteEngine* DXSpriteEngine = nullptr;
  tobrix::TDXTimer* DXTimer = nullptr;

  // Stops the frame clock when the display stops.
  void DXDrawFinalize(tobrix::TObject* Sender);
  // Esc closes the window; every other key is left alone.
  void FormKeyDown(tobrix::TObject* Sender, uint16_t& Key, tobrix::TShiftState Shift);
  // One frame: input, move, clear, draw, sweep, status overlay, present.
  void DXTimerTimer(tobrix::TObject* Sender, int32_t LagCount);
  // Builds the scene once the display has started.
  void DXDrawInitialize(tobrix::TObject* Sender);

protected:
  void ReadState() override;
};

// The frame's status overlay (steps of DXTimerTimer): the five lines of the frame rate
// and the hero's counters written onto the back surface in gray, then the canvas
// released, also when a line fails. Builds its texts in place: no heap allocation.
void DrawStatusOverlay(TMainForm& form);

// The one main window, set as soon as it is allocated.
extern TMainForm* MainForm;
