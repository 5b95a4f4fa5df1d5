#pragma once
#include <array>
#include <cstdint>
#include <string>

#include <tobrix/platform/dx_input.h>
#include <tobrix/platform/dx_timer.h>
#include <tobrix/platform/dxdraw.h>
#include <tobrix/platform/form.h>

class TMainForm;

// The stored description of the main window: every setting of the window and its
// seven components, and which handler each event is wired to. The window reads it
// when it is created; nothing else sets these values.
struct TMainFormDescription {
  struct FormSettings {
    tobrix::TFormBorderStyle BorderStyle;
    const char* Caption;
    int ClientWidth, ClientHeight;
    int Left, Top;
    tobrix::TColor Color;
    tobrix::TFormFont Font;
    int PixelsPerInch;
    void (TMainForm::*OnKeyDown)(tobrix::TObject*, uint16_t&, tobrix::TShiftState);
  } Form;

  struct DrawSettings {
    const char* Name;
    bool AutoInitialize, AutoSize;
    int SurfaceWidth, SurfaceHeight;
    tobrix::TDXDrawDisplay Display;
    tobrix::TDXDrawOptions Options;
    tobrix::TColor Color;
    int TabOrder;
    void (TMainForm::*OnInitialize)(tobrix::TObject*);
    void (TMainForm::*OnFinalize)(tobrix::TObject*);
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
    tobrix::TJoystickSettings Joystick;
    tobrix::TMouseSettings Mouse;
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
    void (TMainForm::*OnTimer)(tobrix::TObject*, int32_t);
  } DXTimer;
};

extern const TMainFormDescription MainFormDescription;
