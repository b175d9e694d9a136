#pragma once
#include <map>
#include <string>
#include <string_view>

#include "foundation/StoredKeys.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"

class StoryUnit;
class StoryUnitIndexer;
class UnitViewHandler;

// Which phrases of one chapter the player has seen fully on screen, on this play or any
// earlier one: per unit (by its name), how many of its phrases from the first. Kept in the
// preferences store under KeyFor(chapter), written when a phrase is seen for the first time.
// Records nothing while the auto and skip comfort is off.
//
// Wiring (scene builder): SetChapter, SetViewHandler and SetIndexer before the node is enabled.
class ReadUnits : public platform::Component {
public:
    static std::string KeyFor(std::string_view chapter) { return StoredKeys::ChapterReadUnits.For(chapter); }

    // Reads the chapter's record; a damaged one is logged and starts empty.
    void SetChapter(std::string chapter);
    void SetViewHandler(UnitViewHandler* viewer);
    void SetIndexer(StoryUnitIndexer* indexer);

    bool IsRead(const StoryUnit& unit, int index) const;
    void MarkRead(const StoryUnit& unit, int index);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnUnitViewed();
    void Subscribe();
    void Save() const;

    std::string _chapter;
    std::map<std::string, int, std::less<>> _readCounts;
    platform::Ref<UnitViewHandler> _viewer;
    platform::Ref<StoryUnitIndexer> _indexer;
    platform::ScopedConnection _viewed;
};
