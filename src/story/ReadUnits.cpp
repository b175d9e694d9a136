/*
 * Keeps a count of seen phrases per unit and mirrors it to the preferences. Each UnitViewed signal
 * leads through OnUnitViewed to MarkRead, which saves the whole record when the count grows.
 * SetChapter comes first, because it clears the counts and names the key Save writes to.
 */
#include "story/ReadUnits.h"

#include "content/StoryUnit.h"
#include "platform/core/Log.h"
#include "platform/store/Json.h"
#include "platform/store/PlayerPrefs.h"
#include "story/ReadingComforts.h"
#include "story/StoryUnitIndexer.h"
#include "story/UnitViewHandler.h"

void ReadUnits::SetChapter(std::string chapter) {
    _chapter = std::move(chapter);
    // Cleared ahead of the early returns, so a chapter without a usable record does not inherit
    // the former chapter's counts.
    _readCounts.clear();
    const std::string saved = platform::PlayerPrefs::GetString(KeyFor(_chapter));
    if (saved.empty()) return;
    const platform::Json record = platform::Json::parse(saved, nullptr, false);
    if (!record.is_object()) {
        platform::Log::Warning("The read phrases of " + _chapter + " are damaged; they are dropped and counted from none");
        platform::PlayerPrefs::DeleteKey(KeyFor(_chapter));
        return;
    }
    // A bad count is skipped alone and the others are kept: {"a":3,"b":0} loads only a.
    for (const auto& [unit, count] : record.items())
        if (count.is_number_integer() && count.get<int>() > 0) _readCounts[unit] = count.get<int>();
}

void ReadUnits::SetViewHandler(UnitViewHandler* viewer) {
    _viewer = viewer;
    if (isActiveAndEnabled()) Subscribe();
}

void ReadUnits::SetIndexer(StoryUnitIndexer* indexer) { _indexer = indexer; }

void ReadUnits::OnEnable() { Subscribe(); }
void ReadUnits::OnDisable() { _viewed.Disconnect(); }

void ReadUnits::Subscribe() {
    // Dropping the old connection first also covers a null viewer, which leaves nothing connected.
    _viewed.Disconnect();
    if (UnitViewHandler* viewer = _viewer.get()) _viewed = viewer->UnitViewed.Connect(this, &ReadUnits::OnUnitViewed);
}

bool ReadUnits::IsRead(const StoryUnit& unit, int index) const {
    const auto found = _readCounts.find(unit.name());
    // The count is one past the last read index: with 3, indexes 0 to 2 are read and 3 is not.
    return index >= 0 && found != _readCounts.end() && index < found->second;
}

void ReadUnits::MarkRead(const StoryUnit& unit, int index) {
    // Going back never lowers the count: at 5, index 2 returns here without a write, while index 5
    // raises it to 6.
    if (index < 0 || IsRead(unit, index)) return;
    // Phrases are read in order, so a count from the first says which ones were seen.
    _readCounts[unit.name()] = index + 1;
    Save();
}

// The phrase fully on screen is the one the indexer stands at: no read starts before it is.
void ReadUnits::OnUnitViewed() {
    if (!ReadingComforts::Current().autoAndSkip) return;
    StoryUnitIndexer* indexer = _indexer.get();
    if (indexer && indexer->ActualUnit()) MarkRead(*indexer->ActualUnit(), indexer->Index());
}

void ReadUnits::Save() const {
    if (_chapter.empty()) return;
    platform::Json record = platform::Json::object();
    for (const auto& [unit, count] : _readCounts) record[unit] = count;
    platform::PlayerPrefs::SetString(KeyFor(_chapter), record.dump());
}
