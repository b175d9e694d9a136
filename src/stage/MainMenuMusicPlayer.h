#pragma once
#include "foundation/Wiring.h"
#include "platform/core/Component.h"
#include "content/AudioData.h"

// Starts a random track of the home screen's list each time the home menu is shown; a track
// that already plays goes on undisturbed.
//
// Wiring (scene builder): _audioData points at the home-screen list (a data asset, which
// outlives the scene). Without a list nothing plays.
class MainMenuMusicPlayer : public platform::Component, public IWired {
public:
    // The parts its builder hands it that it lacks.
    void CheckWiring(WiringReport& report) const override;

    const AudioData* _audioData = nullptr;

protected:
    void OnEnable() override;
};
