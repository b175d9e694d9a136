#pragma once
#include <memory>
#include <string>

namespace platform {
class SceneManager;
}
class GameContent;

// Registers every scene of the game with the scene manager, by name: the home scene, the
// wardrobe scene and one scene per chapter the books list (named as the books file names it).
// The builders share `content`, which the registrations keep alive.
class GameScenes {
public:
    GameScenes() = delete;
    static void Register(platform::SceneManager& scenes, std::shared_ptr<GameContent> content);

    static constexpr const char* Launch = "Launch";
    // A bare first scene, holding only the persistent layer (menus closed), that opens the
    // chapter `chapterScene` of its book through the scene flow. False when no book has it.
    static bool RegisterLaunch(platform::SceneManager& scenes, std::shared_ptr<GameContent> content,
                               const std::string& chapterScene);
};
