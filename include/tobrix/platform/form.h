#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include <tobrix/export.h>
#include <tobrix/platform/component.h>
#include <tobrix/platform/types.h>

namespace tobrix {

class TCustomDXDraw;

enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };

struct TOBRIX_API TFormFont {
  std::string Name = "MS Sans Serif";
  int Height = -11;
  int Charset = 1; // the default character set
  TColor Color = clWindowText;
  uint8_t Style = 0;
};

using TKeyEvent = std::function<void(TObject* sender, uint16_t& key, TShiftState shift)>;

// A top-level window hosting components. Its window handle is made when the form is
// loaded and destroyed when the form is torn down; the displays among its components
// watch its messages (first show, activation, handle destruction).
class TOBRIX_API TForm : public TComponent {
public:
  TForm();
  ~TForm() override;
  const char* ClassName() const override { return "TForm"; }

  // Settings.
  TFormBorderStyle BorderStyle = bsSizeable;
  std::string Caption;
  int ClientWidth = 0;
  int ClientHeight = 0;
  int Left = 0;
  int Top = 0;
  TColor Color = clBtnFace;
  TFormFont Font;
  int PixelsPerInch = 96;
  TKeyEvent OnKeyDown;

  // Creates the components from the stored description (ReadState), gives each its
  // end-of-loading notification in creation order, then makes the window.
  void Load();
  // Shows the window; the first show starts the displays that start by themselves.
  void Show();
  // Closes the form; closing the application's main form ends the application.
  void Close();

  bool HandleAllocated() const { return handleAllocated_; }
  // Destroys the window handle: the displays stop first.
  void DestroyHandle();
  // The whole tear-down before deletion: the handle, then the displays (the form's
  // controls), then the other components, the last created first.
  void Teardown();

  // Messages delivered by the application.
  void KeyDown(uint16_t& key, TShiftState shift);
  void Activated();

protected:
  // Creates the components and applies their stored settings.
  virtual void ReadState() {}

private:
  template <class F> void ForEachDisplay(F f);

  bool handleAllocated_ = false;
  bool shown_ = false;
  bool tornDown_ = false;
};

} // namespace tobrix
