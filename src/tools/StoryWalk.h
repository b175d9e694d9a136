#pragma once
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "foundation/ConstantKeys.h"

class BookInformation;
class ForkPart;
class GameContent;
class StoryChapter;
class StoryPart;
class VariantUnit;

// Plays the part sequence of chapters the way the chapter's part toggler does (the list in
// order, a choice leading to its alternative and striking the others, fork values written as
// parts are entered and forks resolved through the game's own fork code), without a stage or
// a clock. Each call to Walk plays one path: `choices` picks the option of each choice in turn,
// options past its end take the first one. Fork values live in the preferences store, which a
// walk clears when it starts (a new player's).
namespace StoryWalk {

// What a new player holds, and what the game gives and takes along a book.
struct Wallet {
    static constexpr int StartCrystals = 20;
    static constexpr int StartTickets = 2;
};

struct ChoiceTaken {
    const StoryPart* part = nullptr;       // the choice part
    const VariantUnit* unit = nullptr;
    int index = 0;
    int options = 0;
    const StoryPart* next = nullptr;       // the alternative it led to; null: the list goes on
    ConstantKeys::RewardButtons kind = ConstantKeys::RewardButtons::Free;
    int price = 0;
    int balanceBefore = 0;                 // crystals held when it was offered
};

struct ForkRead {
    const StoryPart* part = nullptr;       // the fork's part
    const ForkPart* fork = nullptr;
    bool written = false;                  // some part before it on this path wrote its key
    const StoryPart* line = nullptr;
};

// One step of a path, in playing order.
struct Step {
    enum class Kind { Chapter, Part, Choice, Fork, ChapterEnd, Stuck };
    Kind kind = Kind::Part;
    const StoryChapter* chapter = nullptr;
    int chapterNumber = 0;
    const StoryPart* part = nullptr;       // Part: the part played (a fork's line is its own step)
    ChoiceTaken choice;                    // Choice
    ForkRead fork;                         // Fork
    std::string why;                       // Stuck
};

struct Path {
    std::vector<Step> steps;
    std::vector<int> choices;              // the option taken at each choice
    std::vector<int> options;              // how many each offered
    int crystals = 0;                      // spent on choices
    int ads = 0;                           // rewarded advertisements watched for choices
    int tickets = 0;                       // chapters opened beyond those a new player has
    int outfits = 0;                       // outfit choices taken
    int shortfall = 0;                     // the most crystals missing at one paid choice
    bool stuck = false;
    bool cameHome = false;                 // the last chapter ran out of parts
};

struct ChapterRun {
    const StoryChapter* chapter = nullptr;
    int number = 0;                        // its number in the book, from 0
};

// Plays one path through `chapters` in order.
Path Walk(const std::vector<ChapterRun>& chapters, int startBoughtChapter, const std::vector<int>& choices);

// Plays every distinct path, each once, until `maxPaths` (0: no limit) have been played.
// Returns false when the limit stopped it.
bool WalkAll(const std::vector<ChapterRun>& chapters, int startBoughtChapter, size_t maxPaths,
             const std::function<void(const Path&)>& visit);

// The chapters of a book, in order, as the content has them.
std::vector<ChapterRun> BookChapters(const GameContent& content, const BookInformation& book);
// The chapter the book opens with for a new player already bought (its _startBuyedChapterNumber).
int StartBoughtChapter(BookInformation& book);

}  // namespace StoryWalk
