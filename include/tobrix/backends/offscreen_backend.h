#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <tobrix/export.h>
#include <tobrix/platform/backend.h>

namespace tobrix {

/// A back end without any window: messages, keys, the joystick and the clock are set
/// by its caller, presented frames are kept in memory, and error boxes are recorded.
/// Tests and tools run the real program on it.
class TOBRIX_API TOffscreenBackend : public TBackend {
public:
  /// A back end whose window has the focus, whose clock stands at 0, with no key
  /// down and no joystick, and whose screen offers 640x480, 800x600 and 1024x768 at
  /// 16 bits and 800x600 at 32 bits.
  TOffscreenBackend();
  ~TOffscreenBackend() override;
  TOffscreenBackend(const TOffscreenBackend&) = delete;
  TOffscreenBackend& operator=(const TOffscreenBackend&) = delete;

  // --- Driven by the caller ---
  /// Queues a message for PollEvent and WaitEvent.
  void QueueEvent(const TBackendEvent& event);
  /// Queues a key-down message for key (a virtual-key code) with shift held. The key
  /// does not count as held (see SetKeyDown).
  void QueueKeyDown(uint16_t key, TShiftState shift = 0);
  /// Sets whether key counts as held in ReadKeyboard (only its low 8 bits count). A key
  /// that goes down is also recorded as a press for ReadKeyPresses, as a real keyboard's
  /// is: SetKeyDown(key, true) then SetKeyDown(key, false) between two polls of the
  /// input is a tap that the next poll sees. Setting a held key down again is no press.
  void SetKeyDown(uint16_t key, bool down);
  /// Lets go of every key.
  void ReleaseAllKeys();
  /// Moves the pointer to x, y (pixels of the picture) and queues the MouseMove message
  /// a real mouse gives, with the modifiers held among the keys (see SetKeyDown).
  void MoveMouse(int x, int y);
  /// Presses or lets go of button where the pointer is (see MoveMouse), queuing the
  /// MouseDown or MouseUp message a real mouse gives. Pressing a held button again, or
  /// letting go of one that is up, queues nothing.
  void SetMouseButton(TMouseButton button, bool down);
  /// Sets whether the main window has the input focus (HasFocus).
  void SetFocus(bool focus);
  /// Plugs in joystick 0 in state, or pulls it out (nothing).
  void SetJoystick(std::optional<TJoystickState> state);
  /// Sets the clock (Milliseconds) to ms; Microseconds reads ms * 1000.
  void SetTime(uint32_t ms);
  /// Moves the clock on by us microseconds: Microseconds by exactly that, Milliseconds
  /// (through AdvanceTime) by the whole milliseconds passed.
  void AdvanceMicroseconds(uint64_t us);
  /// Moves the clock on by ms, wrapping around at 2^32; the audio sink pulls the
  /// frames those milliseconds hold (see below), at a bounded cost.
  void AdvanceTime(uint32_t ms);
  /// The modes the screen offers; SetDisplayMode refuses every other mode.
  void SetDisplayModesOffered(std::vector<TVideoMode> modes);
  /// Modes that the screen lists but refuses to switch to.
  void SetDisplayModesRefused(std::vector<TVideoMode> modes);
  /// Every mode SetDisplayMode was asked for, in order.
  const std::vector<TVideoMode>& DisplayModesTried() const;
  /// When set, no window can be made.
  void SetWindowFailure(std::string reason);
  /// Called by WaitEvent when the queue is empty; without it WaitEvent returns a quit
  /// message, so that a loop with nothing left to do ends instead of waiting forever.
  std::function<void()> OnWait;
  /// When set, error boxes stay open as they do in a browser page, ErrorBoxOpen being
  /// true, until CloseErrorBox has closed each of them, the oldest first.
  void SetErrorBoxesStayOpen(bool stayOpen);
  /// Closes the oldest error box still open; nothing when none is.
  void CloseErrorBox();
  /// Called for every error box after it is recorded.
  std::function<void(const std::string& caption, const std::string& text)> OnErrorBox;

