#include "pictures_form.h"

#include <tobrix/pictures/dx_image_list.h>
#include <tobrix/platform/dxdraw.h>

using namespace tobrix;

void TPicturesForm::ReadState() {
  DXDraw = new TDXDraw(this);
  // Started by TOffscreenPictures, so that a failing start raises its error instead
  // of showing it in an error box.
  DXDraw->AutoInitialize = false;
  DXDraw->SurfaceWidth = 800;
  DXDraw->SurfaceHeight = 600;
  DXDraw->Display = TDXDrawDisplay{800, 600, 16, true, true, false};
  DXDraw->Options = doFullScreen | doWaitVBlank | doCenter;
  DXImageList = new TDXImageList(this);
  DXImageList->SetDXDraw(DXDraw);
}
