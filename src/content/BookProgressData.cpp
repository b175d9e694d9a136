/*
 * Moves one slot's reading position between member mirrors and the preferences store. A save sets
 * the mirror and then writes the store, while a read goes to the store and refreshes the mirror
 * from what it finds. The scene and music keys are the part key plus a suffix, so changing how the
 * part key is built orphans all three saved values.
 */
#include "content/BookProgressData.h"

#include "foundation/StoredKeys.h"
#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/store/PlayerPrefs.h"
#include "content/StoryPart.h"

using platform::PlayerPrefs;

namespace {

// When the key is absent, `out` is emptied but `mirror` keeps its earlier value, so the two can
// differ after a false result.
bool TryRead(const std::string& key, std::string& mirror, std::string& out, const char* missing) {
    if (!PlayerPrefs::HasKey(key)) {
        platform::Log::Info(missing);
        out.clear();
        return false;
    }
    out = PlayerPrefs::GetString(key);
    mirror = out;
    return true;
}

}  // namespace

std::string BookProgressData::PartKey() const { return StoredKeys::SlotPart.For(ConstantKeys::ToString(_key)); }

std::string BookProgressData::SceneKey() const {
    return PartKey() + std::string(ConstantKeys::GlobalKeys::SavedScene);
}

std::string BookProgressData::MusicKey() const {
    return PartKey() + std::string(ConstantKeys::GlobalKeys::SavedMusic);
}

void BookProgressData::SavePart(const StoryPart& part) {
    _currentPart = part.name();
    PlayerPrefs::SetString(PartKey(), _currentPart);
}

void BookProgressData::SaveScene() {
    platform::Engine* engine = platform::Engine::CurrentOrNull();
    // A missing engine and a missing active scene end the same way: the error is logged and both
    // mirror and stored scene keep their previous values.
    platform::Scene* active = engine ? engine->scenes().GetActiveScene() : nullptr;
    if (!active) {
        platform::Log::Error("No active scene to save for " + PartKey());
        return;
    }
    _currentScene = active->name();
    PlayerPrefs::SetString(SceneKey(), _currentScene);
}

void BookProgressData::SaveMusic(const std::string& music) {
    _currentMusic = music;
    platform::Log::Info("Saving " + music);
    PlayerPrefs::SetString(MusicKey(), music);
}

bool BookProgressData::TryReadPart(std::string& part) {
    return TryRead(PartKey(), _currentPart, part, "No saved part");
}

bool BookProgressData::TryReadScene(std::string& name) {
    return TryRead(SceneKey(), _currentScene, name, "No saved scene");
}

bool BookProgressData::TryReadMusic(std::string& music) {
    return TryRead(MusicKey(), _currentMusic, music, "No saved music");
}

void BookProgressData::Clear() {
    _currentMusic.clear();
    _currentPart.clear();
    // The key is written, not deleted, so a later TryReadMusic finds it and returns true with an
    // empty text.
    PlayerPrefs::SetString(MusicKey(), "");
    PlayerPrefs::SetString(PartKey(), "Part_1");
}
