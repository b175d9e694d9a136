/*
 * Steps through a unit by asking the indexer for the next index, fetches the text for it and
 * raises it as an event. ReadUnit handles one phrase per run, PrepareVariants walks all choices in
 * one call, and PlaceAt only advances the indexer. The indexer holds the reading position, so
 * these calls affect one another.
 */
#include "story/UnitReader.h"

#include "platform/core/Log.h"
#include "content/StoryUnit.h"
#include "story/StoryUnitIndexer.h"

void UnitReader::Awake() {
    if (!_indexer) _indexer = GetComponent<StoryUnitIndexer>();
}

void UnitReader::SetIndexer(StoryUnitIndexer* indexer) { _indexer = indexer; }

platform::Routine UnitReader::ReadUnit(const StoryUnit& unit) {
    // The routine may be hosted by another component; it must not outlive this one.
    platform::Ref<UnitReader> self(this);
    // The unit is held by reference across the frame wait below, so the caller must keep it alive
    // until the routine ends.
    if (StoryUnitIndexer* indexer = _indexer.get()) indexer->Init(unit);
    if (unit.NeedCustomizationTutorial()) NeedCustomizationTutorial.Raise();
    co_await platform::NextFrame();
    if (!self.Exists()) co_return;

    int index = -1;
    if (TryReadPhrase(unit, index)) {
        // Listeners get their own copy: one of them may start the next read.
        const std::string phrase = _phrase;
        UnitReaded.Raise(phrase, unit, index);
    } else {
        UnitPhrasesEnded.Raise();
    }
}

bool UnitReader::TryReadPhrase(const StoryUnit& unit, int& index) {
    StoryUnitIndexer* indexer = _indexer.get();
    if (!indexer) {
        platform::Log::Error("UnitReader has no StoryUnitIndexer");
        index = -1;
        return false;
    }
    index = indexer->GetNextIndex();
    // A negative index is the indexer's sign that nothing is left; ReadUnit then raises
    // UnitPhrasesEnded.
    if (index < 0) return false;
    _phrase = TextOf(unit, index);
    if (!_useLocalization) platform::Log::Error("used non localized phrase " + _phrase);
    return true;
}

std::string UnitReader::TextOf(const StoryUnit& unit, int index) const {
    return _useLocalization ? unit.GetLocalizedPhrase(index) : unit.GetPhrase(index);
}

void UnitReader::PlaceAt(const StoryUnit& unit, int index) {
    StoryUnitIndexer* indexer = _indexer.get();
    if (!indexer) {
        platform::Log::Error("UnitReader has no StoryUnitIndexer");
        return;
    }
    indexer->Restart(unit);
    // After the restart, index 2 takes three steps, for phrases 0, 1 and 2; index -1 takes none.
    // The unit's length caps the steps.
    for (int i = 0; i <= index && i < unit.Lenght(); ++i) indexer->GetNextIndex();
}

void UnitReader::PrepareVariants(const StoryUnit& unit) {
    StoryUnitIndexer* indexer = _indexer.get();
    if (!indexer) {
        platform::Log::Error("UnitReader has no StoryUnitIndexer");
        return;
    }
    indexer->Restart(unit);
    const int choices = unit.Lenght();
    for (int i = 0; i < choices; ++i) {
        const int index = indexer->GetNextIndex();
        // If the indexer runs out early, the loop position serves as the phrase index, so each
        // choice is still announced.
        _phrase = TextOf(unit, index < 0 ? i : index);
        const std::string phrase = _phrase;
        VariantPrepared.Raise(phrase, i, unit);
    }
}

void UnitReader::CheckWiring(WiringReport& report) const {
    report.Need(*this, _indexer.Exists() || GetComponent<StoryUnitIndexer>(), "StoryUnitIndexer");
}
