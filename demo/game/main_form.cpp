/*
 * Builds the main window from the stored MainFormDescription and runs each frame of the demo.
 * ReadState creates the components, copies their settings and binds the described handlers to this
 * form. Links between components are resolved by name only after every component exists. When the
 * display initialises, DXDrawInitialize builds the scene. Each timer tick, DXTimerTimer polls
 * input, moves the sprites, clears the back surface, draws, removes killed sprites, adds the
 * status overlay and presents. DXDrawFinalize stops the timer.
 */
#include "main_form.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string>
#include <string_view>

#include "main_form_description.h"
#include "main_unit.h"
#include "scene.h"
#include <tobrix/pictures/dx_image_list.h>
#include <tobrix/platform/direct_draw_surface.h>
#include <tobrix/platform/direct_draw_surface_canvas.h>
#include <tobrix/platform/dx_input.h>
#include <tobrix/platform/dx_timer.h>
#include <tobrix/platform/dxdraw.h>
#include <tobrix/platform/exceptions.h>
#include <tobrix/sound/dx_sound.h>
#include <tobrix/sprites/dx_sprite_engine.h>

using namespace tobrix;

// Read by the hero and by FormKeyDown; the entry points set it back to null after the forms are
// destroyed.
TMainForm* MainForm = nullptr;

void TMainForm::ReadState() {
  const TMainFormDescription& d = MainFormDescription;

  BorderStyle = d.Form.BorderStyle;
  Caption = d.Form.Caption;
  ClientWidth = d.Form.ClientWidth;
  ClientHeight = d.Form.ClientHeight;
  Left = d.Form.Left;
  Top = d.Form.Top;
  Color = d.Form.Color;
  Font = d.Form.Font;
  PixelsPerInch = d.Form.PixelsPerInch;
  // The description stores a member-function pointer; it is captured by value and called on this
  // form, so the event always reaches this instance. The same pattern is used for the other
  // handlers below.
  OnKeyDown = [this, h = d.Form.OnKeyDown](TObject* s, uint16_t& k, TShiftState sh) {
    (this->*h)(s, k, sh);
  };

  DXDraw = new TDXDraw(this);
  DXDraw->SetName(d.DXDraw.Name);
  DXDraw->AutoInitialize = d.DXDraw.AutoInitialize;
  DXDraw->AutoSize = d.DXDraw.AutoSize;
  DXDraw->SurfaceWidth = d.DXDraw.SurfaceWidth;
  DXDraw->SurfaceHeight = d.DXDraw.SurfaceHeight;
  DXDraw->Display = d.DXDraw.Display;
  DXDraw->Options = d.DXDraw.Options;
  DXDraw->Color = d.DXDraw.Color;
  DXDraw->TabOrder = d.DXDraw.TabOrder;
  DXDraw->OnInitialize = [this, h = d.DXDraw.OnInitialize](TObject* s) { (this->*h)(s); };
  DXDraw->OnFinalize = [this, h = d.DXDraw.OnFinalize](TObject* s) { (this->*h)(s); };

  DXImageList = new TDXImageList(this);
  DXImageList->SetName(d.DXImageList.Name);
  DXImageList->Items().SetColorTable(d.DXImageList.ColorTable);

  DXSound = new TDXSound(this);
  DXSound->SetName(d.DXSound.Name);
  DXSound->AutoInitialize = d.DXSound.AutoInitialize;
  DXSound->Options = d.DXSound.Options;

  DXInput = new TDXInput(this);
  DXInput->SetName(d.DXInput.Name);
  DXInput->ActiveOnly = d.DXInput.ActiveOnly;
  DXInput->UseDirectInput = d.DXInput.UseDirectInput;
  DXInput->Keyboard.Enabled = d.DXInput.KeyboardEnabled;
  DXInput->Keyboard.BindInputStates = d.DXInput.KeyboardBindInputStates;
  DXInput->Keyboard.ForceFeedback = d.DXInput.KeyboardForceFeedback;
  // ReadAssigns returns false when the stored key table has the wrong size; loading then stops
  // with an EFilerError that names the component.
  if (!DXInput->Keyboard.ReadAssigns(d.DXInput.KeyboardAssigns.data(),
                                     d.DXInput.KeyboardAssigns.size()))
    throw EFilerError(std::string("The stored key table of ") + d.DXInput.Name +
                      " has the wrong size");
  DXInput->Joystick = d.DXInput.Joystick;
  DXInput->Mouse = d.DXInput.Mouse;

  DXWaveList = new TDXWaveList(this);
  DXWaveList->SetName(d.DXWaveList.Name);

  DXSpriteEngine = new TDXSpriteEngine(this);
  DXSpriteEngine->SetName(d.DXSpriteEngine.Name);

  DXTimer = new TDXTimer(this);
  DXTimer->SetName(d.DXTimer.Name);
  DXTimer->ActiveOnly = d.DXTimer.ActiveOnly;
  DXTimer->SetEnabled(d.DXTimer.Enabled);
  DXTimer->Interval = d.DXTimer.Interval;
  DXTimer->OnTimer = [this, h = d.DXTimer.OnTimer](TObject* s, int32_t lag) { (this->*h)(s, lag); };

  // Links between components are stored by name and resolved once all exist, in
  // loading order.
  auto find = [this](const char* name) -> TComponent* {
    // Linear search of the owned components by name. It returns null when no name matches, and
    // dynamic_cast keeps null, so a missing or wrongly typed link reaches the setter as null.
    for (int i = 0; i < ComponentCount(); ++i)
      if (Components(i)->Name() == name)
        return Components(i);
    return nullptr;
  };
  DXImageList->SetDXDraw(dynamic_cast<TDXDraw*>(find(d.DXImageList.DXDraw)));
  DXWaveList->SetDXSound(dynamic_cast<TDXSound*>(find(d.DXWaveList.DXSound)));
  DXSpriteEngine->SetDXDraw(dynamic_cast<TDXDraw*>(find(d.DXSpriteEngine.DXDraw)));
}

