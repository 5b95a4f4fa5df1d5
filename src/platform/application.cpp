/*
 * Pumps backend events to the main form, runs the idle handler, and shows escaping exceptions in
 * the backend's error box. Run blocks on WaitEvent between events, while RunSlice does one pass
 * without blocking for a host that calls it again and again. The application owns the forms and
 * tears them down, newest first, before the session ends. The global Application points at the
 * latest instance, and a destructor clears it only while it still points at that instance.
 */
#include <tobrix/platform/application.h>

#include <algorithm>

#include <tobrix/platform/exceptions.h>
#include <tobrix/platform/form.h>

#include "session/session_state.h"

namespace tobrix {

TApplication* Application = nullptr;

// The backend kept is the one session::Begin returns for the given backend.
TApplication::TApplication(TBackend& backend) : backend_(session::Begin(backend)) {
  Application = this;
}

TApplication::~TApplication() {
  // Forms go before session::End, so their teardown still runs inside the session.
  DestroyForms();
  if (Application == this)
    Application = nullptr;
  // Ends the recording, or reports the replay (a replay that differed ends the program).
  session::End();
}

void TApplication::ShowMainForm() {
  if (!mainForm_)
    return;
  try {
    mainForm_->Show();
  } catch (const std::exception& e) {
    ShowException(e);
  }
}

void TApplication::Run() {
  ShowMainForm();
  // Queued events go first, then the idle handler. WaitEvent blocks only when the queue is empty
  // and the idle handler reports done, or there is none.
  while (!terminated_) {
    if (HandleMessage())
      continue;
    if (OnIdle && !Idle())
      continue;
    // Checked again after the idle handler, in case code it ran set terminated_, so WaitEvent is
    // not entered after a quit.
    if (terminated_)
      break;
    TBackendEvent event;
    backend_.WaitEvent(event);
    Dispatch(event);
  }
}

bool TApplication::RunSlice() {
  // An error box that is still open holds everything where it stands, as a box that
  // the desktop waits for does: the rest of the queue and the idle handler wait for a
  // later slice.
  while (!terminated_) {
    if (backend_.ErrorBoxOpen())
      return true;
    if (!HandleMessage())
      break;
  }
  if (terminated_)
    return false;
  if (backend_.ErrorBoxOpen())
    return true;
  Idle();
  // False once a Quit event has been dispatched, which tells the host to stop calling.
  return !terminated_;
}

bool TApplication::HandleMessage() {
  TBackendEvent event;
  if (!backend_.PollEvent(event))
    return false;
  Dispatch(event);
  return true;
}

bool TApplication::Idle() {
  // With no handler, done stays true, which lets Run go on to block.
  bool done = true;
  if (!OnIdle)
    return done;
  // A copy, so that the handler may remove itself while it runs.
  TIdleEvent handler = OnIdle;
  try {
    handler(done);
  } catch (const std::exception& e) {
    ShowException(e);
  }
  return done;
}

void TApplication::Dispatch(const TBackendEvent& event) {
  try {
    switch (event.kind) {
    case TBackendEvent::Kind::Quit:
      terminated_ = true;
      break;
    case TBackendEvent::Kind::KeyDown:
      if (mainForm_) {
        // KeyDown gets a local copy, so nothing it does to the key reaches the event.
        uint16_t key = event.key;
        mainForm_->KeyDown(key, event.shift);
      }
      break;
    case TBackendEvent::Kind::CloseRequest:
      if (mainForm_)
        mainForm_->Close();
      break;
    case TBackendEvent::Kind::Activate:
      if (mainForm_)
        mainForm_->Activated();
      break;
    case TBackendEvent::Kind::KeyUp:
      if (mainForm_) {
        uint16_t key = event.key;
        mainForm_->KeyUp(key, event.shift);
      }
      break;
    case TBackendEvent::Kind::MouseDown:
      if (mainForm_)
        mainForm_->MouseDown(event.button, event.shift, event.x, event.y);
      break;
    case TBackendEvent::Kind::MouseUp:
      if (mainForm_)
        mainForm_->MouseUp(event.button, event.shift, event.x, event.y);
      break;
    case TBackendEvent::Kind::MouseMove:
      if (mainForm_)
        mainForm_->MouseMove(event.shift, event.x, event.y);
      break;
    // Deactivate is deliberately not passed to the form.
    case TBackendEvent::Kind::Deactivate:
      break;
    }
  } catch (const std::exception& e) {
    // An exception from any form handler becomes an error box, and the loop goes on with the next
    // event.
    ShowException(e);
  }
}

void TApplication::Terminate() {
  if (terminateRequested_)
    return;
  // Only the first call posts a quit; the loop ends when that Quit event is dispatched, after the
  // events queued before it.
  terminateRequested_ = true;
  backend_.PostQuit();
}

std::string TApplication::ErrorBoxText(const std::string& message) {
  // A period is added when the last character sorts above '.': "Failed" becomes "Failed.", while
  // "Failed." and "" stay as they are.
  if (!message.empty() && static_cast<unsigned char>(message.back()) > '.')
    return message + ".";
  return message;
}

void TApplication::ShowException(const std::exception& e) {
  // An Exception's Message is preferred over what().
  const auto* ex = dynamic_cast<const Exception*>(&e);
  backend_.ShowErrorBox(Title, ErrorBoxText(ex ? ex->Message() : std::string(e.what())));
}

void TApplication::DestroyForms() {
  while (!forms_.empty()) {
    TForm* form = forms_.back().get();
    form->Teardown();
    // mainForm_ is cleared before its form is destroyed, so nothing dispatches to a dead form.
    if (mainForm_ == form)
      mainForm_ = nullptr;
    forms_.pop_back();
  }
}

void TApplication::DiscardForm(TForm* form) {
  auto it = std::find_if(forms_.begin(), forms_.end(),
                         [form](const std::unique_ptr<TForm>& f) { return f.get() == form; });
  if (it == forms_.end())
    return;
  (*it)->Teardown();
  if (mainForm_ == form)
    mainForm_ = nullptr;
  forms_.erase(it);
}

} // namespace tobrix
