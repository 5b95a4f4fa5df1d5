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

/// The notices a display sends to its listeners.
enum TDXDrawNotifyType {
  dnDestroying,         ///< The display is being destroyed: drop every link to it.
  dnInitializing,       ///< A start begins; nothing exists yet.
  dnInitialized,        ///< The screen mode is set and the surfaces exist.
  dnFinalizing,         ///< The display stops; its surfaces go after this notice.
  dnRestored,           ///< The surfaces were restored (cleared): rebuild what they held.
  dnSurfaceSized,       ///< The surface size is known (settings applied, or a start).
  dnSurfaceInitialized, ///< The start has gone through OnInitialize.
  dnSurfaceFinalizing,  ///< A display that sent dnSurfaceInitialized stops.
};

/// The options of a display, as bits of TDXDrawOptions. Two change what the display
/// does: doWaitVBlank and doSystemMemory; the others are stored with the settings, as
/// the back end decides how the window covers the screen.
enum TDXDrawOption {
  doFullScreen = 1 << 0,      ///< Stored: the window covers the screen.
  doNoWindowChange = 1 << 1,  ///< Stored.
  doAllowReboot = 1 << 2,     ///< Stored.
  doWaitVBlank = 1 << 3,      ///< Present waits for the screen's refresh.
  doAllowPalette256 = 1 << 4, ///< Stored.
  doSystemMemory = 1 << 5,    ///< The back surface is made in system memory.
  doStretch = 1 << 6,         ///< Stored.
  doCenter = 1 << 7,          ///< Stored.
  doFlip = 1 << 8,            ///< Stored.
  do3D = 1 << 9,              ///< Stored.
  doDirectX7Mode = 1 << 10,   ///< Stored.
  doHardware = 1 << 11,       ///< Stored.
  doSelectDriver = 1 << 12,   ///< Stored.
};
/// A combination of TDXDrawOption bits.
using TDXDrawOptions = uint32_t;

/// The screen mode a display asks for, and how far a replacement may differ.
/// When the screen does not take the mode asked for, the display tries the modes the
/// screen offers that these settings allow, smallest first: those of the same shape,
/// then the others.
struct TOBRIX_API TDXDrawDisplay {
  int Width = 640;           ///< The mode's width in pixels.
  int Height = 480;          ///< The mode's height in pixels.
  int BitCount = 8;          ///< The mode's bits per pixel.
  bool FixedBitCount = true; ///< A replacement must have BitCount bits per pixel.
  bool FixedRatio = false;   ///< Stored; replacements of the same shape come first anyway.
  /// A replacement must have the same size; otherwise it must be at least as large.
  bool FixedSize = false;
};

class TCustomDXDraw;
/// A listener's handler: sender is the display, kind the notice.
using TDXDrawNotifyEvent = std::function<void(TCustomDXDraw* sender, TDXDrawNotifyType kind)>;
/// A plain event handler; sender is the object that fires it.
using TNotifyEvent = std::function<void(TObject* sender)>;

/// The display: switches the screen mode, owns the screen surface and the back
/// surface that frames are drawn into, presents frames, and tells its listeners about
/// every step of its life. Made by code and left as it is, it asks for 640x480 at 8 bits
/// per pixel (a replacement being allowed), draws into a back surface of the Display's
/// size and presents once per refresh of the screen.
class TOBRIX_API TCustomDXDraw : public TComponent {
public:
  /// A display placed on owner, which must be the form whose window it draws in
  /// (Initialize raises EDXDrawError "Form not found" otherwise).
  explicit TCustomDXDraw(TComponent* owner);
  /// Stops the display when it runs, sends dnDestroying and drops every listener.
  ~TCustomDXDraw() override;
  const char* ClassName() const override { return "TCustomDXDraw"; }

