#pragma once
#include <array>
#include <string_view>

// The screens `--at` opens, one row each: the command line's check and help read this table,
// GameApp picks the chapter from it and ScreenOpener opens the screen by its name.
struct AtScreen {
    // Where the screen is looked at: home, or a chapter when --chapter names none.
    enum class Over {
        Home,
        FirstChapter,              // the content's first chapter
        FirstOutfitChoiceChapter,  // the first chapter that offers an outfit choice
    };

    std::string_view name;
    std::string_view reached;  // how a player reaches it, for the help and the README
    Over over = Over::Home;
};

namespace AtScreens {
using Over = AtScreen::Over;

inline constexpr std::array All{
    AtScreen{"home", "nothing opened"},
    AtScreen{"book", "the carousel's open button on the first book that can be read"},
    AtScreen{"settings", "the corner button"},
    AtScreen{"reading", "the settings' page of reading comforts"},
    AtScreen{"shop", "the crystal counter, on its crystals tab"},
    AtScreen{"ingame-menu", "unfolded, over a chapter", Over::FirstChapter},
    AtScreen{"debug", "the developer menu's button"},
    AtScreen{"wardrobe", "the wardrobe over home"},
    AtScreen{"outfit-choice", "the story tapped on to an outfit choice and its first option pressed",
             Over::FirstOutfitChoiceChapter},
    AtScreen{"history", "the story tapped on past its first choice, then the history button", Over::FirstChapter},
};

// The row of `name`; null when no screen has that name.
inline const AtScreen* Find(std::string_view name) {
    for (const AtScreen& screen : All)
        if (screen.name == name) return &screen;
    return nullptr;
}

// Hands the names to the command line, before any parse.
void GiveToCommandLine();
}  // namespace AtScreens
