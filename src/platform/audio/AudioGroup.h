#pragma once

namespace platform {

// The mixer group a source plays through; each group has one exposed volume parameter.
enum class AudioGroup {
    Music,    // "MusicVolume"
    Effects,  // "EffectsVolume"
};

}  // namespace platform
