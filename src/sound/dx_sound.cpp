#include <tobrix/sound/dx_sound.h>

#include <algorithm>
#include <mutex>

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

// The outputs open in the process: which back end, the mixer it pulls from, and how
// many devices play through it. A back end has one output, so a second device joins
// the first one's mixer instead of opening it again.
struct TOpenOutput {
  TBackend* backend;
  std::shared_ptr<TSoundMixer> mixer;
  int users;
};

std::mutex& OutputsMutex() {
  static std::mutex mutex;
  return mutex;
}

std::vector<TOpenOutput>& Outputs() {
  static std::vector<TOpenOutput> outputs;
  return outputs;
}

} // namespace

TDXSound::TDXSound(TComponent* owner)
    : TComponent(owner), mixer_(std::make_shared<TSoundMixer>()) {}

TDXSound::~TDXSound() {
  Finalize();
  // The lists forget the device; their waves have stopped with Finalize.
  for (TDXWaveList* list : waveLists_)
    list->sound_ = nullptr;
}

void TDXSound::Loaded() {
  if (AutoInitialize)
    Initialize();
}

void TDXSound::Initialize() {
  if (initialized_)
    return;
  initialized_ = true;
  if (Application == nullptr)
    return;
  TBackend& backend = Application->Backend();
  const std::lock_guard<std::mutex> guard(OutputsMutex());
  auto& outputs = Outputs();
  const auto open = std::find_if(outputs.begin(), outputs.end(),
                                 [&](const TOpenOutput& o) { return o.backend == &backend; });
  if (open != outputs.end()) {
    mixer_ = open->mixer;
    ++open->users;
    backend_ = &backend;
  } else if (backend.OpenAudio(*mixer_)) {
    outputs.push_back(TOpenOutput{&backend, mixer_, 1});
    backend_ = &backend;
  }
}

void TDXSound::Finalize() {
  // The music leaves the mixer first, while the output it plays through is still open.
  DetachMusic();
  if (backend_ != nullptr) {
    {
      TAudioLock lock(backend_);
      mixer_->StopAll(this);
    }
    const std::lock_guard<std::mutex> guard(OutputsMutex());
    auto& outputs = Outputs();
    const auto open = std::find_if(outputs.begin(), outputs.end(),
                                   [&](const TOpenOutput& o) { return o.backend == backend_; });
    if (open != outputs.end() && --open->users > 0) {
      // Others still play through the output: leave it open, with its mixer.
      mixer_ = std::make_shared<TSoundMixer>();
    } else {
      backend_->CloseAudio();
      if (open != outputs.end())
        outputs.erase(open);
    }
    backend_ = nullptr;
  }
  mixer_->StopAll(this);
  initialized_ = false;
}

TVoiceHandle TDXSound::Play(const TWave& wave, int volume, bool looped, int pan) {
  if (backend_ == nullptr || wave.Empty())
    return {};
  TAudioLock lock(backend_);
  return mixer_->Start(wave.SharedSamples(), volume, pan, masterVolume_, looped, this);
}

void TDXSound::Stop(TVoiceHandle voice) {
  TAudioLock lock(backend_);
  mixer_->Stop(voice, this);
}

void TDXSound::Stop(const TWave& wave) {
  if (wave.Empty())
    return;
  TAudioLock lock(backend_);
  mixer_->Stop(wave.SharedSamples().get(), this);
}

void TDXSound::StopAll() {
  TAudioLock lock(backend_);
  mixer_->StopAll(this);
}

void TDXSound::SetVolume(TVoiceHandle voice, int volume) {
  TAudioLock lock(backend_);
  mixer_->SetVolume(voice, this, volume);
}

void TDXSound::SetPan(TVoiceHandle voice, int pan) {
  TAudioLock lock(backend_);
  mixer_->SetPan(voice, this, pan);
}

bool TDXSound::IsPlaying(TVoiceHandle voice) const {
  TAudioLock lock(backend_);
  return mixer_->IsPlaying(voice, this);
}

int TDXSound::PlayingCount() const {
  TAudioLock lock(backend_);
  return mixer_->PlayingCount(this);
}

void TDXSound::SetMasterVolume(int volume) {
  masterVolume_ = std::clamp(volume, 0, 100);
  TAudioLock lock(backend_);
  mixer_->SetMaster(this, masterVolume_);
}

void TDXSound::AttachWaveList(TDXWaveList* list) {
  if (std::find(waveLists_.begin(), waveLists_.end(), list) == waveLists_.end())
    waveLists_.push_back(list);
}

void TDXSound::DetachWaveList(TDXWaveList* list) {
  waveLists_.erase(std::remove(waveLists_.begin(), waveLists_.end(), list), waveLists_.end());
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
    // Another device on the same output may have put its own music in since.
    if (mixer_->Music() == music_->stream_.get())
      mixer_->SetMusic(nullptr);
  }
  music_->device_ = nullptr;
  music_ = nullptr;
}

} // namespace tobrix
