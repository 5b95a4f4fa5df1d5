#include <tobrix/sound/dx_sound.h>

#include <tobrix/platform/application.h>
#include <tobrix/platform/backend.h>

#include "music_stream.h"
#include "sound_mixer.h"

namespace tobrix {

namespace {

// Holds the back end's audio lock for a scope; none without a back end.
class TAudioLock {
public:
  explicit TAudioLock(TBackend* backend) : backend_(backend) {
    if (backend_ != nullptr)
      backend_->LockAudio();
  }
  ~TAudioLock() {
    if (backend_ != nullptr)
      backend_->UnlockAudio();
  }
  TAudioLock(const TAudioLock&) = delete;
  TAudioLock& operator=(const TAudioLock&) = delete;

private:
  TBackend* backend_;
};

} // namespace

TDXSound::TDXSound(TComponent* owner)
    : TComponent(owner), mixer_(std::make_unique<TSoundMixer>()) {}

TDXSound::~TDXSound() {
  Finalize();
}

void TDXSound::Loaded() {
  if (AutoInitialize)
    Initialize();
}

void TDXSound::Initialize() {
  if (initialized_)
    return;
  initialized_ = true;
  if (Application != nullptr && Application->Backend().OpenAudio(*mixer_))
    backend_ = &Application->Backend();
}

void TDXSound::Finalize() {
  if (backend_ != nullptr) {
    backend_->CloseAudio();
    backend_ = nullptr;
  }
  mixer_->StopAll();
  DetachMusic();
  initialized_ = false;
}

bool TDXSound::Play(const TWave& wave, int volume, bool looped) {
  if (backend_ == nullptr || wave.Empty())
    return false;
  TAudioLock lock(backend_);
  return mixer_->Start(wave.Samples().data(), wave.FrameCount(), volume, looped, &wave);
}

void TDXSound::Stop(const TWave& wave) {
  TAudioLock lock(backend_);
  mixer_->Stop(&wave);
}

void TDXSound::StopAll() {
  TAudioLock lock(backend_);
  mixer_->StopAll();
}

int TDXSound::PlayingCount() const {
  TAudioLock lock(backend_);
  return mixer_->PlayingCount();
}

bool TDXSound::PlayMusic(TMusic& music, int volume, bool looped, int fadeInMs) {
  if (backend_ == nullptr || music.Empty())
    return false;
  if (music_ != &music) {
    DetachMusic();
    if (music.device_ != nullptr)
      music.device_->DetachMusic();
  }
  TAudioLock lock(backend_);
  music.stream_->Start(volume, looped, fadeInMs);
  mixer_->SetMusic(music.stream_.get());
  music_ = &music;
  music.device_ = this;
  return true;
}

void TDXSound::StopMusic(int fadeOutMs) {
  if (music_ == nullptr)
    return;
  TAudioLock lock(backend_);
  music_->stream_->Stop(fadeOutMs);
}

void TDXSound::SetMusicVolume(int volume, int fadeMs) {
  if (music_ == nullptr)
    return;
  TAudioLock lock(backend_);
  music_->stream_->FadeTo(volume, fadeMs);
}

int TDXSound::MusicVolume() const {
  if (music_ == nullptr)
    return 0;
  TAudioLock lock(backend_);
  return music_->stream_->Volume();
}

bool TDXSound::MusicPlaying() const {
  if (music_ == nullptr)
    return false;
  TAudioLock lock(backend_);
  return music_->stream_->Playing();
}

uint64_t TDXSound::MusicFramesPlayed() const {
  if (music_ == nullptr)
    return 0;
  TAudioLock lock(backend_);
  return music_->stream_->FramesPlayed();
}

void TDXSound::DetachMusic() {
  if (music_ == nullptr)
    return;
  {
    TAudioLock lock(backend_);
    mixer_->SetMusic(nullptr);
  }
  music_->device_ = nullptr;
  music_ = nullptr;
}

} // namespace tobrix
