#include <tobrix/platform/dxdraw.h>

#include <algorithm>

#include <tobrix/platform/application.h>
#include <tobrix/platform/direct_draw.h>
#include <tobrix/platform/direct_draw_surface.h>
#include <tobrix/platform/exceptions.h>
#include <tobrix/platform/form.h>

namespace tobrix {

TCustomDXDraw::TCustomDXDraw(TComponent* owner) : TComponent(owner) {}

TCustomDXDraw::~TCustomDXDraw() {
  try {
    Finalize();
  } catch (...) {
    // A failing finalisation handler cannot stop the display from going away.
  }
  Notify(dnDestroying);
  listeners_.clear();
}

TForm* TCustomDXDraw::ParentForm() const {
  return dynamic_cast<TForm*>(Owner());
}

void TCustomDXDraw::SetCursor(int cursor) {
  cursor_ = cursor;
  if (Application)
    Application->Backend().SetCursorVisible(cursor != -1);
}

void TCustomDXDraw::Loaded() {
  Notify(dnSurfaceSized);
}

void TCustomDXDraw::Notify(TDXDrawNotifyType kind) {
  // Newest listener first. A handler may register or withdraw listeners; those that
  // are gone by the time their turn comes are skipped.
  const std::vector<Listener> snapshot = listeners_;
  for (auto it = snapshot.rbegin(); it != snapshot.rend(); ++it) {
    const bool stillThere =
        std::any_of(listeners_.begin(), listeners_.end(),
                    [&](const Listener& l) { return l.component == it->component; });
    if (stillThere)
      it->handler(this, kind);
  }
}

void TCustomDXDraw::AddListener(TDXDrawNotifyEvent handler, TComponent* component) {
  RemoveListener(component);
  listeners_.push_back(Listener{component, handler});
  handler(this, dnSurfaceSized);
  if (initialized_) {
    handler(this, dnInitialized);
    if (surfaceInitialized_)
      handler(this, dnSurfaceInitialized);
    if (!initializing_)
      handler(this, dnRestored);
  }
}

void TCustomDXDraw::RemoveListener(TComponent* component) {
  auto it = std::find_if(listeners_.begin(), listeners_.end(),
                         [&](const Listener& l) { return l.component == component; });
  if (it == listeners_.end())
    return;
  const TDXDrawNotifyEvent handler = it->handler;
  listeners_.erase(it);
  if (surfaceInitialized_)
    handler(this, dnSurfaceFinalizing);
  if (initialized_)
    handler(this, dnFinalizing);
}

TVideoMode TCustomDXDraw::CurrentMode() const {
  if (!primary_)
    return {};
  return TVideoMode{primary_->Width(), primary_->Height(), primary_->BitCount()};
}

namespace {

constexpr int64_t kVideoMemoryBytes = int64_t{128} << 20;
constexpr int64_t kSystemMemoryBytes = int64_t{128} << 20;

// The modes to try, in order: the one asked for, then the replacements that the
// display's settings allow, smallest first: those of the same shape, then (a screen may
// list a mode and still refuse it) those of other shapes before giving up.
std::vector<TVideoMode> CandidateModes(const TDXDrawDisplay& want,
                                       const std::vector<TVideoMode>& offered) {
  std::vector<TVideoMode> exact, sameShape, other;
  const TVideoMode asked{want.Width, want.Height, want.BitCount};
  for (const TVideoMode& m : offered) {
    if (m == asked) {
      exact.push_back(m);
      continue;
    }
    if (want.FixedBitCount && m.BitCount != want.BitCount)
      continue;
    if (want.FixedSize ? (m.Width != want.Width || m.Height != want.Height)
                       : (m.Width < want.Width || m.Height < want.Height))
      continue;
    const bool same =
        static_cast<int64_t>(m.Width) * want.Height == static_cast<int64_t>(m.Height) * want.Width;
    (same ? sameShape : other).push_back(m);
  }
  auto byArea = [](const TVideoMode& a, const TVideoMode& b) {
    return static_cast<int64_t>(a.Width) * a.Height < static_cast<int64_t>(b.Width) * b.Height;
  };
  std::stable_sort(sameShape.begin(), sameShape.end(), byArea);
  std::stable_sort(other.begin(), other.end(), byArea);
  std::vector<TVideoMode> result = exact;
  if (result.empty())
    result.push_back(asked); // the screen may accept it unlisted
  result.insert(result.end(), sameShape.begin(), sameShape.end());
  result.insert(result.end(), other.begin(), other.end());
  return result;
}

} // namespace

void TCustomDXDraw::Initialize() {
  if (initialized_)
    return;
  initializing_ = true;
  try {
    Notify(dnInitializing);
    if (!ParentForm())
      throw EDXDrawError("Form not found");
    if (!Application)
      throw EDirectDrawError(Format("%s cannot be initialized", {"DirectDraw"}));
    TBackend& backend = Application->Backend();

    TVideoMode chosen;
    bool set = false;
    for (const TVideoMode& m : CandidateModes(Display, backend.DisplayModes())) {
      if (backend.SetDisplayMode(m)) {
        chosen = m;
        set = true;
        break;
      }
    }
    if (!set)
      throw EDirectDrawError(Format("Display mode cannot be changed (%dx%d %dbit)",
                                    {Display.Width, Display.Height, Display.BitCount}));
    modeSet_ = true;

    // Surface memory is bounded, so that a hostile archive (a few bytes of RLE data can
    // claim a picture of any size) fails with "Surface cannot be made" instead of
    // taking all the machine's memory. The demo's pictures need about 1 MB.
    dd_ = std::make_unique<TDirectDraw>(chosen.BitCount, kVideoMemoryBytes, kSystemMemoryBytes);
    primary_ = std::make_unique<TDirectDrawSurface>(dd_.get());
    if (!primary_->SetSize(chosen.Width, chosen.Height))
      throw EDirectDrawSurfaceError(Format("%s cannot be made", {"Primary Surface"}));
    back_ = std::make_unique<TDirectDrawSurface>(dd_.get());
    back_->InSystemMemory = (Options & doSystemMemory) != 0;
    // A display given only its mode draws at the mode's size.
    const int width = SurfaceWidth > 0 ? SurfaceWidth : Display.Width;
    const int height = SurfaceHeight > 0 ? SurfaceHeight : Display.Height;
    if (!back_->SetSize(width, height)) {
      back_->InSystemMemory = true;
      if (!back_->SetSize(width, height))
        throw EDirectDrawSurfaceError(Format("%s cannot be made", {"Surface"}));
    }
  } catch (...) {
    ReleaseSurfaces();
    initializing_ = false;
    throw;
  }

  initialized_ = true;
  try {
    Notify(dnSurfaceSized);
    Notify(dnInitialized);
    calledOnInitialize_ = true;
    if (OnInitialize)
      OnInitialize(this);
  } catch (...) {
    // The display counts as started; the rest of the start is skipped.
    initializing_ = false;
    throw;
  }
  surfaceInitialized_ = true;
  Notify(dnSurfaceInitialized);
  initializing_ = false;
  // The first restore pass. Should it fail, the surfaces stay lost and ReadyToDraw
  // tries again before every frame, so its result is not needed here.
  static_cast<void>(Restore());
}

void TCustomDXDraw::Finalize() {
  if (!initialized_)
    return;
  finalizing_ = true;
  std::exception_ptr failure;
  try {
    if (surfaceInitialized_)
      Notify(dnSurfaceFinalizing);
    if (calledOnInitialize_) {
      calledOnInitialize_ = false;
      if (OnFinalize)
        OnFinalize(this);
    }
  } catch (...) {
    failure = std::current_exception();
  }
  try {
    Notify(dnFinalizing);
  } catch (...) {
    if (!failure)
      failure = std::current_exception();
  }
  ReleaseSurfaces();
  initialized_ = false;
  surfaceInitialized_ = false;
  finalizing_ = false;
  if (failure)
    std::rethrow_exception(failure);
}

void TCustomDXDraw::ReleaseSurfaces() {
  back_.reset();
  primary_.reset();
  dd_.reset();
  if (modeSet_ && Application)
    Application->Backend().RestoreDisplayMode();
  modeSet_ = false;
}

bool TCustomDXDraw::ReadyToDraw() {
  if (!initialized_ || initializing_ || finalizing_ || restoring_)
    return false;
  if (!primary_ || !back_)
    return false;
  // Lost surfaces are brought back first; a frame can be drawn only if that worked.
  if (primary_->IsLost() || back_->IsLost())
    return Restore() && !primary_->IsLost() && !back_->IsLost();
  return true;
}

bool TCustomDXDraw::Restore() {
  if (!initialized_ || !primary_ || !back_)
    return false;
  if (!primary_->Restore() || !back_->Restore())
    return false;
  primary_->FillSurface(0);
  back_->FillSurface(0);
  // Whatever the screen held is gone with the surfaces: the next frame is shown even if
  // it equals the picture presented before.
  if (Application)
    Application->Backend().InvalidateScreen();
  restoring_ = true;
  try {
    Notify(dnRestored);
  } catch (...) {
    restoring_ = false;
    throw;
  }
  restoring_ = false;
  return true;
}

void TCustomDXDraw::Present() {
  if (!initialized_ || !back_ || back_->IsLost() || !Application)
    return;
  Application->Backend().PresentFrame(*back_, (Options & doWaitVBlank) != 0);
}

void TCustomDXDraw::WindowShown() {
  if (shownOnce_)
    return;
  shownOnce_ = true;
  if (AutoInitialize)
    Initialize();
}

void TCustomDXDraw::WindowActivated() {
  // A surface that cannot be restored now stays lost; ReadyToDraw tries again before
  // the next frame.
  if (initialized_ && !initializing_ && !finalizing_)
    static_cast<void>(Restore());
}

void TCustomDXDraw::WindowDestroying() {
  Finalize();
}

} // namespace tobrix
