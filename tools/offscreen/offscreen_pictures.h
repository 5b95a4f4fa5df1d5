#pragma once
#include <string>

#include "application.h"
#include "offscreen_backend.h"

class TDirectDrawSurface;
class TDXDraw;
class TDXImageList;
class TPictureCollection;
class TPicturesForm;

// An offscreen 800 x 600 x 16 display, started, with an image list bound to it:
// pictures loaded into Pictures() get their patterns and surfaces exactly as the
// program's pictures do. Construction raises the display's error when it cannot
// start. Other components (a sprite engine) can be registered with Display()
// afterwards; the display replays its start to them.
class TOffscreenPictures {
public:
  explicit TOffscreenPictures(const std::string& title = "Tobrix");
  ~TOffscreenPictures();
  TOffscreenPictures(const TOffscreenPictures&) = delete;
  TOffscreenPictures& operator=(const TOffscreenPictures&) = delete;

  TApplication& Application() { return app_; }
  TOffscreenBackend& Backend() { return backend_; }
  TPicturesForm& Form() { return *form_; }
  TDXDraw& Display();
  TDXImageList& ImageList();
  TPictureCollection& Pictures();
  TDirectDrawSurface& BackSurface();

private:
  TOffscreenBackend backend_;
  TApplication app_;
  TPicturesForm* form_ = nullptr; // owned by the application
};
