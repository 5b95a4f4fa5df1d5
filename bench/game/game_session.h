#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include <tobrix/backends/offscreen_backend.h>
#include <tobrix/platform/application.h>

class TMainForm;
namespace tobrix {
class TDirectDrawSurface;
} // namespace tobrix

// The program as its entry point starts it, on the offscreen display: the real main
// window with its components and handlers, the scene built from archiveName (a missing
// archive leaves the scene empty and records an error box). The program-wide hero
// state starts at zero. Only one session may exist at a time, since the main window
// and the hero are program-wide.
class TGameSession {
public:
  explicit TGameSession(const std::string& archiveName);
  ~TGameSession();
  TGameSession(const TGameSession&) = delete;
  TGameSession& operator=(const TGameSession&) = delete;

  // One tick of the frame clock after lag milliseconds: the whole frame, presented
  // into the backend's memory.
  void Tick(uint32_t lag = 16);

  TMainForm& Form() const;
  tobrix::TDirectDrawSurface& BackSurface() const;
  tobrix::TOffscreenBackend& Backend() { return backend_; }

private:
  tobrix::TOffscreenBackend backend_;
  std::unique_ptr<tobrix::TApplication> app_;
};
