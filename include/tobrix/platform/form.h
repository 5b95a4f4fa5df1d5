#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include <tobrix/export.h>
#include <tobrix/platform/component.h>
#include <tobrix/platform/types.h>

namespace tobrix {

class TCustomDXDraw;

/// The frame of a form's window: none, fixed, resizable, a dialog's, a tool window's
/// fixed or resizable one. Stored with the settings; the back end decides how the
/// window looks.
enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };

/// A form's font; stored with its settings.
struct TOBRIX_API TFormFont {
  std::string Name = "MS Sans Serif"; ///< The face's name.
  int Height = -11;                   ///< Negative: the letters' height in pixels.
  int Charset = 1;                    ///< the default character set
  TColor Color = clWindowText;        ///< The text colour.
  uint8_t Style = 0;                  ///< Bold, italic, underline, strike-out bits.
};

/// A key handler: sender is the form, key the virtual-key code (setting it to 0
/// swallows the key), shift the modifiers held.
using TKeyEvent = std::function<void(TObject* sender, uint16_t& key, TShiftState shift)>;
/// A mouse button handler: sender is the form, button the button pressed or let go,
/// shift the modifiers held, x and y the pointer's place in pixels of the display's back
/// surface, whatever the window's size and scaling (outside it over the black bars of
/// a letterboxed picture).
using TMouseEvent =
    std::function<void(TObject* sender, TMouseButton button, TShiftState shift, int x, int y)>;
/// A pointer movement handler: as TMouseEvent, without a button.
using TMouseMoveEvent = std::function<void(TObject* sender, TShiftState shift, int x, int y)>;

/// A top-level window hosting components. Its window handle is made when the form is
/// loaded and destroyed when the form is torn down; the displays among its components
/// watch its messages (first show, activation, handle destruction).
class TOBRIX_API TForm : public TComponent {
public:
  /// A form without owner; the application that makes it (TApplication::CreateForm)
  /// owns it.
  TForm();
  /// Tears the form down (Teardown) if that has not been done.
  ~TForm() override;
  const char* ClassName() const override { return "TForm"; }

  // Settings.
  std::string Caption; ///< The window's title.
  /// The window's inside width in pixels. Left at 0 with ClientHeight, the form takes
  /// the size of its display's back surface when it loads (with exactly one display).
  int ClientWidth = 0;
  int ClientHeight = 0; ///< The window's inside height in pixels (see ClientWidth).
  TKeyEvent OnKeyDown;  ///< Called for every key pressed in the window.
  TKeyEvent OnKeyUp;    ///< Called for every key let go in the window.
  /// Called when a mouse button goes down over the window (a touch, in a browser).
  TMouseEvent OnMouseDown;
  /// Called when a mouse button goes up (the touch ends).
  TMouseEvent OnMouseUp;
  /// Called when the pointer moves over the window (a touch drags).
  TMouseMoveEvent OnMouseMove;

  // --- Settings of a form description that this engine accepts and ignores ---
  // A stored form description carries them; they are read in and kept, so that such a
  // description loads and a program can set them, but nothing in the engine reads them.
  /// The window's frame. \note Accepted so that stored descriptions load; it has no
  /// effect: the back end decides how the window looks.
  TFormBorderStyle BorderStyle = bsSizeable;
  /// The window's position on the desktop. \note Accepted so that stored descriptions
  /// load; it has no effect: the window is centred.
  int Left = 0;
  /// The window's position on the desktop. \note Accepted so that stored descriptions
  /// load; it has no effect: the window is centred.
  int Top = 0;
  /// The window's background colour. \note Accepted so that stored descriptions load;
  /// it has no effect: the display covers the window.
  TColor Color = clBtnFace;
  /// The window's font. \note Accepted so that stored descriptions load; it has no
  /// effect: text is drawn with the surface canvas's font.
  TFormFont Font;
  /// The resolution the form was laid out at. \note Accepted so that stored
  /// descriptions load; it has no effect.
  int PixelsPerInch = 96;

  /// Creates the components from the stored description (ReadState), gives each its
  /// end-of-loading notification in creation order, then makes the window.
  void Load();
  /// Shows the window; the first show starts the displays that start by themselves.
  void Show();
  /// Closes the form; closing the application's main form ends the application.
  void Close();

  /// Whether the window exists (from Load until DestroyHandle).
  bool HandleAllocated() const { return handleAllocated_; }
  /// Destroys the window handle: the displays stop first.
  void DestroyHandle();
  /// The whole tear-down before deletion: the handle, then the displays (the form's
  /// controls), then the other components, the last created first.
  void Teardown();

  // Messages delivered by the application.
  /// A key was pressed: calls OnKeyDown.
  void KeyDown(uint16_t& key, TShiftState shift);
  /// A key was let go: calls OnKeyUp.
  void KeyUp(uint16_t& key, TShiftState shift);
  /// A mouse button went down: calls OnMouseDown.
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
  /// A mouse button went up: calls OnMouseUp.
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
  /// The pointer moved: calls OnMouseMove.
  void MouseMove(TShiftState shift, int x, int y);
  /// The window got the input focus: the displays restore their surfaces.
  void Activated();

protected:
  /// Creates the components and applies their stored settings.
  virtual void ReadState() {}

private:
  template <class F> void ForEachDisplay(F f);

  bool handleAllocated_ = false;
  bool shown_ = false;
  bool tornDown_ = false;
};

} // namespace tobrix
