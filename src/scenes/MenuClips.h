#pragma once
#include <array>
#include <string>
#include <string_view>

#include "platform/audio/AudioClip.h"

// The clips the menus play, by name under "Audio/". The start checks require every one of
// them, so a menu never falls silent for a missing file.
namespace MenuClips {

inline constexpr std::string_view Open = "ui_open";        // home, shop and settings opening
inline constexpr std::string_view Back = "ui_back";        // the corner button going back
inline constexpr std::string_view Tick = "ui_tick";        // a volume slider moved, a language picked
inline constexpr std::string_view Buy = "ui_buy";          // the wardrobe's buy
inline constexpr std::string_view OpenBook = "page_turn";  // a book opened from home
inline constexpr std::string_view Landing = "chime";       // a crystal landing in its counter

inline constexpr std::array<std::string_view, 6> All{Open, Back, Tick, Buy, OpenBook, Landing};

inline platform::AudioClipPtr Load(std::string_view name) {
    return platform::AudioClip::Load("Audio/" + std::string(name));
}

}  // namespace MenuClips
