#pragma once
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <tobrix/export.h>
#include <tobrix/platform/backend.h>

namespace tobrix {

class TForm;

/// The application object: the message loop with idle processing, the title, the
/// forms, termination and the error box.
class TOBRIX_API TApplication {
public:
  /// The application of a program running on backend, which must outlive it. Becomes
  /// the global Application.
  explicit TApplication(TBackend& backend);
  /// Destroys the forms still there and clears the global Application.
  ~TApplication();
  TApplication(const TApplication&) = delete;
  TApplication& operator=(const TApplication&) = delete;

  /// Kept for the usual start of a program; there is nothing to prepare.
  void Initialize() {}
  /// The program's title: the caption of every error box.
  std::string Title;

  /// Allocates a form, stores it in ref at once, then loads it. The first form made
  /// becomes the main form. An error while loading leaves the form destroyed and ref
  /// null, and is raised.
  template <class F> void CreateForm(F*& ref) {
    auto form = std::make_unique<F>();
    ref = form.get();
    if (!mainForm_)
      mainForm_ = form.get();
    forms_.push_back(std::move(form));
    try {
      ref->Load();
    } catch (...) {
      DiscardForm(ref);
      ref = nullptr;
      throw;
    }
  }

  /// Shows the main form and runs the message loop until the application terminates.
  void Run();
  /// Shows the main form (its first show starts its displays); errors go to the box.
  void ShowMainForm();
  /// The message loop turned inside out, for a host that calls the program once per
  /// screen refresh instead of letting it loop (the browser): after ShowMainForm, each
  /// call handles every queued message and then, unless the application has ended,
  /// runs the idle handler once. While the back end has an error box open it handles
  /// nothing and returns true at once; a box opened during the call ends it there.
  /// False once the quit message has been taken.
  bool RunSlice();
  /// Handles one queued message; false when the queue is empty.
  bool HandleMessage();
  /// One call of the idle handler, errors going to the box; returns its done flag
  /// (true when no idle handler is installed).
  bool Idle();

  /// Asks the message loop to end: posts the quit message once.
  void Terminate();
  /// Whether the quit message has been taken: the message loop has ended.
  bool Terminated() const { return terminated_; }
  /// Whether Terminate has been called (the quit message may still be queued).
  bool TerminateRequested() const { return terminateRequested_; }

  /// The first form created, or none; owned by the application.
  TForm* MainForm() const { return mainForm_; }

  /// The idle handler: called whenever the message queue is empty; setting done to
  /// false makes the loop call it again without waiting for a message.
  using TIdleEvent = std::function<void(bool& done)>;
  /// The installed idle handler, or none; a running TDXTimer installs itself here.
  TIdleEvent OnIdle;

  /// Shows the error's message in a modal box captioned with the title; a full stop
  /// is added when the message's last character sorts after '.'.
  void ShowException(const std::exception& e);
  /// The text an error box shows for message: the message with that full stop.
  static std::string ErrorBoxText(const std::string& message);

  /// Tears down and frees every form, the last created first.
  void DestroyForms();

  /// The back end the application runs on.
  TBackend& Backend() { return backend_; }

private:
  void Dispatch(const TBackendEvent& event);
  void DiscardForm(TForm* form);

  TBackend& backend_;
  std::vector<std::unique_ptr<TForm>> forms_;
  TForm* mainForm_ = nullptr;
  bool terminated_ = false;
  bool terminateRequested_ = false;
};

/// The one application object, set while it exists.
extern TOBRIX_API TApplication* Application;

} // namespace tobrix
