#pragma once
#include <string>

#include <tobrix/backends/offscreen_backend.h>
#include <tobrix/platform/application.h>

namespace tobrix {
class TDirectDrawSurface;
class TDXDraw;
class TDXImageList;
class TPictureCollection;
} // namespace tobrix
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

  tobrix::TApplication& Application() { return app_; }
  tobrix::TOffscreenBackend& Backend() { return backend_; }
  TPicturesForm& Form() { return *form_; }
  tobrix::TDXDraw& Display();
  tobrix::TDXImageList& ImageList();
  tobrix::TPictureCollection& Pictures();
  tobrix::TDirectDrawSurface& BackSurface();

private:
  tobrix::TOffscreenBackend backend_;
  tobrix::TApplication app_;
  TPicturesForm* form_ = nullptr; // owned by the application
};
