#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "session_journal.h"
#include <tobrix/platform/backend.h>

namespace tobrix {

class TFrameWriter;

// Records a session: passes every call to the program's own back end and writes what
// the program learnt from it (the clock, events, input, modes, the window) to the
// journal, in the order it asked. A present ends a tick.
class TRecordingBackend final : public TBackend {
public:
  TRecordingBackend(TBackend& inner, TSessionWriter& writer, uint32_t checkEvery)
      : inner_(inner), writer_(writer), checkEvery_(checkEvery) {}

  void CreateMainWindow(const std::string& caption, int clientWidth, int clientHeight) override;
  void ShowMainWindow() override { inner_.ShowMainWindow(); }
  void DestroyMainWindow() override { inner_.DestroyMainWindow(); }
  void SetCursorVisible(bool visible) override { inner_.SetCursorVisible(visible); }
  bool HasFocus() override;
  bool PollEvent(TBackendEvent& event) override;
  void WaitEvent(TBackendEvent& event) override;
  void PostQuit() override { inner_.PostQuit(); }
  std::vector<TVideoMode> DisplayModes() override;
  bool SetDisplayMode(const TVideoMode& mode) override;
  void RestoreDisplayMode() override { inner_.RestoreDisplayMode(); }
  void PresentFrame(const TDirectDrawSurface& back, bool waitVBlank) override;
  void InvalidateScreen() override { inner_.InvalidateScreen(); }
  void ReadKeyboard(std::array<bool, 256>& down) override;
  void ReadKeyPresses(std::array<bool, 256>& pressed) override;
  bool ReadJoystick(int id, TJoystickState& state) override;
  uint32_t Milliseconds() override;
  uint64_t Microseconds() override;
  void ShowErrorBox(const std::string& caption, const std::string& text) override {
    inner_.ShowErrorBox(caption, text);
  }
  bool ErrorBoxOpen() override { return inner_.ErrorBoxOpen(); }
  bool OpenAudio(TAudioSource& source) override;
  void CloseAudio() override { inner_.CloseAudio(); }
  void LockAudio() override { inner_.LockAudio(); }
  void UnlockAudio() override { inner_.UnlockAudio(); }

  uint64_t Ticks() const { return ticks_; }

private:
  TBackend& inner_;
  TSessionWriter& writer_;
  uint32_t checkEvery_;
  uint64_t ticks_ = 0;
};

// Replays a session: answers every question the program asks from the journal, checks
// that the program asks the same questions in the same order and presents the same
// frames, and never waits. Once the program has done something else than the recorded
// one, or the journal has ended, the replay stops: it answers with the last values and
// makes the message loop end.
class TReplayBackend final : public TBackend {
public:
  enum class TOutcome { Running, Identical, Differs, Refused };

  TReplayBackend(std::unique_ptr<TSessionReader> reader, std::string fileName);
  ~TReplayBackend() override;

  void CreateMainWindow(const std::string& caption, int clientWidth, int clientHeight) override;
  void ShowMainWindow() override {}
  void DestroyMainWindow() override {}
  void SetCursorVisible(bool) override {}
  bool HasFocus() override;
  bool PollEvent(TBackendEvent& event) override;
  void WaitEvent(TBackendEvent& event) override;
  // The quit message the program took is in the recording, where it took it.
  void PostQuit() override {}
  std::vector<TVideoMode> DisplayModes() override;
  bool SetDisplayMode(const TVideoMode& mode) override;
  void RestoreDisplayMode() override {}
  void PresentFrame(const TDirectDrawSurface& back, bool waitVBlank) override;
  void InvalidateScreen() override {}
  void ReadKeyboard(std::array<bool, 256>& down) override;
  void ReadKeyPresses(std::array<bool, 256>& pressed) override;
  bool ReadJoystick(int id, TJoystickState& state) override;
  uint32_t Milliseconds() override;
  uint64_t Microseconds() override;
  void ShowErrorBox(const std::string& caption, const std::string& text) override;
  bool OpenAudio(TAudioSource& source) override;

  // What the session's hooks ask of the replay.
  uint64_t Seeded(uint64_t seed);
  void DataFileOpened(const std::string& name, uint64_t size, uint64_t checksum);
  int64_t Value(int64_t value);

  // Frames to write: PNG files into pngFolder and/or one GIF, for ticks first..last.
  void SetFrameOutput(std::string pngFolder, std::string gifFile, uint64_t first, uint64_t last);

  // Ends the replay (the program's session ended) and returns the report line and the
  // program's exit status.
  std::string Finish(int& status);

private:
  // The next record, read ahead; false when the journal is over or damaged.
  bool Peek();
  // The next record when it is of kind; otherwise the replay stops as differing (or
  // as ended) and the caller answers with its last value.
  bool Take(TSessionRecord kind, const char* asked);
  void Stop(TOutcome outcome, const std::string& why);
  // Stops the replay as differing at the tick being played (the next to be presented).
  void Differ(const std::string& what);
  // What the recording holds next, read ahead by Peek.
  std::string Due() const;
  std::string Describe(const TSessionItem& item) const;

  std::unique_ptr<TSessionReader> reader_;
  std::string fileName_;
  TSessionItem item_;
  bool peeked_ = false;
  bool over_ = false;  // the journal ended (cleanly or not)
  bool ended_ = false; // it ended with the program's end record
  TOutcome outcome_ = TOutcome::Running;
  std::string why_;
  uint64_t ticks_ = 0;
  uint64_t checked_ = 0;
  bool quitPosted_ = false; // the replay has stopped: the program is to end
  std::array<bool, 256> keys_{};
  uint32_t lastMs_ = 0;
  uint64_t clockRepeats_ = 0; // unchanged clock reads still due
  uint64_t lastUs_ = 0;
  uint64_t lastPresentUs_ = 0;
  bool focus_ = true;
  std::unique_ptr<TFrameWriter> frames_;
  uint64_t firstFrame_ = 0;
  uint64_t lastFrame_ = 0;
};

} // namespace tobrix
