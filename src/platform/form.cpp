/*
 * Runs a form's life cycle against the application's back end. Load reads the stored state, tells
 * each component it is loaded, then sizes and creates the main window. Show makes the window
 * visible and, the first time only, tells each display. Teardown destroys the window, which
 * finalises the displays, then deletes the displays and the remaining components. Key and mouse
 * events go only to the optional handlers.
 */
#include <tobrix/platform/form.h>

#include <vector>

#include <tobrix/platform/application.h>
#include <tobrix/platform/dxdraw.h>

namespace tobrix {

TForm::TForm() : TComponent(nullptr) {}

TForm::~TForm() {
  Teardown();
}

template <class F> void TForm::ForEachDisplay(F f) {
  // The displays are collected before any callback runs, because a callback such as the delete in
  // Teardown changes the component list being indexed.
  std::vector<TCustomDXDraw*> displays;
  for (int i = 0; i < ComponentCount(); ++i)
    if (auto* d = dynamic_cast<TCustomDXDraw*>(Components(i)))
      displays.push_back(d);
  for (TCustomDXDraw* d : displays)
    f(*d);
}

void TForm::Load() {
  ReadState();
  for (int i = 0; i < ComponentCount(); ++i)
    Components(i)->Loaded();
  // A form given no client size shows its one display's picture at its own size.
  std::vector<TCustomDXDraw*> displays;
  ForEachDisplay([&displays](TCustomDXDraw& d) { displays.push_back(&d); });
  // For example, one display with SurfaceWidth 0 and a 640x480 Display mode gives a 640x480 client
  // area.
  if (ClientWidth == 0 && ClientHeight == 0 && displays.size() == 1) {
    const TCustomDXDraw& display = *displays.front();
    ClientWidth = display.SurfaceWidth > 0 ? display.SurfaceWidth : display.Display.Width;
    ClientHeight = display.SurfaceHeight > 0 ? display.SurfaceHeight : display.Display.Height;
  }
  if (Application)
    Application->Backend().CreateMainWindow(Caption, ClientWidth, ClientHeight);
  // The flag is set even without an Application, so Show and DestroyHandle still act on the
  // displays.
  handleAllocated_ = true;
}

void TForm::Show() {
  if (!handleAllocated_)
    return;
  if (Application)
    Application->Backend().ShowMainWindow();
  // The window is shown on every call, but the displays hear of it only once.
  if (shown_)
    return;
  shown_ = true;
  ForEachDisplay([](TCustomDXDraw& d) { d.WindowShown(); });
}

void TForm::Close() {
  if (Application && Application->MainForm() == this)
    Application->Terminate();
}

void TForm::DestroyHandle() {
  if (!handleAllocated_)
    return;
  // The flag is cleared first, so a later DestroyHandle from Teardown finalises nothing twice.
  handleAllocated_ = false;
  ForEachDisplay([](TCustomDXDraw& d) { d.WindowDestroying(); });
  if (Application)
    Application->Backend().DestroyMainWindow();
}

void TForm::Teardown() {
  if (tornDown_)
    return;
  // A destructor that runs after an explicit Teardown does nothing more.
  tornDown_ = true;
  DestroyHandle();
  // The displays are the form's controls and go first; then the other components,
  // the last created first.
  ForEachDisplay([](TCustomDXDraw& d) { delete &d; });
  DestroyComponents();
}

void TForm::KeyDown(uint16_t& key, TShiftState shift) {
  if (OnKeyDown)
    OnKeyDown(this, key, shift);
}

void TForm::KeyUp(uint16_t& key, TShiftState shift) {
  if (OnKeyUp)
    OnKeyUp(this, key, shift);
}

void TForm::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (OnMouseDown)
    OnMouseDown(this, button, shift, x, y);
}

void TForm::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  if (OnMouseUp)
    OnMouseUp(this, button, shift, x, y);
}

void TForm::MouseMove(TShiftState shift, int x, int y) {
  if (OnMouseMove)
    OnMouseMove(this, shift, x, y);
}

void TForm::Activated() {
  ForEachDisplay([](TCustomDXDraw& d) { d.WindowActivated(); });
}

} // namespace tobrix
