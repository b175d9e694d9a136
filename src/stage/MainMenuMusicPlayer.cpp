/*
 * Picks one track at random whenever the component is enabled and hands it to the shared
 * MusicPlayer to loop without delay.
 */
#include "stage/MainMenuMusicPlayer.h"

#include "foundation/Singleton.h"
#include "platform/core/Log.h"
#include "platform/store/Random.h"
#include "stage/MusicPlayer.h"

void MainMenuMusicPlayer::OnEnable() {
    if (!_audioData) {
        platform::Log::Warning("MainMenuMusicPlayer has no track list; the home screen stays silent");
        return;
    }
    const auto& clips = _audioData->Clips();
    if (clips.empty()) return;
    // The result indexes the list, so the upper bound has to be exclusive: three clips give 0 to
    // 2.
    const int i = platform::Random::Range(0, static_cast<int>(clips.size()));
    if (MusicPlayer* player = Singleton<MusicPlayer>::Instance()) player->Play(clips[static_cast<size_t>(i)], true, 0);
}

void MainMenuMusicPlayer::CheckWiring(WiringReport& report) const {
    report.Need(*this, _audioData != nullptr, "track list");
}
