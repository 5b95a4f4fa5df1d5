#pragma once
#include <cstdint>
#include <memory>

#include <tobrix/export.h>
#include <tobrix/platform/component.h>
#include <tobrix/sound/dx_wave_list.h>
#include <tobrix/sound/music.h>
#include <tobrix/sound/wave.h>

namespace tobrix {

class TBackend;
class TSoundMixer;

/// The sound device: an audio output of the running back end and the voices mixed
/// into it.
///
/// Initialize opens the output (the desktop's sound card, the browser page's Web
/// Audio, the offscreen back end's recording sink). Where there is none (a server, a
/// virtual X server) the device starts silent without an error: Initialized is then
/// true and Audible false, and nothing plays. Up to kVoiceCount sounds play at once,
/// each at its own volume; the sums are clipped to 16 bits. Mixing allocates nothing.
///
/// The device keeps the back end of the application it was opened with (not owned),
/// which must outlive it or Finalize.
class TOBRIX_API TDXSound : public TComponent {
public:
  /// Owned by owner, as every component; nothing is opened yet.
  explicit TDXSound(TComponent* owner);
  /// Closes the output (Finalize).
  ~TDXSound() override;
  /// The class name, "TDXSound".
  const char* ClassName() const override { return "TDXSound"; }

  /// Whether Loaded opens the device.
  bool AutoInitialize = true;
  /// Stored flags of the device; nothing reads them.
  uint32_t Options = 0;

  /// The number of sounds that can play at once.
  static constexpr int kVoiceCount = 16;

  /// Whether Initialize has run (and Finalize not since), with or without an output.
  bool Initialized() const { return initialized_; }
  /// Whether an audio output is open behind the device, so that Play is heard.
  bool Audible() const { return backend_ != nullptr; }

  /// Opens the application's back end's audio output when AutoInitialize is set.
  void Loaded() override;
  /// Opens the audio output of the application's back end. A back end without audio
  /// (or no application) leaves the device silent; no error. Does nothing when
  /// already initialized.
  void Initialize();
  /// Stops every sound and closes the output; the device is then not initialized.
  void Finalize();

  /// Starts wave on a free voice at volume percent (0 to 100, clamped), from its
  /// beginning, once or, when looped, until stopped. False when the device is not
  /// audible, the wave is empty or every voice is busy. The wave must stay alive and
  /// unchanged until it has finished or Stop(wave) or StopAll has run.
  bool Play(const TWave& wave, int volume = 100, bool looped = false);
  /// Stops every voice playing wave.
  void Stop(const TWave& wave);
  /// Stops every voice.
  void StopAll();
  /// The number of voices playing now (a sound that ended frees its voice the next
  /// time the output pulls samples).
  int PlayingCount() const;

  /// Plays music (streamed, see TMusic) from its beginning at volume percent (0 to
  /// 100), reached over fadeInMs from silence (at once when 0), looped until stopped or
  /// once. Replaces the music playing before, if any; the piece is mixed with the
  /// voices and takes none of them. False when the device is not audible or music is
  /// empty. The device refers to music until it ends, is stopped or replaced, or until
  /// the music is cleared, reloaded or destroyed (which stops it).
  bool PlayMusic(TMusic& music, int volume = 100, bool looped = true, int fadeInMs = 0);
  /// Fades the music out over fadeOutMs and stops it (at once when 0).
  void StopMusic(int fadeOutMs = 0);
  /// Ramps the music's volume to volume percent over fadeMs (at once when 0).
  void SetMusicVolume(int volume, int fadeMs = 0);
  /// The volume the music plays at, or is ramping to; 0 when there is none.
  int MusicVolume() const;
  /// Whether music is playing (during a fade out too). A piece played once that has
  /// ended, or a finished fade out, reads false from the next time the output pulls.
  bool MusicPlaying() const;
  /// Frames of the output the music has filled since it started; 0 without music.
  uint64_t MusicFramesPlayed() const;
  /// The music attached to the device (not owned), or none.
  TMusic* Music() const { return music_; }

private:
  friend class TMusic;
  // Takes the music out of the mixer and forgets it.
  void DetachMusic();

  TMusic* music_ = nullptr; // the piece the mixer plays; not owned
  std::unique_ptr<TSoundMixer> mixer_;
  TBackend* backend_ = nullptr; // the back end whose output is open; not owned
  bool initialized_ = false;
};

} // namespace tobrix
