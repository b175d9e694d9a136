/*
 * Builds clips and sets the decoding state each one starts in; AudioClipLoader moves that state on
 * as samples arrive. The static loading calls keep nothing themselves and go through the loader of
 * the current AudioSystem. A clip owns its device sound and gives it back when its last reference
 * goes.
 */
#include "platform/audio/AudioClip.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioClipLoader.h"
#include "platform/audio/AudioClipRequest.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"

namespace platform {

namespace {
// NaN, infinite and negative lengths become 0. The finite test has to come first, because
// std::max(NaN, 0.0f) would return the NaN.
float ValidLength(float length) { return std::isfinite(length) ? std::max(length, 0.0f) : 0.0f; }
}  // namespace

AudioClip::AudioClip(std::string name, float length, void* deviceSound)
    : name_(std::move(name)), length_(ValidLength(length)), deviceSound_(deviceSound),
      decoding_(deviceSound ? Decoding::Done : Decoding::NotNeeded) {}

// An empty path leaves the clip at NotNeeded, so AudioClipLoader::RequestSound passes over it;
// NotStarted is the one state it queues.
AudioClip::AudioClip(std::string name, float length, std::filesystem::path file)
    : name_(std::move(name)), length_(ValidLength(length)), file_(std::move(file)),
      decoding_(file_.empty() ? Decoding::NotNeeded : Decoding::NotStarted) {}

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
    // Completed on the spot with a null asset, as no loader is there to pump it.
    auto failed = std::make_shared<AudioClipRequest>();
    failed->Complete();
    return failed;
}

int AudioClip::UnloadUnused() {
    if (auto* system = AudioSystem::CurrentOrNull()) return system->clips().UnloadUnused();
    return 0;
}

}  // namespace platform
