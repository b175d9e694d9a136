#pragma once
#include <string>
#include <string_view>

#include "books/SceneReference.h"

// The names and paths of the game's scenes. Chapter scenes are named by the books file; their
// paths keep them apart from the two fixed scenes.
struct SceneNames {
    SceneNames() = delete;
    static constexpr std::string_view Home = "Home";
    static constexpr std::string_view HomePath = "Scenes/Home";
    static constexpr std::string_view Customization = "Customization";
    static constexpr std::string_view CustomizationPath = "Scenes/Customization";

    static std::string ChapterPath(std::string_view scene) { return "Scenes/Chapters/" + std::string(scene); }
    static SceneReference HomeReference() { return {std::string(Home), std::string(HomePath)}; }
    static SceneReference CustomizationReference() {
        return {std::string(Customization), std::string(CustomizationPath)};
    }
};
