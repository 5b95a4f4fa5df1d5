#pragma once
#include <tobrix/platform/form.h>

namespace tobrix {
class TDXDraw;
class TDXImageList;
} // namespace tobrix

// The program's main window reduced to what pictures need: an 800 x 600 x 16
// display set up as the program sets its own up, and an image list registered with
// it. The display does not start by itself; TOffscreenPictures starts it.
class TPicturesForm : public tobrix::TForm {
public:
  const char* ClassName() const override { return "TPicturesForm"; }

  tobrix::TDXDraw* DXDraw = nullptr;           // owned by the form
  tobrix::TDXImageList* DXImageList = nullptr; // owned by the form

protected:
  void ReadState() override;
};
