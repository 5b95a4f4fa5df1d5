#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "dx_input.h"
#include "dx_timer.h"
#include "dxdraw.h"
#include "form.h"

class TMainForm;

// The stored description of the main window: every setting of the window and its
// seven components, and which handler each event is wired to. The window reads it
// when it is created; nothing else sets these values.
struct TMainFormDescription {
  struct FormSettings {
    TFormBorderStyle BorderStyle;
    const char* Caption;
    int ClientWidth, ClientHeight;
    int Left, Top;
    TColor Color;
    TFormFont Font;
    int PixelsPerInch;
    void (TMainForm::*OnKeyDown)(TObject*, uint16_t&, TShiftState);
  } Form;

  struct DrawSettings {
    const char* Name;
    bool AutoInitialize, AutoSize;
    int SurfaceWidth, SurfaceHeight;
    TDXDrawDisplay Display;
    TDXDrawOptions Options;
    TColor Color;
    int TabOrder;
    void (TMainForm::*OnInitialize)(TObject*);
    void (TMainForm::*OnFinalize)(TObject*);
  } DXDraw;

  struct ImageListSettings {
    const char* Name;
    const char* DXDraw; // the display's name
    std::array<uint8_t, 1024> ColorTable;
  } DXImageList;

  struct SoundSettings {
    const char* Name;
    bool AutoInitialize;
    uint32_t Options;
  } DXSound;

  struct InputSettings {
    const char* Name;
    bool ActiveOnly, UseDirectInput;
    bool KeyboardEnabled, KeyboardBindInputStates, KeyboardForceFeedback;
    std::array<uint8_t, 432> KeyboardAssigns; // 36 states x 3 slots, little-endian int32
    TJoystickSettings Joystick;
    TMouseSettings Mouse;
  } DXInput;

  struct WaveListSettings {
    const char* Name;
    const char* DXSound; // the sound component's name
  } DXWaveList;

  struct SpriteEngineSettings {
    const char* Name;
    const char* DXDraw;
  } DXSpriteEngine;

  struct TimerSettings {
    const char* Name;
    bool ActiveOnly, Enabled;
    uint32_t Interval;
    void (TMainForm::*OnTimer)(TObject*, int32_t);
  } DXTimer;
};

extern const TMainFormDescription MainFormDescription;
