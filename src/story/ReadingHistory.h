#pragma once
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"

class StoryUnit;
class UnitReader;
class UnitViewHandler;
class VariantButton;

// The phrases read in this chapter in this run, and the choices taken, oldest first. It keeps
// units and indices rather than texts, so the lines come out in the language of the moment.
// Records nothing while the history comfort is off.
//
// Wiring (scene builder): SetReader and SetViewHandler before the node is enabled.
class ReadingHistory : public platform::Component {
public:
    struct Line {
        std::string speaker;  // empty for the narrator and nameless speakers
        std::string text;
        bool choice = false;  // the choice taken, not a phrase
    };

    void SetReader(UnitReader* reader);
    void SetViewHandler(UnitViewHandler* viewer);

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

    platform::Ref<UnitReader> _reader;
    platform::Ref<UnitViewHandler> _viewer;
    std::vector<Entry> _entries;
    const StoryUnit* _offered = nullptr;  // the choice unit whose buttons are up
    std::vector<platform::ScopedConnection> _connections;
    std::vector<platform::ScopedConnection> _buttonConnections;
};
