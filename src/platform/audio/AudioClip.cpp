#include "platform/audio/AudioClip.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioClipLoader.h"
#include "platform/audio/AudioClipRequest.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"

namespace platform {

AudioClip::AudioClip(std::string name, float length, void* deviceSound)
    : name_(std::move(name)), length_(std::isfinite(length) ? std::max(length, 0.0f) : 0.0f),
      deviceSound_(deviceSound) {}

AudioClip::~AudioClip() { AudioDevice::FreeSound(deviceSound_); }

AudioClipPtr AudioClip::CreateSilent(std::string name, float length) {
    return std::make_shared<AudioClip>(std::move(name), length);
}

AudioClipPtr AudioClip::Load(std::string_view path) {
    if (auto* system = AudioSystem::CurrentOrNull()) return system->clips().Load(path);
    Log::Error("Audio clip " + std::string(path) + " cannot be loaded: no audio system");
    return nullptr;
}

std::shared_ptr<AudioClipRequest> AudioClip::LoadAsync(std::string_view path) {
    if (auto* system = AudioSystem::CurrentOrNull()) return system->clips().LoadAsync(path);
    Log::Error("Audio clip " + std::string(path) + " cannot be loaded: no audio system");
    auto failed = std::make_shared<AudioClipRequest>();
    failed->Complete();
    return failed;
}

int AudioClip::UnloadUnused() {
    if (auto* system = AudioSystem::CurrentOrNull()) return system->clips().UnloadUnused();
    return 0;
}

}  // namespace platform
