#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <tobrix/export.h>
#include <tobrix/platform/backend.h>
#include <tobrix/platform/component.h>
#include <tobrix/platform/types.h>

namespace tobrix {

class TDirectDraw;
class TDirectDrawSurface;
class TForm;

// The notices a display sends to its listeners.
enum TDXDrawNotifyType {
  dnDestroying,
  dnInitializing,
  dnInitialized,
  dnFinalizing,
  dnRestored,
  dnSurfaceSized,
  dnSurfaceInitialized,
  dnSurfaceFinalizing,
};

enum TDXDrawOption {
  doFullScreen = 1 << 0,
  doNoWindowChange = 1 << 1,
  doAllowReboot = 1 << 2,
  doWaitVBlank = 1 << 3,
  doAllowPalette256 = 1 << 4,
  doSystemMemory = 1 << 5,
  doStretch = 1 << 6,
  doCenter = 1 << 7,
  doFlip = 1 << 8,
  do3D = 1 << 9,
  doDirectX7Mode = 1 << 10,
  doHardware = 1 << 11,
  doSelectDriver = 1 << 12,
};
using TDXDrawOptions = uint32_t;

// The screen mode a display asks for, and how far a replacement may differ.
struct TOBRIX_API TDXDrawDisplay {
  int Width = 640;
  int Height = 480;
  int BitCount = 8;
  bool FixedBitCount = true;
  bool FixedRatio = false;
  bool FixedSize = false;
};

class TCustomDXDraw;
using TDXDrawNotifyEvent = std::function<void(TCustomDXDraw* sender, TDXDrawNotifyType kind)>;
using TNotifyEvent = std::function<void(TObject* sender)>;

// The display: switches the screen mode, owns the screen surface and the back
// surface that frames are drawn into, presents frames, and tells its listeners about
// every step of its life.
class TOBRIX_API TCustomDXDraw : public TComponent {
public:
  explicit TCustomDXDraw(TComponent* owner);
  ~TCustomDXDraw() override;
  const char* ClassName() const override { return "TCustomDXDraw"; }

  // Settings.
  bool AutoInitialize = false;
  bool AutoSize = true;
  int SurfaceWidth = 640;
  int SurfaceHeight = 480;
  TDXDrawDisplay Display;
  TDXDrawOptions Options = 0;
  TColor Color = clBtnFace;
  int TabOrder = 0;
  TNotifyEvent OnInitialize;
  TNotifyEvent OnFinalize;

  // The mouse pointer over the display: -1 hides it.
  int Cursor() const { return cursor_; }
  void SetCursor(int cursor);

  // Starts the display: screen mode, surfaces, notices, OnInitialize, restore pass.
  void Initialize();
  // Stops a started display: notices, OnFinalize, surfaces released, mode restored.
  void Finalize();

  bool Initialized() const { return initialized_; }
  bool SurfaceInitialized() const { return surfaceInitialized_; }
  // Whether frames can be drawn now; brings lost surfaces back first.
  bool ReadyToDraw();
  // Clears both surfaces to 0 and sends dnRestored when both can be restored.
  bool Restore();
  // Shows BackSurface on the screen (after the vertical blank with doWaitVBlank).
  void Present();

  TDirectDrawSurface* BackSurface() const { return back_.get(); }
  TDirectDrawSurface* Primary() const { return primary_.get(); }
  TDirectDraw* DDraw() const { return dd_.get(); }
  TVideoMode CurrentMode() const;

  void AddListener(TDXDrawNotifyEvent handler, TComponent* component);
  void RemoveListener(TComponent* component);

  // The window's messages that the display watches: first show, focus regained and
  // the window handle's destruction.
  void WindowShown();
  void WindowActivated();
  void WindowDestroying();

  void Loaded() override;

private:
  struct Listener {
    TComponent* component;
    TDXDrawNotifyEvent handler;
  };
  void Notify(TDXDrawNotifyType kind);
  void ReleaseSurfaces();
  TForm* ParentForm() const;

  std::vector<Listener> listeners_;
  std::unique_ptr<TDirectDraw> dd_;
  std::unique_ptr<TDirectDrawSurface> primary_;
  std::unique_ptr<TDirectDrawSurface> back_;
  bool initialized_ = false;
  bool surfaceInitialized_ = false;
  bool initializing_ = false;
  bool finalizing_ = false;
  bool restoring_ = false;
  bool calledOnInitialize_ = false;
  bool modeSet_ = false;
  bool shownOnce_ = false;
  int cursor_ = 0;
};

class TOBRIX_API TDXDraw : public TCustomDXDraw {
public:
  using TCustomDXDraw::TCustomDXDraw;
  const char* ClassName() const override { return "TDXDraw"; }
};

} // namespace tobrix
