#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "foundation/StoredKeys.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"

class BookProgressData;
class StoryPart;
class StoryUnit;
class UnitReader;
class UnitViewHandler;
class VariantButton;

// The phrases read in this chapter and the choices taken, oldest first, since the chapter was
// started: a chapter resumed from its saved part keeps the lines read before that part began
// (the part itself is read again). It keeps units and indices rather than texts, so the lines
// come out in the language of the moment, and keeps them in the preferences store under
// KeyFor(chapter). Records nothing while the history comfort is off.
//
// Wiring (scene builder): SetReader, SetViewHandler and SetChapter before the story's first
// frame (the part toggler then saves this chapter as the one being played).
class ReadingHistory : public platform::Component {
public:
    struct Line {
        std::string speaker;  // empty for the narrator and nameless speakers
        std::string text;
        bool choice = false;  // the choice taken, not a phrase
    };

    static std::string KeyFor(std::string_view chapter) { return StoredKeys::ChapterHistory.For(chapter); }

    void SetReader(UnitReader* reader);
    void SetViewHandler(UnitViewHandler* viewer);
    // Takes up the lines kept for `chapter` when its book's slot resumes it, or forgets them
    // when the chapter starts anew. `parts` are the chapter's parts, to find the units kept by
    // name; `progress` is the book's slot.
    void SetChapter(std::string chapter, const std::vector<const StoryPart*>& parts, const BookProgressData* progress);

    // Every line so far, in the current language.
    std::vector<Line> Lines() const;
    size_t size() const { return _entries.size(); }

    // A line was added.
    platform::Event<> Changed;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    struct Entry {
        const StoryUnit* unit;  // story content outlives the scene
        int index;
        bool choice;
    };
    void Subscribe();
    void OnUnitReaded(const std::string& phrase, const StoryUnit& unit, int index);
    void OnVariantPrepared(const std::string& phrase, int index, const StoryUnit& unit);
    void OnVariantChosen(int index, VariantButton* button);
    void Add(Entry entry);
    // Marks where the part the slot saved began, when it is a new one.
    void NoteSavedPart();
    // The slot's saved part, as stored.
    std::string SavedPart() const;
    void Save() const;

    platform::Ref<UnitReader> _reader;
    platform::Ref<UnitViewHandler> _viewer;
    std::vector<Entry> _entries;
    std::string _chapter;
    const BookProgressData* _progress = nullptr;
    // Where the saved part began: the lines before it are what a resume keeps.
    std::string _checkpointPart;
    size_t _checkpointAt = 0;
    const StoryUnit* _offered = nullptr;  // the choice unit whose buttons are up
    std::vector<platform::ScopedConnection> _connections;
    std::vector<platform::ScopedConnection> _buttonConnections;
};
