/*
 * Sounds effects through one AudioSource by two routes. A name is loaded as a clip and becomes the
 * source's own clip, while a clip handed over is layered on top as a one-shot, with its repeats
 * counted and turned down. Both routes get the source from EnsureSource and stay silent when it
 * returns null.
 */
#include "stage/SoundPlayer.h"

#include <string>

#include "platform/core/Log.h"
#include "platform/core/Node.h"

using platform::AudioClip;
using platform::AudioSource;

void SoundPlayer::Awake() { _source = GetComponent<AudioSource>(); }

AudioSource* SoundPlayer::EnsureSource() {
    if (_source.Exists()) return _source.get();
    // During teardown no component is added to the node; callers take the null as nothing to play.
    if (IsDestroying()) return nullptr;
    _source = GetComponent<AudioSource>();
    if (!_source.Exists()) {
        platform::Log::Warning("SoundPlayer on node \"" + node().name() +
                               "\" has no AudioSource; using one of its own");
        auto* created = node().AddComponent<AudioSource>();
        created->SetGroup(_mixer);
        _source = created;
    }
    return _source.get();
}

platform::AudioClipPtr SoundPlayer::GetClip(std::string_view name) {
    AudioClip::UnloadUnused();
    return AudioClip::Load("Audio/" + std::string(name));
}

void SoundPlayer::Play(std::string_view clipName) {
    if (clipName.empty()) return;
    platform::AudioClipPtr clip = GetClip(clipName);
    if (!clip) {
        platform::Log::Error("Clip " + std::string(clipName) + " is not exist");
        return;
    }
    // Reached only with a loaded clip, so a wrong name leaves the current effect sounding.
    AudioSource* source = EnsureSource();
    if (!source) return;
    source->SetClip(std::move(clip));
    source->Play();
}

void SoundPlayer::Play(platform::AudioClipPtr clip) {
    AudioSource* source = EnsureSource();
    if (!source) return;
    if (!clip) {
        source->PlayOneShot(nullptr);  // warns
        return;
    }
    auto sounding = [&] {
        int count = 0;
        for (const auto& shot : source->oneShots()) count += shot.clip == clip.get();
        return count;
    };
    // The lead voice (full gain) is kept: a stacked one makes room, so a burst stays at level.
    while (sounding() >= kVoicesPerClip) {
        // The first attempt targets a voice at kStackedGain; the second takes the oldest at any
        // gain, so the count drops even when no stacked voice is left. With voices at 1.0 and 0.3,
        // a third request stops the 0.3 one and starts at 0.3 itself.
        if (!source->StopOldestOneShot(*clip, kStackedGain)) source->StopOldestOneShot(*clip);
    }
    // Counted again after the stops, and before the move below empties the clip that the lambda
    // compares against.
    const float gain = sounding() > 0 ? kStackedGain : 1.0f;
    source->PlayOneShot(std::move(clip), gain);
}
