/*
 * Serves a story unit's per-phrase data by index and fills in what the loaded fields leave open.
 * PrepareUnit settles the staging names and the phrase types, and points the name lists at
 * catalogue or shared static lists. InitKeys sizes the key list to the phrases, and must come
 * before FillKey, which writes into existing slots but adds none. The getters then read those
 * lists, falling back to a default for a bad index.
 */
#include "content/StoryUnit.h"

#include <map>
#include <mutex>

#include "platform/core/Log.h"
#include "platform/store/LocalizationTable.h"
#include "content/AudioData.h"
#include "content/BackgroundsData.h"

namespace {
// Getters return references, so their fallback must outlive the call.
const std::string kEmpty;

bool Inside(int index, size_t size) { return index >= 0 && static_cast<size_t>(index) < size; }
}  // namespace

void StoryUnit::ReportOutOfRange(const char* list, int index, size_t size) const {
    platform::Log::Error("Unit " + _name + ": index " + std::to_string(index) + " is outside " + list +
                         " (" + std::to_string(size) + " entries)");
}

const std::string& StoryUnit::GetPhrase(int index) const {
    if (!Inside(index, Phrases.size())) {
        ReportOutOfRange("Phrases", index, Phrases.size());
        return kEmpty;
    }
    return Phrases[static_cast<size_t>(index)];
}

std::string StoryUnit::GetLocalizedPhrase(int index) const {
    if (!Inside(index, LocalizationKeys.size())) {
        platform::Log::Error("Localization not found");
        return {};
    }
    return platform::LocalizationTable::Localize(LocalizationKeys[static_cast<size_t>(index)]);
}

ConstantKeys::Emotions StoryUnit::GetEmotion(int index) const {
    if (!Inside(index, _emotions.size())) {
        ReportOutOfRange("_emotions", index, _emotions.size());
        return ConstantKeys::Emotions::normal;
    }
    return _emotions[static_cast<size_t>(index)];
}

ConstantKeys::PhraseTypes StoryUnit::GetType(int index) const {
    // Not logged, since a short type list is accepted: with three phrases and two types, index 2
    // reads as Author.
    if (!Inside(index, _types.size())) return ConstantKeys::PhraseTypes::Author;
    return _types[static_cast<size_t>(index)];
}

const std::string& StoryUnit::GetFirebaseKey(int index) const {
    if (!Inside(index, _firebaseAnalyticsKeys.size())) return kEmpty;
    return _firebaseAnalyticsKeys[static_cast<size_t>(index)];
}

const std::vector<std::string>& StoryUnit::NoNames() {
    static const std::vector<std::string> none;
    return none;
}

namespace {
// The one-name list of every `_background` value, built once and shared by all units.
const std::vector<std::string>& NamesOfBackground(ConstantKeys::Backgrounds background) {
    static const std::vector<std::vector<std::string>> lists = [] {
        const auto& table = ConstantKeys::NamesOf<ConstantKeys::Backgrounds>();
        std::vector<std::vector<std::string>> out;
        out.reserve(table.names.size());
        for (std::string_view name : table.names) out.push_back({std::string(name)});
        return out;
    }();
    if (ConstantKeys::IsDefined(background)) {
        const auto first = ConstantKeys::NamesOf<ConstantKeys::Backgrounds>().first;
        // Subtracting the first enum value turns the number into a position: if first were 5,
        // value 7 would use entry 2.
        return lists[static_cast<size_t>(static_cast<int32_t>(background) - first)];
    }
    // A number outside the list is rare enough to keep its own list.
    static std::mutex guard;
    // Map nodes stay put when others are added, so a returned reference remains valid after the
    // lock is released.
    static std::map<int32_t, std::vector<std::string>> others;
    std::lock_guard<std::mutex> lock(guard);
    auto [it, fresh] = others.try_emplace(static_cast<int32_t>(background));
    if (fresh) it->second.push_back(ConstantKeys::ToString(background));
    return it->second;
}
}  // namespace

// A name is kept only if its catalogue is set; otherwise the background name comes from
// `_background`, and sound or music becomes empty. The lists are held by pointer, so the
// catalogues must outlive the unit's use of them.
void StoryUnit::PrepareUnit() {
    if (!_bgData) {
        _backgroundNames = &NamesOfBackground(_background);
        UnitBackground = _backgroundNames->front();
    } else {
        _backgroundNames = &_bgData->Bg();
    }

    // An existing list is left alone, even if its length differs from Phrases.
    if (_types.empty()) _types.assign(Phrases.size(), _type);

    if (!_soundEffectsData) {
        SoundEffect.clear();
        _soundEffectName = &NoNames();
    } else {
        _soundEffectName = &_soundEffectsData->Clips();
    }

    if (!_backgroundMusicData) {
        Music.clear();
        _musicName = &NoNames();
    } else {
        _musicName = &_backgroundMusicData->Clips();
    }
}

void StoryUnit::InitKeys() {
    if (LocalizationKeys.size() == Phrases.size()) return;
    // A size mismatch drops all keys, filled ones too: three keys against four phrases become four
    // empty ones.
    LocalizationKeys.assign(Phrases.size(), std::string());
}

void StoryUnit::FillKey(int index, std::string key) {
    if (!Inside(index, LocalizationKeys.size())) {
        ReportOutOfRange("LocalizationKeys", index, LocalizationKeys.size());
        return;
    }
    LocalizationKeys[static_cast<size_t>(index)] = std::move(key);
}

bool StoryUnit::KeyFilled(int index) const {
    // An index outside the list counts as unfilled, without a log entry.
    return Inside(index, LocalizationKeys.size()) && !LocalizationKeys[static_cast<size_t>(index)].empty();
}