void TMainForm::DXDrawFinalize(TObject*) {
  DXTimer->SetEnabled(false);
}

void TMainForm::FormKeyDown(TObject*, uint16_t& Key, TShiftState) {
  if (Key == VK_ESCAPE)
    MainForm->Close();
}

void TMainForm::DXTimerTimer(TObject*, int32_t LagCount) {
  // When the display is not ready, the whole frame is skipped: no input is polled and nothing
  // moves.
  if (!DXDraw->ReadyToDraw())
    return;
  DXInput->PollInput();
  // The timer's lag count goes to MoveAll as the move count.
  DXSpriteEngine->MoveAll(LagCount);
  TDirectDrawSurface* back = DXDraw->BackSurface();
  // The back surface is cleared to 0 first, because the sprites need not cover all of it.
  back->FillSurface(0);
  DXSpriteEngine->DrawAll();
  // Killed sprites are removed only after both the move and the draw walks are finished.
  DXSpriteEngine->SweepKilled();

  // The overlay is drawn after the sprites so it stays on top, and before Present so it appears in
  // this frame.
  DrawStatusOverlay(*this);
  DXDraw->Present();
}

namespace {

// One overlay line: the label and the value in decimal, kept in a buffer long enough
// for the longest label and any 32-bit value.
class TOverlayLine {
public:
  std::string_view Format(std::string_view label, int32_t value) {
    // The label is cut to leave room for kMaxDigits, so to_chars always has space for the value.
    // For example, " HeroRightWait=" is 15 characters, and adding "-2147483648" gives 26, which
    // fits in 32. The returned view points into text_, so it is valid only until the next Format
    // call.
    const size_t length = std::min(label.size(), sizeof(text_) - kMaxDigits);
    std::memcpy(text_, label.data(), length);
    const std::to_chars_result end = std::to_chars(text_ + length, text_ + sizeof(text_), value);
    return {text_, static_cast<size_t>(end.ptr - text_)};
  }

private:
  static constexpr size_t kMaxDigits = 11; // "-2147483648"
  char text_[32];
};

} // namespace

void DrawStatusOverlay(TMainForm& form) {
  TDirectDrawSurfaceCanvas& canvas = form.DXDraw->BackSurface()->TextCanvas();
  // The drawing context is handed back also when a line fails, so the next frame can
  // take it again.
  struct ReleaseOnExit {
    TDirectDrawSurfaceCanvas& c;
    ~ReleaseOnExit() { c.Release(); }
  } release{canvas};
  // A clear brush writes the text with no filled box behind it.
  canvas.Brush.Style = bsClear;
  canvas.Font.Color = clGray;
  canvas.Font.Size = 6;
  // Each value is read when its line is drawn, after this frame's move step.
  TOverlayLine line;
  canvas.TextOut(6, 6, line.Format("FPS=", form.DXTimer->FramesPerSecond()));
  canvas.TextOut(6, 16, line.Format(" HeroWait=", HeroWait));
  canvas.TextOut(6, 26, line.Format(" HeroLook=", HeroLook));
  canvas.TextOut(6, 36, line.Format(" HeroRightWait=", HeroRightWait));
  canvas.TextOut(6, 46, line.Format(" HeroLeftWait=", HeroLeftWait));
  canvas.Release();
}

void TMainForm::DXDrawInitialize(TObject*) {
  // The scene is built only once the display has initialised.
  BuildScene(*this);
}
