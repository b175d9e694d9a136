#pragma once
#include <string>

#include "platform/core/Component.h"

class BookProgressData;
class StoryPart;

// The chapter scene's access point to its book's in-chapter position (found through
// Singleton<ProgressSaver>). Reads give the empty text when nothing was saved.
class ProgressSaver : public platform::Component {
public:
    ProgressSaver() = default;
    explicit ProgressSaver(BookProgressData* data) : _data(data) {}

    void SetData(BookProgressData* data) { _data = data; }
    BookProgressData* Data() const { return _data; }

    void SavePart(const StoryPart& part);
    std::string ReadPart();
    void SaveScene();
    std::string ReadScene();
    void SaveMusic(const std::string& music);
    std::string ReadMusic();
    // Back to the start of the chapter; the phrase last seen is forgotten too.
    void Clear();

    // The phrase last seen (a record of the story runtime, kept as text under K + "_line"
    // beside the slot's keys). Reading gives the empty text when none is kept.
    void SaveLine(const std::string& record);
    std::string ReadLine() const;
    void ClearLine();
    std::string LineKey() const;

private:
    // False (with an error) when no slot was wired in, as for a saver the locator had to create.
    bool HasData() const;

    BookProgressData* _data = nullptr;
};
