#pragma once
#include <string>
#include <string_view>

#include "foundation/Wiring.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioGroup.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/core/Tween.h"

// Background music by clip name ("Audio/" + name), cross-faded between two sources that take
// turns: whichever source is silent receives the next track while the other fades out.
// Reached as Singleton<MusicPlayer>::Instance().
//
// Wiring (scene builder): two AudioSource components routed to AudioGroup::Music go into
// _activeSource and _bufferSource, and _fadeDuration gets the length of every fade. A player
// left without sources (one the locator created, say) adds them to its own node on first use
// and says so in the log.
class MusicPlayer : public platform::Component, public IWired {
public:
    // The parts its builder hands it that it lacks.
    void CheckWiring(WiringReport& report) const override;

    // Changes the music. Nothing happens for an empty name or the track already asked for, so a
    // running track is never restarted.
    void Play(std::string_view newMusic, bool loop = true, float delay = 0);
    // Releases unreferenced clips, then loads "Audio/" + name; null when there is none.
    platform::AudioClipPtr GetClip(std::string_view name);
    // Loads a clip asynchronously and fades it in on _activeSource, leaving the name of the
    // current music alone. Start it with this player's StartCoroutine: it uses the player
    // after each wait.
    platform::Routine PrepareCLip(std::string name, float delay, bool loop);

    // The name of the music last asked for whose clip existed; empty at first and after
    // FadeOutMusic.
    const std::string& activeClip() const { return _activeClip; }

    // Fades whatever plays out over `duration` seconds and leaves the sources empty, so a scene
    // that goes away takes no music with it mid-sample.
    void FadeOutMusic(float duration);
    // A fade in or out is under way.
    bool IsFading() const { return _activeFade.IsActive() || _bufferFade.IsActive(); }

    // Authored. Only routes the sources this player creates for itself.
    platform::AudioGroup _mixer = platform::AudioGroup::Music;
    platform::Ref<platform::AudioSource> _activeSource;
    platform::Ref<platform::AudioSource> _bufferSource;
    float _fadeDuration = 1.0f;

private:
    enum class Which { Active, Buffer };
    platform::AudioSource* Source(Which which) const;
    platform::TweenHandle& FadeOf(Which which) { return which == Which::Active ? _activeFade : _bufferFade; }
    // One fade per source: a new one replaces the old, so an earlier fade-out can never empty a
    // source that has since been given the next track.
    void FadeOut(Which which, float duration);
    void StartTrack(Which which, bool loop, float delay);
    bool EnsureSources();

    std::string _activeClip;
    platform::TweenHandle _activeFade;
    platform::TweenHandle _bufferFade;
};
