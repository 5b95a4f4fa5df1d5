#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include <tobrix/export.h>
#include <tobrix/platform/component.h>
#include <tobrix/sound/dx_wave_list.h>
#include <tobrix/sound/music.h>
#include <tobrix/sound/voice_handle.h>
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
/// each at its own volume and pan, under the device's master volume; the sums are
/// clipped to 16 bits. Mixing allocates nothing, and neither does Play.
///
/// A back end has one output. A second device initialized on the same back end
/// shares the first one's output and voices (kVoiceCount for them all): both are
/// audible and heard, each steers and stops only its own sounds, and the output stays
/// open until the last of them is finalized.
///
/// The device keeps the back end of the application it was opened with (not owned),
/// which must outlive it or Finalize. Wave lists that play on the device
/// (TDXWaveList::SetDXSound) are told when it is destroyed, whoever owns them.
class TOBRIX_API TDXSound : public TComponent {
public:
  /// Owned by owner, as every component; nothing is opened yet.
  explicit TDXSound(TComponent* owner);
  /// Finalizes, then detaches the wave lists that play on the device.
  ~TDXSound() override;
  /// The class name, "TDXSound".
  const char* ClassName() const override { return "TDXSound"; }

  /// Whether Loaded opens the device.
  bool AutoInitialize = true;
  // --- A setting of a form description that this engine accepts and ignores ---
  /// The device's flags. \note Accepted so that stored descriptions load; it has no
  /// effect.
  uint32_t Options = 0;

  /// The number of sounds that can play at once.
  static constexpr int kVoiceCount = 16;

  /// Whether Initialize has run (and Finalize not since), with or without an output.
  bool Initialized() const { return initialized_; }
  /// Whether an audio output is open behind the device, so that Play is heard.
  bool Audible() const { return backend_ != nullptr; }

  /// Opens the application's back end's audio output when AutoInitialize is set.
  void Loaded() override;
  /// Opens the audio output of the application's back end, or joins the device that
  /// already has it open. A back end without audio (or no application) leaves the
  /// device silent; no error. Does nothing when already initialized.
  void Initialize();
  /// Stops the device's sounds and leaves the output, closing it when no other device
  /// plays through it; the device is then not initialized.
  void Finalize();

  /// Starts wave on a free voice at volume percent (0 to 100, clamped) and pan (-100,
  /// left only, to 100, right only; 0 the centre), from its beginning, once or, when
  /// looped, until stopped. The handle steers that sound; it converts to false when
  /// the device is not audible, the wave is empty or every voice is busy. The voice
  /// holds the wave's samples: the wave may change or go meanwhile.
  TVoiceHandle Play(const TWave& wave, int volume = 100, bool looped = false, int pan = 0);
  /// Stops the sound of voice; nothing when it has ended or came from another device.
  void Stop(TVoiceHandle voice);
  /// Stops every voice of the device playing wave's samples (those of its copies too).
  void Stop(const TWave& wave);
  /// Stops every voice of the device.
  void StopAll();
  /// Sets the volume of a sound playing (0 to 100, clamped); nothing when it has ended.
  void SetVolume(TVoiceHandle voice, int volume);
  /// Sets the pan of a sound playing (-100 to 100, clamped); nothing when it has ended.
  void SetPan(TVoiceHandle voice, int pan);
  /// Whether the sound of voice is still playing.
  bool IsPlaying(TVoiceHandle voice) const;
  /// The number of the device's voices playing now (a sound that ended frees its voice
  /// the next time the output pulls samples).
  int PlayingCount() const;

  /// The volume every sound of the device is scaled by, in percent (100 at first).
  int MasterVolume() const { return masterVolume_; }
  /// Sets MasterVolume (0 to 100, clamped), for sounds playing and to come.
  void SetMasterVolume(int volume);

  /// Plays music (streamed, see TMusic) from its beginning at volume percent (0 to
  /// 100), reached over fadeInMs from silence (at once when 0), looped until stopped or
  /// once. Replaces the music playing before, if any; the piece is mixed with the
  /// voices and takes none of them. False when the device is not audible or music is
  /// empty. The device refers to music until it ends, is stopped or replaced, or until
  /// the music is cleared, reloaded or destroyed (which stops it).
  [[nodiscard]] bool PlayMusic(TMusic& music, int volume = 100, bool looped = true,
                               int fadeInMs = 0);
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
  friend class TDXWaveList;
  friend class TMusic;
  void AttachWaveList(TDXWaveList* list);
  void DetachWaveList(TDXWaveList* list);
  // Takes the music out of the mixer (when it is still the one the mixer plays) and
  // forgets it.
  void DetachMusic();

  std::shared_ptr<TSoundMixer> mixer_; // shared with the other devices on the output
  TBackend* backend_ = nullptr;        // the back end whose output is open; not owned
  TMusic* music_ = nullptr;            // the piece this device put in the mixer; not owned
  bool initialized_ = false;
  int masterVolume_ = 100;
  std::vector<TDXWaveList*> waveLists_; // not owned; they detach themselves
};

} // namespace tobrix
