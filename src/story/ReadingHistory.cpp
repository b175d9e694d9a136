#include "story/ReadingHistory.h"

#include <map>

#include "content/BookProgressData.h"
#include "content/ReachableParts.h"
#include "content/StoryPart.h"
#include "content/StoryUnit.h"
#include "content/VariantUnit.h"
#include "platform/core/Log.h"
#include "platform/store/Json.h"
#include "platform/store/LocalizationTable.h"
#include "platform/store/PlayerPrefs.h"
#include "story/Bubble.h"
#include "story/ReadingComforts.h"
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
    // Clearing first keeps one connection per signal, as both setters and OnEnable come through
    // here; a second would add each phrase twice.
    _connections.clear();
    if (UnitReader* reader = _reader.get()) {
        _connections.push_back(reader->UnitReaded.Connect(this, &ReadingHistory::OnUnitReaded));
        _connections.push_back(reader->VariantPrepared.Connect(this, &ReadingHistory::OnVariantPrepared));
    }
}

void ReadingHistory::OnUnitReaded(const std::string& phrase, const StoryUnit& unit, int index) {
    // Comes before Add, so the first phrase of a newly saved part falls after the checkpoint and
    // is not kept twice when the part is read again.
    NoteSavedPart();
    // An empty phrase shows no bubble, so it was never read.
    if (!phrase.empty()) Add({&unit, index, false});
}

// Runs after the view handler made the choice's button. The choice is taken at the button
// itself: the handler's completion comes a frame later, when a next choice may be up already.
void ReadingHistory::OnVariantPrepared(const std::string&, int index, const StoryUnit& unit) {
    // Index 0 begins a new set of options, so connections to the earlier buttons go before the new
    // ones are added.
    if (index == 0) {
        _buttonConnections.clear();
        NoteSavedPart();
    }
    _offered = &unit;
    UnitViewHandler* viewer = _viewer.get();
    if (!viewer || viewer->Buttons().empty()) return;
    if (VariantButton* button = viewer->Buttons().back().get())
        _buttonConnections.push_back(button->VariantChosen().Connect(this, &ReadingHistory::OnVariantChosen));
}

void ReadingHistory::OnVariantChosen(int index, VariantButton*) {
    if (_offered) Add({_offered, index, true});
    // Cleared so that a further click on the same set adds no second choice line.
    _offered = nullptr;
}

namespace {

// Every unit the chapter can reach, by name: its parts, the parts its choices lead to and the
// lines of its forks.
std::map<std::string, const StoryUnit*, std::less<>> UnitsByName(const std::vector<const StoryPart*>& parts) {
    std::map<std::string, const StoryUnit*, std::less<>> units;
    for (const StoryPart* part : ReachableParts(parts))
        for (const StoryUnit* unit : part->GetUnits())
            if (unit) units.emplace(unit->name(), unit);
    return units;
}

}  // namespace

void ReadingHistory::SetChapter(std::string chapter, const std::vector<const StoryPart*>& parts,
                                const BookProgressData* progress) {
    _chapter = std::move(chapter);
    _progress = progress;
    _entries.clear();
    _checkpointPart.clear();
    _checkpointAt = 0;
    if (!ReadingComforts::Current().history || !progress) return;
    const std::string key = KeyFor(_chapter);
    if (platform::PlayerPrefs::GetString(progress->SceneKey()) != _chapter) {
        // The chapter starts anew.
        if (platform::PlayerPrefs::HasKey(key)) platform::PlayerPrefs::DeleteKey(key);
        return;
    }
    const std::string saved = platform::PlayerPrefs::GetString(key);
    if (saved.empty()) return;
    const platform::Json record = platform::Json::parse(saved, nullptr, false);
    const auto* lines = record.is_object() && record.contains("lines") ? &record["lines"] : nullptr;
    if (!lines || !lines->is_array() || !record.value("at", platform::Json()).is_number_unsigned()) {
        platform::Log::Warning("The history of " + _chapter + " is damaged; it is dropped and starts empty");
        platform::PlayerPrefs::DeleteKey(key);
        return;
    }
    const auto units = UnitsByName(parts);
    const size_t keep = std::min<size_t>(record["at"].get<size_t>(), lines->size());
    for (size_t i = 0; i < keep; ++i) {
        const platform::Json& line = (*lines)[i];
        if (!line.is_array() || line.size() != 3 || !line[0].is_string() || !line[1].is_number_integer()) continue;
        const auto unit = units.find(line[0].get<std::string>());
        const int index = line[1].get<int>();
        // A unit the content no longer has, or a phrase it no longer has, is left out.
        if (unit == units.end() || index < 0 || index >= unit->second->Lenght()) continue;
        _entries.push_back({unit->second, index, line[2] == 1});
    }
    _checkpointPart = record.value("part", std::string());
    _checkpointAt = _entries.size();
}

std::string ReadingHistory::SavedPart() const {
    return _progress ? platform::PlayerPrefs::GetString(_progress->PartKey()) : std::string();
}

// The part toggler saves each part it enters before its first line is read or its choices are
// offered; alternatives are never saved, so their lines come after their choice's checkpoint.
void ReadingHistory::NoteSavedPart() {
    if (!ReadingComforts::Current().history) return;
    const std::string part = SavedPart();
    // This runs for each phrase read, so an unchanged part must leave the checkpoint where the
    // part began. After a resume, a loaded part equal to the slot's also leaves it in place.
    if (part == _checkpointPart) return;
    _checkpointPart = part;
    _checkpointAt = _entries.size();
    Save();
}

void ReadingHistory::Add(Entry entry) {
    if (!ReadingComforts::Current().history) return;
    _entries.push_back(entry);
    Save();
    Changed.Raise();
}

void ReadingHistory::Save() const {
    if (_chapter.empty() || !_progress) return;
    platform::Json lines = platform::Json::array();
    // Units are stored by name, as pointers mean nothing in a later run; UnitsByName finds them
    // again.
    for (const Entry& e : _entries) lines.push_back({e.unit->name(), e.index, e.choice ? 1 : 0});
    platform::Json record = platform::Json::object();
    record["part"] = _checkpointPart;
    record["at"] = _checkpointAt;
    record["lines"] = std::move(lines);
    platform::PlayerPrefs::SetString(KeyFor(_chapter), record.dump());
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
