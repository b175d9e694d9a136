/*
 * Passes the chapter position between the scene and the wired BookProgressData, which handles
 * part, scene and music. The line record goes straight to PlayerPrefs, under a key built from the
 * slot's PartKey. Without data, saves do nothing and reads give empty text.
 */
#include "books/ProgressSaver.h"

#include "content/BookProgressData.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "foundation/StoredKeys.h"
#include "platform/store/PlayerPrefs.h"

bool ProgressSaver::HasData() const {
    if (_data) return true;
    platform::Log::Error("ProgressSaver on node \"" + node().name() +
                         "\" has no book progress; nothing is read or saved");
    return false;
}

void ProgressSaver::SavePart(const StoryPart& part) {
    if (HasData()) _data->SavePart(part);
}

std::string ProgressSaver::ReadPart() {
    std::string part;
    // The call's result is dropped: the text starts empty and is returned as the call leaves it.
    if (HasData()) _data->TryReadPart(part);
    return part;
}

void ProgressSaver::SaveScene() {
    if (HasData()) _data->SaveScene();
}

std::string ProgressSaver::ReadScene() {
    std::string scene;
    if (HasData()) _data->TryReadScene(scene);
    return scene;
}

void ProgressSaver::SaveMusic(const std::string& music) {
    if (HasData()) _data->SaveMusic(music);
}

std::string ProgressSaver::ReadMusic() {
    std::string music;
    if (HasData()) _data->TryReadMusic(music);
    return music;
}

void ProgressSaver::Clear() {
    if (!HasData()) return;
    _data->Clear();
    // SaveLine writes the record past _data, so it is removed separately.
    ClearLine();
}

// An empty key means no slot; ReadLine and ClearLine test for it and stay quiet, where HasData
// would log an error.
std::string ProgressSaver::LineKey() const { return _data ? StoredKeys::SlotLine.For(_data->PartKey()) : std::string(); }

void ProgressSaver::SaveLine(const std::string& record) {
    if (HasData()) platform::PlayerPrefs::SetString(LineKey(), record);
}

std::string ProgressSaver::ReadLine() const {
    const std::string key = LineKey();
    if (key.empty() || !platform::PlayerPrefs::HasKey(key)) return {};
    return platform::PlayerPrefs::GetString(key);
}

void ProgressSaver::ClearLine() {
    const std::string key = LineKey();
    if (!key.empty() && platform::PlayerPrefs::HasKey(key)) platform::PlayerPrefs::DeleteKey(key);
}
