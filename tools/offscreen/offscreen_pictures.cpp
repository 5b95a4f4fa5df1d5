/*
 * Owns an application on an offscreen backend with one pictures form. The constructor creates and
 * shows the form, then starts its display itself and throws if the display did not start. The
 * accessors return the form's display, image list, picture collection and back surface.
 */
#include "offscreen_pictures.h"

#include "pictures_form.h"
#include <tobrix/pictures/dx_image_list.h>
#include <tobrix/platform/dxdraw.h>
#include <tobrix/platform/exceptions.h>

using namespace tobrix;

TOffscreenPictures::TOffscreenPictures(const std::string& title) : app_(backend_) {
  app_.Title = title;
  app_.CreateForm(form_);
  app_.ShowMainForm();
  form_->DXDraw->Initialize();
  if (!form_->DXDraw->Initialized())
    throw EDXDrawError(Format("%s cannot be initialized", {"TDXDraw"}));
}

TOffscreenPictures::~TOffscreenPictures() = default;

TDXDraw& TOffscreenPictures::Display() {
  return *form_->DXDraw;
}

TDXImageList& TOffscreenPictures::ImageList() {
  return *form_->DXImageList;
}

TPictureCollection& TOffscreenPictures::Pictures() {
  return form_->DXImageList->Items();
}

TDirectDrawSurface& TOffscreenPictures::BackSurface() {
  return *form_->DXDraw->BackSurface();
}