  // --- Observed by the caller ---
  /// One error box shown.
  struct ErrorBox {
    /// Its caption (the application's title).
    std::string caption;
    /// Its text.
    std::string text;
  };
  /// Every error box shown, the oldest first.
  const std::vector<ErrorBox>& ErrorBoxes() const;
  /// Every PresentFrame call, and those that put a picture on the screen: a frame equal
  /// to the picture already there is not copied again.
  int PresentCount() const;
  /// The PresentFrame calls that put a picture on the screen (see PresentCount).
  int ShownCount() const;
  /// The last frame presented: RGB565 pixels, rows top to bottom, no padding.
  const std::vector<uint16_t>& Screen() const;
  /// The width of Screen in pixels; 0 before the first frame.
  int ScreenWidth() const;
  /// The height of Screen in pixels; 0 before the first frame.
  int ScreenHeight() const;
  /// Whether the main window has been made and not destroyed.
  bool WindowExists() const;
  /// Whether the main window is shown.
  bool WindowShown() const;
  /// Whether the mouse pointer is shown over the window.
  bool CursorVisible() const;
  /// The mode the screen was switched to, or none (before a switch or after a restore).
  std::optional<TVideoMode> Mode() const;
  /// The caption the main window was made with.
  const std::string& WindowCaption() const;

  // --- TBackend ---
  // As the interface says, with what the caller set above: PresentFrame keeps a
  // 16-bit frame in Screen, ShowErrorBox records the box in ErrorBoxes and calls
  // OnErrorBox.
  void CreateMainWindow(const std::string& caption, int clientWidth, int clientHeight) override;
  void ShowMainWindow() override;
  void DestroyMainWindow() override;
  void SetCursorVisible(bool visible) override;
  [[nodiscard]] bool HasFocus() override;
  [[nodiscard]] bool PollEvent(TBackendEvent& event) override;
  void WaitEvent(TBackendEvent& event) override;
  void PostQuit() override;
  std::vector<TVideoMode> DisplayModes() override;
  [[nodiscard]] bool SetDisplayMode(const TVideoMode& mode) override;
  void RestoreDisplayMode() override;
  void PresentFrame(const TDirectDrawSurface& back, bool waitVBlank) override;
  void ReadKeyboard(std::array<bool, 256>& down) override;
  void ReadKeyPresses(std::array<bool, 256>& pressed) override;
  [[nodiscard]] bool ReadJoystick(int id, TJoystickState& state) override;
  uint32_t Milliseconds() override;
  uint64_t Microseconds() override;
  void ShowErrorBox(const std::string& caption, const std::string& text) override;
  void InvalidateScreen() override;
  [[nodiscard]] bool ErrorBoxOpen() override;

  // The audio sink. What the sound device mixes is pulled here as the clock advances:
  // AdvanceTime(ms) pulls the frames those milliseconds hold at TAudioSource::kSampleRate
  // (the fraction of a frame carried to the next call), SetTime pulls nothing. MixAudio
  // pulls frames at any time. Every pulled frame is counted; the samples are kept only
  // while recording is on, and then only the last AudioRecordingWindow frames, so
  // that a long run stays flat in memory and a frame allocates nothing.
  //
  // A pull costs nothing for silence and is bounded for sound: while the source is
  // idle (nothing plays) it is not called at all, and of a pull longer than the
  // window only the last window is mixed, the source skipping the rest by arithmetic.
  // So a clock jump of any length returns at once.

  /// Whether OpenAudio succeeds (true at first); false plays a machine without sound.
  /// Takes effect at the next OpenAudio.
  void SetAudioAvailable(bool available);
  /// Whether an audio output is open (a source attached).
  bool AudioOpen() const;
  /// Pulls frames frames from the open source now; nothing without one.
  void MixAudio(int frames);
  /// Whether the pulled samples are kept in AudioRecorded (false at first).
  void SetAudioRecording(bool recording);
  /// The samples pulled while recording, left and right interleaved, oldest first: the
  /// last AudioRecordingWindow frames of them at most.
  const std::vector<int16_t>& AudioRecorded() const;
  /// Forgets the recorded samples.
  void ClearAudioRecorded();
  /// How many of the last pulled frames AudioRecorded keeps, and the longest pull
  /// that is mixed whole (60 seconds at first).
  uint64_t AudioRecordingWindow() const;
  /// Sets AudioRecordingWindow (at least one frame).
  void SetAudioRecordingWindow(uint64_t frames);
  /// Every frame pulled since the back end was made, recorded or not, mixed or not.
  uint64_t AudioFramesMixed() const;
  /// The frames pulled with any sample other than 0, recorded or not. Frames skipped
  /// by a pull longer than the window are not among them.
  uint64_t AudioFramesAudible() const;
  /// The frames the source was asked to compute (MixAudio of the source): the work
  /// done, which idle pulls and skipped frames do not add to.
  uint64_t AudioFramesComputed() const;

  /// Attaches source as the audio output, unless audio was made unavailable.
  [[nodiscard]] bool OpenAudio(TAudioSource& source) override;
  /// Detaches the source.
  void CloseAudio() override;

private:
  struct TImpl;
  std::unique_ptr<TImpl> impl_;
};

} // namespace tobrix
