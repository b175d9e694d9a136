#include "story/ReadingHistory.h"

#include "content/StoryUnit.h"
#include "localization/ReadingComforts.h"
#include "platform/store/LocalizationTable.h"
#include "story/Bubble.h"
#include "story/UnitReader.h"
#include "story/UnitViewHandler.h"
#include "story/VariantButton.h"

void ReadingHistory::SetReader(UnitReader* reader) {
    _reader = reader;
    if (isActiveAndEnabled()) Subscribe();
}

void ReadingHistory::SetViewHandler(UnitViewHandler* viewer) {
    _viewer = viewer;
    if (isActiveAndEnabled()) Subscribe();
}

void ReadingHistory::OnEnable() { Subscribe(); }

void ReadingHistory::OnDisable() {
    _connections.clear();
    _buttonConnections.clear();
}

void ReadingHistory::Subscribe() {
    _connections.clear();
    if (UnitReader* reader = _reader.get()) {
        _connections.push_back(reader->UnitReaded.Connect(this, &ReadingHistory::OnUnitReaded));
        _connections.push_back(reader->VariantPrepared.Connect(this, &ReadingHistory::OnVariantPrepared));
    }
}

void ReadingHistory::OnUnitReaded(const std::string& phrase, const StoryUnit& unit, int index) {
    // An empty phrase shows no bubble, so it was never read.
    if (!phrase.empty()) Add({&unit, index, false});
}

// Runs after the view handler made the choice's button. The choice is taken at the button
// itself: the handler's completion comes a frame later, when a next choice may be up already.
void ReadingHistory::OnVariantPrepared(const std::string&, int index, const StoryUnit& unit) {
    if (index == 0) _buttonConnections.clear();
    _offered = &unit;
    UnitViewHandler* viewer = _viewer.get();
    if (!viewer || viewer->Buttons().empty()) return;
    if (VariantButton* button = viewer->Buttons().back().get())
        _buttonConnections.push_back(button->VariantChosen().Connect(this, &ReadingHistory::OnVariantChosen));
}

void ReadingHistory::OnVariantChosen(int index, VariantButton*) {
    if (_offered) Add({_offered, index, true});
    _offered = nullptr;
}

void ReadingHistory::Add(Entry entry) {
    if (!ReadingComforts::Current().history) return;
    _entries.push_back(entry);
    Changed.Raise();
}

std::vector<ReadingHistory::Line> ReadingHistory::Lines() const {
    const UnitReader* reader = _reader.get();
    const bool localized = !reader || reader->UseLocalization();
    std::vector<Line> lines;
    lines.reserve(_entries.size());
    for (const Entry& e : _entries) {
        Line line;
        line.choice = e.choice;
        line.text = localized ? e.unit->GetLocalizedPhrase(e.index) : e.unit->GetPhrase(e.index);
        if (!e.choice && e.unit->GetType(e.index) != ConstantKeys::PhraseTypes::Author)
            line.speaker = platform::LocalizationTable::Localize(Bubble::FindNameToView(e.unit->Character()));
        lines.push_back(std::move(line));
    }
    return lines;
}