  // Settings.
  /// Start by itself the first time the window is shown.
  bool AutoInitialize = false;
  /// The back surface's width in pixels; 0 (the default) takes Display.Width.
  int SurfaceWidth = 0;
  /// The back surface's height in pixels; 0 (the default) takes Display.Height.
  int SurfaceHeight = 0;
  TDXDrawDisplay Display; ///< The screen mode asked for.
  /// TDXDrawOption bits. doWaitVBlank by default: frames are shown once per refresh of
  /// the screen, and a loop that presents every frame runs at the screen's pace (where
  /// the screen does not wait, the back end waits out the refresh interval itself).
  TDXDrawOptions Options = doWaitVBlank;
  /// Called when the display has started, before the first restore pass: the place
  /// to load pictures and build the scene. An error raised here leaves the display
  /// started and ends the start.
  TNotifyEvent OnInitialize;
  /// Called when a display whose OnInitialize ran stops, before the surfaces go.
  TNotifyEvent OnFinalize;

  // --- Settings of a form description that this engine accepts and ignores ---
  // Read in and kept so that a stored description loads; nothing reads them.
  /// Whether the back surface follows the control's size. \note Accepted so that
  /// stored descriptions load; it has no effect: the back surface is always
  /// SurfaceWidth x SurfaceHeight.
  bool AutoSize = true;
  /// The control's colour on the form. \note Accepted so that stored descriptions
  /// load; it has no effect.
  TColor Color = clBtnFace;
  /// The control's place in the form's tab order. \note Accepted so that stored
  /// descriptions load; it has no effect.
  int TabOrder = 0;

  /// The mouse pointer over the display: -1 hides it.
  int Cursor() const { return cursor_; }
  /// Sets the pointer; -1 hides it over the window, anything else shows it.
  void SetCursor(int cursor);

  /// Starts the display: screen mode, surfaces, notices, OnInitialize, restore pass.
  /// Raises EDXDrawError, EDirectDrawError or EDirectDrawSurfaceError when the window,
  /// the screen mode or a surface cannot be had; the display then stays stopped.
  void Initialize();
  /// Stops a started display: notices, OnFinalize, surfaces released, mode restored.
  void Finalize();

  /// Whether the display is started.
  bool Initialized() const { return initialized_; }
  /// Whether the start went through OnInitialize (dnSurfaceInitialized was sent).
  bool SurfaceInitialized() const { return surfaceInitialized_; }
  /// Whether frames can be drawn now; brings lost surfaces back first.
  [[nodiscard]] bool ReadyToDraw();
  /// Clears both surfaces to 0 and sends dnRestored when both can be restored.
  [[nodiscard]] bool Restore();
  /// Shows BackSurface on the screen (after the vertical blank with doWaitVBlank).
  void Present();

  /// The surface frames are drawn into (SurfaceWidth x SurfaceHeight, or the Display's
  /// size where those are 0); owned by the display, null while it is stopped. The pointer lives
  /// until the display stops.
  TDirectDrawSurface* BackSurface() const { return back_.get(); }
  /// The screen's surface, of the screen mode's size; owned, null while stopped.
  TDirectDrawSurface* Primary() const { return primary_.get(); }
  /// The device object every surface of the display is made on; owned, null while
  /// stopped.
  TDirectDraw* DDraw() const { return dd_.get(); }
  /// The screen mode the display runs in; all zero while stopped.
  TVideoMode CurrentMode() const;

  /// Registers handler for component (replacing its earlier one) and replays the
  /// display's state to it at once: dnSurfaceSized, and for a started display
  /// dnInitialized, dnSurfaceInitialized and dnRestored as far as the start has come.
  /// Notices go to the newest listener first.
  void AddListener(TDXDrawNotifyEvent handler, TComponent* component);
  /// Withdraws component's handler, which first hears dnSurfaceFinalizing and
  /// dnFinalizing as far as the display is started. Nothing when it has none.
  void RemoveListener(TComponent* component);

  /// Sends dnSurfaceSized once the settings are applied.
  void Loaded() override;

private:
  // The window's messages that the display watches, passed on by the form that holds
  // it: first show, focus regained and the window handle's destruction.
  friend class TForm;
  /// The window is shown: the first show starts a display set to AutoInitialize.
  void WindowShown();
  /// The window got the focus back: a started display restores its surfaces.
  void WindowActivated();
  /// The window handle is going: the display stops.
  void WindowDestroying();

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

/// The display as placed on a form.
class TOBRIX_API TDXDraw : public TCustomDXDraw {
public:
  /// As TCustomDXDraw's.
  using TCustomDXDraw::TCustomDXDraw;
  const char* ClassName() const override { return "TDXDraw"; }
};

} // namespace tobrix
