/*
 * Plays tracks on two audio sources and crossfades between them. The sources do not swap roles: a
 * new track goes to the active source unless that one is still playing, in which case it goes to
 * the buffer while the active one fades out. Each source has its own fade tween, killed before the
 * source gets a new clip. Play skips a request for the name it started last, which it keeps in
 * _activeClip.
 */
#include "stage/MusicPlayer.h"

#include <memory>

#include "platform/audio/AudioClipRequest.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"

using platform::AudioClip;
using platform::AudioClipPtr;
using platform::AudioSource;

platform::AudioClipPtr MusicPlayer::GetClip(std::string_view name) {
    AudioClip::UnloadUnused();
    return AudioClip::Load("Audio/" + std::string(name));
}

AudioSource* MusicPlayer::Source(Which which) const {
    return which == Which::Active ? _activeSource.get() : _bufferSource.get();
}

bool MusicPlayer::EnsureSources() {
    if (_activeSource.Exists() && _bufferSource.Exists()) return true;
    if (IsDestroying()) return false;
    platform::Log::Warning("MusicPlayer on node \"" + node().name() +
                           "\" has no music sources wired; using sources of its own");
    // Only a missing source is added, so one that is already wired stays in use.
    for (auto* field : {&_activeSource, &_bufferSource}) {
        if (field->Exists()) continue;
        auto* source = node().AddComponent<AudioSource>();
        source->SetGroup(_mixer);
        *field = source;
    }
    return true;
}

void MusicPlayer::FadeOut(Which which, float duration) {
    FadeOf(which).Kill();
    AudioSource* source = Source(which);
    FadeOf(which) = platform::DOFade(*source, 0.0f, duration);
    FadeOf(which)->OnComplete([source] { source->SetClip(nullptr); });  // the tween dies with the source
}

void MusicPlayer::FadeOutMusic(float duration) {
    for (Which which : {Which::Active, Which::Buffer}) {
        AudioSource* source = Source(which);
        if (source && source->isPlaying()) FadeOut(which, duration);
    }
    // Without this, Play would take the same track for one still playing and return at once.
    _activeClip.clear();
}

void MusicPlayer::StartTrack(Which which, bool loop, float delay) {
    AudioSource* source = Source(which);
    FadeOf(which).Kill();
    source->SetVolume(0);
    source->PlayDelayed(delay);
    source->SetLoop(loop);
    FadeOf(which) = platform::DOFade(*source, 1.0f, _fadeDuration);
}

void MusicPlayer::Play(std::string_view newMusic, bool loop, float delay) {
    if (newMusic.empty() || newMusic == _activeClip) return;
    if (!EnsureSources()) return;

    Which target;
    if (_activeSource->isPlaying()) {
        // Loaded before either source is touched, so a missing clip leaves the current track
        // playing.
        AudioClipPtr clip = GetClip(newMusic);
        if (!clip) {
            platform::Log::Error("Clip " + std::string(newMusic) + " is not exist");
            return;
        }
        // An old fade-out of the buffer must not finish after this point, as its end step would
        // take the new clip away.
        FadeOf(Which::Buffer).Kill();
        _bufferSource->SetClip(std::move(clip));
        FadeOut(Which::Active, _fadeDuration);
        target = Which::Buffer;
    } else {
        if (_bufferSource->isPlaying()) FadeOut(Which::Buffer, _fadeDuration);
        AudioClipPtr clip = GetClip(newMusic);
        if (!clip) {
            // The buffer's fade-out goes on: the music falls silent.
            platform::Log::Error("Clip " + std::string(newMusic) + " is not exist");
            return;
        }
        FadeOf(Which::Active).Kill();
        _activeSource->SetClip(std::move(clip));
        target = Which::Active;
    }
    StartTrack(target, loop, delay);
    // Set only once the track has started, so a name that failed to load can be asked for again.
    _activeClip = std::string(newMusic);
}

// The name is taken by value because the routine may outlive the caller's string. Once the load is
// done, the clip replaces whatever the active source plays, with no crossfade, and the buffer is
// left alone.
platform::Routine MusicPlayer::PrepareCLip(std::string name, float delay, bool loop) {
    AudioClip::UnloadUnused();
    std::shared_ptr<platform::AudioClipRequest> request = AudioClip::LoadAsync("Audio/" + name);
    while (!request->isDone()) co_await platform::NextFrame();
    if (!EnsureSources()) co_return;
    FadeOf(Which::Active).Kill();
    _activeSource->SetClip(request->asset());
    StartTrack(Which::Active, loop, delay);
}

void MusicPlayer::CheckWiring(WiringReport& report) const {
    report.Need(*this, _activeSource.Exists() && _bufferSource.Exists(), "music sources");
}
