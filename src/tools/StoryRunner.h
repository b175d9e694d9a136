#pragma once
#include <memory>
#include <string>
#include <vector>

class BookInformation;
class GameContent;

// Plays the real game without a window: the home scene, the book panel, each chapter scene
// with its story components, the wallet and the ads, driven by autoplay with a chooser. Nothing
// is drawn, so no picture is decoded; the frame steps are long, so waits pass in a few frames.
// Each run starts a new player: an empty store and a new engine; the content, its tables and
// the picture cache are kept from run to run.
class StoryRunner {
public:
    explicit StoryRunner(std::shared_ptr<GameContent> content);
    ~StoryRunner();
    StoryRunner(const StoryRunner&) = delete;
    StoryRunner& operator=(const StoryRunner&) = delete;

    struct Run {
        std::vector<int> choices;  // the option taken at each choice
        std::vector<int> options;  // how many each offered
        std::string transcript;    // the game's transcript lines, with a "picked" line after each choice
        bool cameHome = false;
        std::string stuckAt;       // why it got stuck, when it did
    };

    // From home, a new player plays `book` through, taking `choices` in turn (the first option
    // past their end). With `chapterScene` set, only that chapter is played, from its start.
    Run Play(const BookInformation* book, const std::string& chapterScene, const std::vector<int>& choices);

    // Game seconds a frame lasts.
    static constexpr float StepSeconds = 0.25f;

private:
    std::shared_ptr<GameContent> content_;
};
