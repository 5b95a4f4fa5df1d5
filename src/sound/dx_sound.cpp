#include <tobrix/sound/dx_sound.h>

#include <tobrix/platform/application.h>
#include <tobrix/platform/backend.h>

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

} // namespace tobrix
