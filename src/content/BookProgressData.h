#pragma once
#include <string>

#include "foundation/ConstantKeys.h"

class StoryPart;

// Where the player is inside the current chapter of a book: the story part, the chapter scene
// and the music, kept in the preferences store under the slot's name ("Book_1", "Book_1_scene",
// "Book_1_music"). Books that share a slot share this position.
class BookProgressData {
public:
    BookProgressData() = default;
    explicit BookProgressData(ConstantKeys::SaverKeys key, std::string name = {})
        : _name(std::move(name)), _key(key) {}

    const std::string& name() const { return _name; }
    ConstantKeys::SaverKeys Key() const { return _key; }

    void SavePart(const StoryPart& part);
    // Saves the name of the active scene.
    void SaveScene();
    void SaveMusic(const std::string& music);
    // False (with an error logged) and an empty text when nothing was saved yet.
    bool TryReadPart(std::string& part);
    bool TryReadScene(std::string& name);
    bool TryReadMusic(std::string& music);
    // Back to the start of a chapter: part "Part_1", no music; the saved scene stays.
    void Clear();

    // Mirrors of the last value read or written; the store holds the truth.
    const std::string& CurrentPart() const { return _currentPart; }
    const std::string& CurrentScene() const { return _currentScene; }
    const std::string& CurrentMusic() const { return _currentMusic; }

    // The preferences keys of the slot.
    std::string PartKey() const;
    std::string SceneKey() const;
    std::string MusicKey() const;

private:
    friend class BookCatalogue;
    std::string _name;
    ConstantKeys::SaverKeys _key = ConstantKeys::SaverKeys::Book_1;
    std::string _currentPart;
    std::string _currentScene;
    std::string _currentMusic;
};
