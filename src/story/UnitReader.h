#pragma once
#include <string>

#include "foundation/Wiring.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

class StoryUnit;
class StoryUnitIndexer;

// Turns a unit into phrase events: each read announces the unit's next phrase in the current
// language, or that it has none left; a choice unit announces all its choices at once. It
// presents nothing itself.
class UnitReader : public platform::Component, public IWired {
public:
    // The parts its builder hands it that it lacks.
    void CheckWiring(WiringReport& report) const override;

    // A phrase of a unit is ready to present.
    platform::Event<const std::string&, const StoryUnit&, int> UnitReaded;
    // One choice of a choice unit is ready to present; the int is the choice index.
    platform::Event<const std::string&, int, const StoryUnit&> VariantPrepared;
    // The unit being read has no phrase left.
    platform::Event<> UnitPhrasesEnded;
    // The unit being read asks for the wardrobe tutorial (at every read of it).
    platform::Event<> NeedCustomizationTutorial;

    // Reads the next phrase of `unit` one frame after it is started. The caller starts it and
    // never starts a second read before the first one has been presented.
    platform::Routine ReadUnit(const StoryUnit& unit);
    // Announces every choice of `unit`, synchronously, from the first.
    void PrepareVariants(const StoryUnit& unit);
    // As if the phrases of `unit` up to `index` had been read: the next read goes on after it.
    void PlaceAt(const StoryUnit& unit, int index);
    // The text of a phrase as a read gives it (localized unless developers turned that off).
    std::string PhraseOf(const StoryUnit& unit, int index) const { return TextOf(unit, index); }

    void SetIndexer(StoryUnitIndexer* indexer);
    // Cleared by developers to read the authored phrases instead of the localized ones.
    void SetUseLocalization(bool use) { _useLocalization = use; }
    bool UseLocalization() const { return _useLocalization; }
    const std::string& Phrase() const { return _phrase; }

protected:
    // Takes the indexer on the same node when none was wired.
    void Awake() override;

private:
    bool TryReadPhrase(const StoryUnit& unit, int& index);
    std::string TextOf(const StoryUnit& unit, int index) const;

    platform::Ref<StoryUnitIndexer> _indexer;
    bool _useLocalization = true;
    std::string _phrase;
};
