#pragma once
#include <map>
#include <set>
#include <string>
#include <vector>

class GameContent;

struct StoredKey;

// What a player's save holds names of, from one version of the content: the chapter scenes of
// each book (by progress slot), the parts a chapter saves as the player's place, the outfit
// GUIDs, the fork keys written and read, and every stored key the game reads under it.
struct SaveView {
    struct Book {
        std::string name;
        std::vector<std::string> chapters;
    };
    std::map<std::string, Book> books;                           // by progress slot ("Book_1")
    std::map<std::string, std::vector<std::string>> savedParts;  // by chapter scene
    std::map<std::string, std::string> skins;                    // GUID -> skin name
    std::set<std::string> keysWritten;
    std::set<std::string> keysRead;
    // Every key of StoredKeys made from this content's names, with the name it was made from.
    struct Key {
        const StoredKey* stored = nullptr;
        std::string of;
    };
    std::map<std::string, Key> keys;

    static SaveView Of(const GameContent& content);
};

namespace SaveCheck {

// One line per thing a save made with `before` would lose under `after`, in a stable order.
std::vector<std::string> Losses(const SaveView& before, const SaveView& after);

}  // namespace SaveCheck
